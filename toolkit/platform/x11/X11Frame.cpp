#include "X11Frame.h"

#include "../IPlatformFrameCallback.h"
#include "../cairo/CairoBitmap.h"
#include "PixelSize.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>

// Index: error trap · native handles · creation and teardown · IPlatformFrame · events · painting

namespace Toolkit {

namespace {

// Xlib reports protocol errors through one process-wide handler whose default ends the process. Calls
// that can fail for reasons outside our control (a parent window the host already destroyed, focus
// on an unmapped window) run inside a trap that records errors on our connection and hands every other
// error to whichever handler was installed before.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display) : display(display) {
        XSync(display, False);
        trappedDisplay = display;
        errorSeen = false;
        previousHandler = XSetErrorHandler(&ErrorTrap::handle);
    }
    ~ErrorTrap() {
        XSync(display, False);
        XSetErrorHandler(previousHandler);
        trappedDisplay = nullptr;
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    bool failed() {
        XSync(display, False);
        return errorSeen;
    }

private:
    static int handle(Display* errorDisplay, XErrorEvent* error) {
        if (errorDisplay == trappedDisplay) {
            errorSeen = true;
            return 0;
        }
        return previousHandler != nullptr ? previousHandler(errorDisplay, error) : 0;
    }

    Display* display;
    static thread_local Display* trappedDisplay;
    static thread_local bool errorSeen;
    static XErrorHandler previousHandler;
};

thread_local Display* ErrorTrap::trappedDisplay = nullptr;
thread_local bool ErrorTrap::errorSeen = false;
XErrorHandler ErrorTrap::previousHandler = nullptr;

CButtonState modifiersOf(unsigned int state) {
    std::int32_t flags = 0;
    if ((state & ShiftMask) != 0) flags |= kShift;
    if ((state & ControlMask) != 0) flags |= kControl;
    if ((state & Mod1Mask) != 0) flags |= kAlt;
    return flags;
}

CButtonState buttonsOf(unsigned int state) {
    std::int32_t flags = modifiersOf(state)();
    if ((state & Button1Mask) != 0) flags |= kLButton;
    if ((state & Button2Mask) != 0) flags |= kMButton;
    if ((state & Button3Mask) != 0) flags |= kRButton;
    return flags;
}

std::int32_t buttonFlag(unsigned int button) {
    return button == Button1 ? kLButton : button == Button2 ? kMButton : button == Button3 ? kRButton : 0;
}

CKeyCode keyCodeOf(XKeyEvent& event) {
    char text[8];
    KeySym keySym = NoSymbol;
    XLookupString(&event, text, sizeof(text), &keySym, nullptr);
    CKeyCode key;
    key.modifiers = modifiersOf(event.state);
    switch (keySym) {
    case XK_BackSpace:
        key.virt = VirtualKey::kBackspace;
        return key;
    case XK_Delete:
    case XK_KP_Delete:
        key.virt = VirtualKey::kDelete;
        return key;
    case XK_Left:
    case XK_KP_Left:
        key.virt = VirtualKey::kLeft;
        return key;
    case XK_Right:
    case XK_KP_Right:
        key.virt = VirtualKey::kRight;
        return key;
    case XK_Up:
    case XK_KP_Up:
        key.virt = VirtualKey::kUp;
        return key;
    case XK_Down:
    case XK_KP_Down:
        key.virt = VirtualKey::kDown;
        return key;
    case XK_Home:
    case XK_KP_Home:
        key.virt = VirtualKey::kHome;
        return key;
    case XK_End:
    case XK_KP_End:
        key.virt = VirtualKey::kEnd;
        return key;
    case XK_Return:
    case XK_KP_Enter:
        key.virt = VirtualKey::kReturn;
        return key;
    case XK_Escape:
        key.virt = VirtualKey::kEscape;
        return key;
    case XK_Tab:
        key.virt = VirtualKey::kTab;
        return key;
    default:
        break;
    }
    if (keySym >= XK_KP_0 && keySym <= XK_KP_9)
        key.character = U'0' + static_cast<char32_t>(keySym - XK_KP_0);
    else if (keySym == XK_KP_Decimal)
        key.character = U'.';
    else if (keySym == XK_KP_Subtract)
        key.character = U'-';
    else if ((keySym >= 0x20 && keySym <= 0x7e) || (keySym >= 0xa0 && keySym <= 0xff))
        key.character = static_cast<char32_t>(keySym); // Latin-1 key symbols are their code points
    else if ((keySym & 0xff000000) == 0x01000000)
        key.character = static_cast<char32_t>(keySym & 0x00ffffff); // Unicode key symbols
    return key;
}

// A channel mask of the window's visual, and how to place an 8-bit value into it.
struct ChannelMask {
    unsigned long mask;
    int shift;
    int bits;
    explicit ChannelMask(unsigned long m)
        : mask(m), shift(m == 0 ? 0 : std::countr_zero(m)), bits(m == 0 ? 0 : std::popcount(m)) {}
    unsigned long place(unsigned int value8) const {
        if (bits == 0) return 0;
        const unsigned long value =
            bits >= 8 ? (static_cast<unsigned long>(value8) << (bits - 8)) : (value8 >> (8 - bits));
        return (value << shift) & mask;
    }
};

constexpr unsigned long kDoubleClickMs = 400;
constexpr int kDoubleClickDistance = 4;

} // namespace

