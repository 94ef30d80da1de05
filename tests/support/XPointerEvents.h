#pragma once

// A pointer event sent straight to a window, as a test host clicks and drags an embedded editor
// without a window manager or XTest.

#include <X11/Xlib.h>

namespace testsupport {

// type is ButtonPress, ButtonRelease (button 1) or MotionNotify; state the buttons held.
inline void sendPointerEvent(Display* display, Window window, int type, int x, int y, unsigned int state) {
    // Button and motion events share these fields' places.
    XEvent event{};
    XButtonEvent& button = event.xbutton;
    button.type = type;
    button.send_event = True;
    button.display = display;
    button.window = window;
    button.root = DefaultRootWindow(display);
    button.time = CurrentTime;
    button.x = button.x_root = x;
    button.y = button.y_root = y;
    button.state = state;
    button.same_screen = True;
    if (type == MotionNotify)
        event.xmotion.is_hint = NotifyNormal;
    else
        button.button = Button1;
    XSendEvent(display, window, False, 0, &event);
    XSync(display, False);
}

} // namespace testsupport
