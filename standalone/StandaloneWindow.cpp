/*
 * Opens an X display connection, puts one fixed-size top-level window on it and turns its events
 * into a single answer: whether to close. create() prepares and maps the window; after that pump()
 * drains the event queue, latching close requests and passing size notices of the window inside
 * through fit() to resize(). The error handlers and the lost-display callback belong to the whole
 * process, everything else to one Native.
 */
#include "StandaloneWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

namespace {

// Process-wide because Xlib's I/O error handler receives nothing but the display, so no object
// could be handed to it.
StandaloneWindow::LostDisplay lostDisplay = nullptr;

// Xlib's own handler ends the process at the first protocol error. The errors an application meets are
// about windows that went away before a request reached the server (the panel drawing into a window
// destroyed from outside, say): the request is void and everything else goes on.
int ignoreProtocolError(Display*, XErrorEvent*) {
    return 0;
}

int handleLostDisplay(Display*) {
    if (lostDisplay != nullptr) lostDisplay();
    // Xlib would call exit() if this handler returned; _exit ends the process without running exit
    // handlers or static destructors.
    _exit(1);
}

// The window manager sizes a window by its hints; the editor's size steps are the only sizes there are.
void setFixedSize(Display* display, Window window, int width, int height) {
    XSizeHints* hints = XAllocSizeHints();
    if (hints == nullptr) return;
    // Equal minimum and maximum sizes are what tell a window manager that the user cannot resize
    // the window.
    hints->flags = PMinSize | PMaxSize | PBaseSize;
    hints->min_width = hints->max_width = hints->base_width = width;
    hints->min_height = hints->max_height = hints->base_height = height;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
}

} // namespace

struct StandaloneWindow::Native {
    Display* display = nullptr;
    Window window = 0;
    Atom protocols = 0;
    Atom deleteWindow = 0;
    bool closing = false;
    int width = 0;
    int height = 0;
};

std::unique_ptr<StandaloneWindow> StandaloneWindow::create(int width, int height, std::string& problem) {
    auto native = std::make_unique<Native>();
    native->display = XOpenDisplay(nullptr);
    if (native->display == nullptr) {
        // XDisplayName(nullptr) gives the name XOpenDisplay just tried, taken from DISPLAY, and an
        // empty string when that is unset.
        const char* name = XDisplayName(nullptr);
        problem = name != nullptr && name[0] != '\0' ? std::string("cannot open the X display ") + name
                                                     : std::string("no X display (DISPLAY is not set)");
        return nullptr;
    }
    XSetIOErrorHandler(handleLostDisplay);
    XSetErrorHandler(ignoreProtocolError);
    Display* display = native->display;
    const int screen = DefaultScreen(display);
    native->window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0,
                                         static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                         BlackPixel(display, screen), BlackPixel(display, screen));
    // Substructure: the panel's own window inside, whose size this window takes.
    XSelectInput(display, native->window, StructureNotifyMask | SubstructureNotifyMask);

    // Title, class (the desktop entry's StartupWMClass), process and the close protocol.
    XStoreName(display, native->window, "Calvane");
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const unsigned char title[] = "Calvane";
    // The length leaves out the terminating null: 7 bytes for "Calvane".
    XChangeProperty(display, native->window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8,
                    PropModeReplace, title, sizeof title - 1);
    XClassHint* classHint = XAllocClassHint();
    if (classHint != nullptr) {
        char name[] = "calvane";
        char className[] = "Calvane";
        classHint->res_name = name;
        classHint->res_class = className;
        XSetClassHint(display, native->window, classHint);
        XFree(classHint);
    }
    // Format 32 property data is passed to Xlib as an array of long, even where long has 64 bits,
    // so an int would not do.
    const long pid = static_cast<long>(getpid());
    XChangeProperty(display, native->window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    native->protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    native->deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, native->window, &native->deleteWindow, 1);
    // Set before mapping, like the properties above, so the window manager finds them when it
    // first handles the window.
    setFixedSize(display, native->window, width, height);
    native->width = width;
    native->height = height;

    XMapWindow(display, native->window);
    XFlush(display);
    return std::unique_ptr<StandaloneWindow>(new StandaloneWindow(std::move(native)));
}

StandaloneWindow::StandaloneWindow(std::unique_ptr<Native> handles) : native(std::move(handles)) {}

StandaloneWindow::~StandaloneWindow() {
    // The id is 0 once pump() has seen the window destroyed. The connection closes last because
    // destroying the window needs it.
    if (native->window != 0) XDestroyWindow(native->display, native->window);
    XCloseDisplay(native->display);
}

unsigned long StandaloneWindow::id() const {
    return native->window;
}

int StandaloneWindow::descriptor() const {
    return ConnectionNumber(native->display);
}

void StandaloneWindow::onLostDisplay(LostDisplay handler) {
    lostDisplay = handler;
}

bool StandaloneWindow::pump() {
    Display* display = native->display;
    // XPending also counts events Xlib has already read into its queue, for which the descriptor
    // need not become readable again, so the loop runs until none are left.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage && event.xclient.message_type == native->protocols &&
            static_cast<Atom>(event.xclient.data.l[0]) == native->deleteWindow)
            native->closing = true;
        // Substructure events report the destruction of windows inside as well, hence the
        // comparison. Clearing the id makes resize() refuse and keeps the destructor from
        // destroying the window twice.
        if (event.type == DestroyNotify && event.xdestroywindow.window == native->window) {
            native->closing = true;
            native->window = 0;
        }
        // The panel's window inside sets the size: this window fits it whatever size it takes.
        if (event.type == CreateNotify && event.xcreatewindow.parent == native->window)
            fit(event.xcreatewindow.width, event.xcreatewindow.height);
        // This window's own size changes arrive with event and window both equal to its id; a
        // child's carry the child's id in window, and only those count here.
        if (event.type == ConfigureNotify && event.xconfigure.event == native->window &&
            event.xconfigure.window != native->window)
            fit(event.xconfigure.width, event.xconfigure.height);
    }
    return native->closing;
}

void StandaloneWindow::fit(int width, int height) {
    if (native->window == 0 || (width == native->width && height == native->height)) return;
    resize(width, height);
}

bool StandaloneWindow::resize(int width, int height) {
    if (native->window == 0 || width <= 0 || height <= 0) return false;
    // The hints go first: with the old ones still in force, a window manager could hold the window
    // to its former size. True means the request was sent, not that the new size has been taken.
    setFixedSize(native->display, native->window, width, height);
    XResizeWindow(native->display, native->window, static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    XFlush(native->display);
    return true;
}