struct X11Frame::Native {
    Display* display = nullptr;
    Window window = 0;
    bool topLevel = false;
    bool windowDestroyed = false;
    bool closeRequested = false;
    Atom deleteWindowAtom = 0;
    GC gc = nullptr;
    Visual* visual = nullptr;
    int depth = 0;
    XImage* image = nullptr;
    // Our 32-bit words go to the server as they are only for the common TrueColor layouts; other
    // visuals get a converted copy.
    bool directImage = false;
    Cursor sizeAllCursor = 0;
    // Double clicks: Xlib reports single presses only.
    Time lastPressTime = 0;
    unsigned int lastPressButton = 0;
    int lastPressX = 0;
    int lastPressY = 0;
    bool lastPressWasDouble = false;

    void destroyImage() {
        if (image == nullptr) return;
        if (directImage) image->data = nullptr; // the back buffer owns those pixels
        XDestroyImage(image);
        image = nullptr;
    }
};

std::unique_ptr<X11Frame> X11Frame::create(IPlatformFrameCallback& frame, void* parent, const CRect& size) {
    auto native = std::make_unique<Native>();
    native->display = XOpenDisplay(nullptr);
    if (native->display == nullptr) return nullptr;
    Display* display = native->display;
    const int width = wholePixels(size.getWidth());
    const int height = wholePixels(size.getHeight());
    native->topLevel = parent == nullptr;
    const Window parentWindow = native->topLevel
                                    ? DefaultRootWindow(display)
                                    : static_cast<Window>(reinterpret_cast<std::uintptr_t>(parent));

    {
        ErrorTrap trap(display); // a parent id the host already destroyed must not end the process
        XSetWindowAttributes attributes{};
        attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                EnterWindowMask | LeaveWindowMask | KeyPressMask | StructureNotifyMask;
        attributes.background_pixmap = None; // we paint every pixel: no flash of a cleared background
        attributes.border_pixel = 0;
        native->window =
            XCreateWindow(display, parentWindow, 0, 0, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                          CWEventMask | CWBackPixmap | CWBorderPixel, &attributes);
        if (trap.failed() && native->window != 0) {
            XDestroyWindow(display, native->window);
            native->window = 0;
        }
    }
    if (native->window == 0) {
        XCloseDisplay(display);
        return nullptr;
    }

    if (native->topLevel) {
        XStoreName(display, native->window, "Calvane");
        native->deleteWindowAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(display, native->window, &native->deleteWindowAtom, 1);
    }
    XWindowAttributes windowAttributes{};
    XGetWindowAttributes(display, native->window, &windowAttributes);
    native->visual = windowAttributes.visual;
    native->depth = windowAttributes.depth;
    native->gc = XCreateGC(display, native->window, 0, nullptr);
    native->sizeAllCursor = XCreateFontCursor(display, XC_fleur);
    XMapWindow(display, native->window);
    XFlush(display);
    return std::unique_ptr<X11Frame>(new X11Frame(frame, std::move(native), width, height));
}

X11Frame::X11Frame(IPlatformFrameCallback& callback, std::unique_ptr<Native> handles, int width, int height)
    : frame(callback), native(std::move(handles)), backbuffer(callback, width, height) {
    recreateImage();
}

X11Frame::~X11Frame() {
    Display* display = native->display;
    native->destroyImage();
    XFreeGC(display, native->gc);
    XFreeCursor(display, native->sizeAllCursor);
    if (!native->windowDestroyed) {
        // The host may have destroyed its parent window (and ours with it) already.
        ErrorTrap trap(display);
        XDestroyWindow(display, native->window);
    }
    XCloseDisplay(display);
}

