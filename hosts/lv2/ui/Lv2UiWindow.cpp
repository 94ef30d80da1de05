#include "Lv2UiWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

int ignoreError(Display*, XErrorEvent*) {
    return 0;
}

// A connection of our own for one question; a window the host destroyed meanwhile gives an error the
// handler swallows rather than the default handler ending the host.
class Connection {
public:
    Connection() : display(XOpenDisplay(nullptr)) {
        if (display != nullptr) previous = XSetErrorHandler(ignoreError);
    }
    ~Connection() {
        if (display == nullptr) return;
        XSync(display, False);
        XSetErrorHandler(previous);
        XCloseDisplay(display);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Display* display;

private:
    XErrorHandler previous = nullptr;
};

} // namespace

unsigned long Lv2UiWindow::newestChild(unsigned long parent) {
    Connection connection;
    if (connection.display == nullptr || parent == 0) return 0;
    Window root = 0;
    Window parentOfParent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(connection.display, parent, &root, &parentOfParent, &children, &count) == 0) return 0;
    // Children come bottom to top; a window just made is on top.
    const Window newest = count > 0 ? children[count - 1] : 0;
    if (children != nullptr) XFree(children);
    return newest;
}

void Lv2UiWindow::setFixedSize(unsigned long window, int width, int height) {
    Connection connection;
    if (connection.display == nullptr || window == 0 || width <= 0 || height <= 0) return;
    // No minimum: suil's GTK2 embedding (Ardour) pins its widget to the minimum it finds when the window
    // is shown, so no later ui:resize could grow or shrink it; the size asked with ui:resize is the
    // minimum there and in the GTK3 embedding.
    XSizeHints hints{};
    hints.flags = PMaxSize | PBaseSize;
    hints.max_width = hints.base_width = width;
    hints.max_height = hints.base_height = height;
    XSetWMNormalHints(connection.display, window, &hints);
}