unsigned long X11Frame::getWindowId() const {
    return native->window;
}

bool X11Frame::isCloseRequested() const {
    return native->closeRequested;
}

bool X11Frame::setSize(const CRect& size) {
    const int width = wholePixels(size.getWidth());
    const int height = wholePixels(size.getHeight());
    if (!native->windowDestroyed)
        XResizeWindow(native->display, native->window, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
    if (width != backbuffer.getWidth() || height != backbuffer.getHeight()) {
        native->destroyImage();
        backbuffer.resize(width, height);
        recreateImage();
    }
    return true;
}

void X11Frame::invalidRect(const CRect& rect) {
    backbuffer.invalidate(rect);
}

void X11Frame::setMouseCursor(CCursorType type) {
    if (native->windowDestroyed) return;
    if (type == CCursorType::kCursorSizeAll)
        XDefineCursor(native->display, native->window, native->sizeAllCursor);
    else
        XUndefineCursor(native->display, native->window);
    XFlush(native->display);
}

bool X11Frame::getCurrentMousePosition(CPoint& where) const {
    if (native->windowDestroyed) return false;
    Window root = 0;
    Window child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(native->display, native->window, &root, &child, &rootX, &rootY, &x, &y, &mask))
        return false;
    where = CPoint(x, y);
    return true;
}

CButtonState X11Frame::getCurrentMouseButtons() const {
    if (native->windowDestroyed) return {};
    Window root = 0;
    Window child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(native->display, native->window, &root, &child, &rootX, &rootY, &x, &y, &mask))
        return {};
    return buttonsOf(mask);
}

void X11Frame::takeKeyboardFocus() {
    if (native->windowDestroyed) return;
    ErrorTrap trap(native->display); // refused while the window is not viewable
    XSetInputFocus(native->display, native->window, RevertToParent, CurrentTime);
}

void X11Frame::idle() {
    Display* display = native->display;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MotionNotify) {
            // Only the latest position of a burst of moves matters.
            XEvent next;
            while (XCheckTypedWindowEvent(display, native->window, MotionNotify, &next))
                event = next;
        }
        handleEvent(&event);
    }
    std::vector<CRect> painted = backbuffer.paintDirty();
    painted.insert(painted.end(), exposedAreas.begin(), exposedAreas.end());
    exposedAreas.clear();
    blit(painted);
}

void X11Frame::handleEvent(void* eventPointer) {
    XEvent& event = *static_cast<XEvent*>(eventPointer);
    switch (event.type) {
    case Expose:
        // The back buffer still holds these pixels: show them again, no repaint needed.
        exposedAreas.emplace_back(event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                                  event.xexpose.y + event.xexpose.height);
        break;
    case ConfigureNotify:
        if (event.xconfigure.window == native->window &&
            (event.xconfigure.width != backbuffer.getWidth() ||
             event.xconfigure.height != backbuffer.getHeight())) {
            native->destroyImage();
            backbuffer.resize(std::max(event.xconfigure.width, 1), std::max(event.xconfigure.height, 1));
            recreateImage();
        }
        break;
    case DestroyNotify:
        if (event.xdestroywindow.window == native->window) native->windowDestroyed = true;
        break;
    case ClientMessage:
        if (native->topLevel && static_cast<Atom>(event.xclient.data.l[0]) == native->deleteWindowAtom)
            native->closeRequested = true;
        break;
    case ButtonPress: {
        const XButtonEvent& press = event.xbutton;
        const CButtonState modifiers = modifiersOf(press.state);
        if (press.button >= 4 && press.button <= 7) {
            const bool vertical = press.button <= 5;
            const float distance = (press.button == 4 || press.button == 7) ? 1.0f : -1.0f;
            frame.platformOnMouseWheel(CPoint(press.x, press.y),
                                       vertical ? CMouseWheelAxis::kMouseWheelAxisY
                                                : CMouseWheelAxis::kMouseWheelAxisX,
                                       distance, modifiers);
            break;
        }
        std::int32_t flags = modifiers() | buttonFlag(press.button);
        const bool isDouble = !native->lastPressWasDouble && press.button == native->lastPressButton &&
                              press.time - native->lastPressTime <= kDoubleClickMs &&
                              std::abs(press.x - native->lastPressX) <= kDoubleClickDistance &&
                              std::abs(press.y - native->lastPressY) <= kDoubleClickDistance;
        if (isDouble) flags |= kDoubleClick;
        native->lastPressWasDouble = isDouble;
        native->lastPressTime = press.time;
        native->lastPressButton = press.button;
        native->lastPressX = press.x;
        native->lastPressY = press.y;
        CPoint where(press.x, press.y);
        frame.platformOnMouseDown(where, flags);
        break;
    }
    case ButtonRelease: {
        const XButtonEvent& release = event.xbutton;
        if (buttonFlag(release.button) == 0) break; // wheel notches come as press and release
        CPoint where(release.x, release.y);
        frame.platformOnMouseUp(where, modifiersOf(release.state)() | buttonFlag(release.button));
        break;
    }
    case MotionNotify: {
        CPoint where(event.xmotion.x, event.xmotion.y);
        frame.platformOnMouseMoved(where, buttonsOf(event.xmotion.state));
        break;
    }
    case LeaveNotify:
        if (event.xcrossing.mode == NotifyNormal) {
            CPoint where(event.xcrossing.x, event.xcrossing.y);
            frame.platformOnMouseExited(where, buttonsOf(event.xcrossing.state));
        }
        break;
    case KeyPress: {
        CKeyCode key = keyCodeOf(event.xkey);
        if (key.character != 0 || key.virt != VirtualKey::kNone) frame.platformOnKeyDown(key);
        break;
    }
    default:
        break;
    }
}

void X11Frame::recreateImage() {
    auto& bitmap = static_cast<CairoBitmap&>(backbuffer.getBitmap().getPlatformBitmap());
    const int width = bitmap.getWidth();
    const int height = bitmap.getHeight();
    Visual* visual = native->visual;
    native->directImage = (native->depth == 24 || native->depth == 32) && visual->red_mask == 0xff0000 &&
                          visual->green_mask == 0x00ff00 && visual->blue_mask == 0x0000ff;
    if (native->directImage) {
        native->image = XCreateImage(
            native->display, visual, static_cast<unsigned>(native->depth), ZPixmap, 0,
            reinterpret_cast<char*>(const_cast<std::uint8_t*>(bitmap.getSurfaceData())),
            static_cast<unsigned>(width), static_cast<unsigned>(height), 32, bitmap.getSurfaceStride());
        if (native->image != nullptr && native->image->bits_per_pixel == 32) {
            // The words are in this machine's byte order; Xlib swaps them for the server when needed.
            native->image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
            XInitImage(native->image);
            return;
        }
        if (native->image != nullptr) {
            native->image->data = nullptr;
            XDestroyImage(native->image);
        }
        native->directImage = false;
    }
    native->image = XCreateImage(native->display, visual, static_cast<unsigned>(native->depth), ZPixmap, 0,
                                 nullptr, static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (native->image != nullptr)
        native->image->data = static_cast<char*>(
            std::calloc(static_cast<std::size_t>(native->image->bytes_per_line) * height, 1));
}

void X11Frame::blit(const std::vector<CRect>& areas) {
    if (areas.empty() || native->windowDestroyed || native->image == nullptr ||
        native->image->data == nullptr)
        return;
    auto& bitmap = static_cast<CairoBitmap&>(backbuffer.getBitmap().getPlatformBitmap());
    const CRect bounds(0, 0, backbuffer.getWidth(), backbuffer.getHeight());
    const ChannelMask red(native->visual->red_mask);
    const ChannelMask green(native->visual->green_mask);
    const ChannelMask blue(native->visual->blue_mask);
    for (CRect area : areas) {
        area.makeIntegral().bound(bounds);
        if (area.isEmpty()) continue;
        const int x = static_cast<int>(area.left);
        const int y = static_cast<int>(area.top);
        const int width = static_cast<int>(area.getWidth());
        const int height = static_cast<int>(area.getHeight());
        if (!native->directImage) {
            for (int row = y; row < y + height; ++row) {
                const auto* words = reinterpret_cast<const std::uint32_t*>(
                    bitmap.getSurfaceData() + static_cast<std::size_t>(row) * bitmap.getSurfaceStride());
                for (int column = x; column < x + width; ++column) {
                    const std::uint32_t argb = words[column];
                    XPutPixel(native->image, column, row,
                              red.place((argb >> 16) & 0xff) | green.place((argb >> 8) & 0xff) |
                                  blue.place(argb & 0xff));
                }
            }
        }
        XPutImage(native->display, native->window, native->gc, native->image, x, y, x, y,
                  static_cast<unsigned>(width), static_cast<unsigned>(height));
    }
    XFlush(native->display);
}

} // namespace Toolkit
