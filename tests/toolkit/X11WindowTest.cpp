// The frame in a real X11 window. The test plays the host: it opens its own display connection, makes a
// parent window and hands its id to CFrame::open, then plays the user through XTest. Without a DISPLAY
// it starts its own Xvfb (on a free display number chosen by Xvfb itself) and stops it afterwards. Every
// wait is bounded.

// gtest first: Xlib's macros (None, Bool, Status) would break its headers.
#include <gtest/gtest.h>

#include "TestXServer.h"
#include "ToolkitTestSupport.h"

#include "CBitmapPixelAccess.h"
#include "CSlider.h"
#include "CTextButton.h"
#include "CTextEdit.h"
#include "platform/x11/X11Frame.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using toolkittest::RecordingEditor;
using toolkittest::RecordingListener;

int openFileDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// Calls idle on the frame every few milliseconds until the condition holds or two seconds passed.
bool idleUntil(CFrame& frame, const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline) {
        frame.idle();
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    frame.idle();
    return condition();
}

// What the window shows, as the host's connection reads it back.
SharedPointer<CBitmap> screenshot(Display* display, Window window) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) return {};
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    auto bitmap = owned(new CBitmap(attributes.width, attributes.height));
    {
        CBitmapPixelAccess pixels(*bitmap);
        for (int y = 0; y < attributes.height; ++y) {
            for (int x = 0; x < attributes.width; ++x) {
                const unsigned long value = XGetPixel(image, x, y);
                pixels.setColor(x, y,
                                CColor(static_cast<std::uint8_t>((value & image->red_mask) >> 16),
                                       static_cast<std::uint8_t>((value & image->green_mask) >> 8),
                                       static_cast<std::uint8_t>(value & image->blue_mask)));
            }
        }
    }
    XDestroyImage(image);
    return bitmap;
}

bool looksLike(CBitmap& actual, CBitmap& expected) {
    const auto difference = toolkittest::compareImages(actual, expected, 4);
    return difference.sameSize && difference.differingFraction <= 0.001;
}

std::vector<Window> childrenOf(Display* display, Window window) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> result;
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0) {
        result.assign(children, children + count);
        if (children != nullptr) XFree(children);
    }
    return result;
}

// A few controls on a plain background, built the same way for the window and for the headless render.
struct Scene {
    CSlider* slider = nullptr;
    CTextEdit* field = nullptr;
};

Scene buildScene(CFrame& frame, IControlListener* listener) {
    frame.setBackgroundColor(CColor(40, 40, 44));
    Scene scene;
    scene.slider = new CSlider(CRect(20, 20, 220, 44), listener, 31, CSlider::kHorizontal | CSlider::kRight);
    scene.slider->setValue(0.0f);
    scene.slider->setDefaultValue(0.25f);
    frame.addView(scene.slider);
    scene.field = new CTextEdit(CRect(20, 60, 120, 80), listener, 19004, "250");
    scene.field->setStringToValueFunction([](const char* text, float& value, CTextEdit*) {
        value = static_cast<float>(std::clamp(std::atof(text), 0.0, 2000.0) / 2000.0);
        return true;
    });
    frame.addView(scene.field);
    frame.addView(new CTextButton(CRect(140, 60, 220, 84), listener, 1, "OK"));
    return scene;
}

class X11Window : public ::testing::Test {
protected:
    void SetUp() override {
        toolkittest::registerTestFonts();
        if (!server.available) GTEST_SKIP() << "no X server: " << server.problem;
        host = XOpenDisplay(nullptr);
        ASSERT_NE(host, nullptr);
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(host, &eventBase, &errorBase, &major, &minor)) GTEST_SKIP() << "no XTest";
        parent = XCreateSimpleWindow(host, DefaultRootWindow(host), 0, 0, 320, 200, 0, 0, 0);
        XMapWindow(host, parent);
        XSync(host, False);
    }
    void TearDown() override {
        if (host == nullptr) return;
        if (parent != 0 && !parentDestroyed) XDestroyWindow(host, parent);
        XCloseDisplay(host);
    }

    // The user clicks at a point of the parent window.
    void click(const CPoint& where, int times = 1) {
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(host, parent, DefaultRootWindow(host), static_cast<int>(where.x),
                              static_cast<int>(where.y), &rootX, &rootY, &child);
        XTestFakeMotionEvent(host, DefaultScreen(host), rootX, rootY, 0);
        for (int i = 0; i < times; ++i) {
            XTestFakeButtonEvent(host, Button1, True, 0);
            XTestFakeButtonEvent(host, Button1, False, 0);
        }
        XFlush(host);
    }
    void typeKey(KeySym symbol) {
        const KeyCode code = XKeysymToKeycode(host, symbol);
        XTestFakeKeyEvent(host, code, True, 0);
        XTestFakeKeyEvent(host, code, False, 0);
        XFlush(host);
    }

    testsupport::TestXServer server{"800x600x24"};
    Display* host = nullptr;
    Window parent = 0;
    bool parentDestroyed = false;
};

TEST_F(X11Window, TheFrameOpensInsideTheHostWindowTakesRealInputAndClosesCleanly) {
    const int descriptorsBefore = openFileDescriptors();
    RecordingEditor editor;
    RecordingListener listener;
    auto* frame = new CFrame(CRect(0, 0, 320, 200), &editor);
    const Scene scene = buildScene(*frame, &listener);
    ASSERT_TRUE(
        frame->open(reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent)), PlatformType::kX11Window));
    auto* window = dynamic_cast<Toolkit::X11Frame*>(frame->getPlatformFrame());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(childrenOf(host, parent), std::vector<Window>{window->getWindowId()});

    // The same scene rendered headless, with the same input, is what the window must show.
    toolkittest::HeadlessFrameFixture reference(CRect(0, 0, 320, 200));
    RecordingListener referenceListener;
    const Scene referenceScene = buildScene(reference.frame(), &referenceListener);
    auto showsReference = [&] {
        auto shot = screenshot(host, window->getWindowId());
        return shot && looksLike(*shot, reference.window().renderAll());
    };
    EXPECT_TRUE(idleUntil(*frame, showsReference)) << "the first paint never reached the window";

    // A click on the slider moves it to the pointer, inside one gesture.
    click(CPoint(170, 32));
    EXPECT_TRUE(idleUntil(*frame, [&] { return scene.slider->getValue() > 0.5f; }));
    EXPECT_EQ(editor.events, (std::vector<std::string>{"begin 31", "end 31"}));
    reference.window().mouseMoved(CPoint(170, 32));
    reference.window().click(CPoint(170, 32));
    EXPECT_FLOAT_EQ(scene.slider->getValue(), referenceScene.slider->getValue());
    EXPECT_TRUE(idleUntil(*frame, showsReference)) << "the window does not show the moved slider";
    CPoint pointer;
    EXPECT_TRUE(frame->getCurrentMouseLocation(pointer));
    EXPECT_EQ(pointer, CPoint(170, 32));
    EXPECT_EQ(frame->getCurrentMouseButtons(), CButtonState());

    // Two quick clicks make a double click: the slider's reset gesture.
    click(CPoint(100, 32), 2);
    EXPECT_TRUE(idleUntil(*frame, [&] { return scene.slider->getValue() == 0.25f; }));

    // Keys reach a clicked text field.
    click(CPoint(60, 70));
    EXPECT_TRUE(idleUntil(*frame, [&] { return scene.field->isTextEditing(); }));
    for (KeySym symbol : {XK_BackSpace, XK_BackSpace, XK_BackSpace, XK_7, XK_5, XK_0, XK_Return})
        typeKey(symbol);
    EXPECT_TRUE(idleUntil(*frame, [&] { return !scene.field->isTextEditing(); }));
    EXPECT_EQ(scene.field->getText(), "750");
    EXPECT_FLOAT_EQ(scene.field->getValue(), 0.375f);

    // Covered and uncovered, the window shows its content again (from expose events).
    XUnmapWindow(host, parent);
    XMapWindow(host, parent);
    XSync(host, False);
    reference.window().click(CPoint(100, 32), kLButton | kDoubleClick);
    reference.window().click(CPoint(60, 70));
    reference.window().typeText("");
    for (int i = 0; i < 3; ++i)
        reference.window().keyDown(CKeyCode{0, VirtualKey::kBackspace, {}});
    reference.window().typeText("750");
    reference.window().keyDown(CKeyCode{0, VirtualKey::kReturn, {}});
    EXPECT_TRUE(idleUntil(*frame, showsReference)) << "exposed areas were not shown again";

    // A size change resizes the window.
    EXPECT_TRUE(frame->setSize(360, 240));
    EXPECT_TRUE(idleUntil(*frame, [&] {
        XWindowAttributes attributes;
        XGetWindowAttributes(host, window->getWindowId(), &attributes);
        return attributes.width == 360 && attributes.height == 240;
    }));

    // Closing removes our window and connection, and nothing of the host's.
    frame->close();
    XSync(host, False);
    EXPECT_TRUE(childrenOf(host, parent).empty());
    XWindowAttributes parentAttributes;
    EXPECT_NE(XGetWindowAttributes(host, parent, &parentAttributes), 0);
    EXPECT_EQ(parentAttributes.map_state, IsViewable);
    frame->forget();
    EXPECT_EQ(openFileDescriptors(), descriptorsBefore);
}

TEST_F(X11Window, AParentThatIsGoneFailsTheOpenAndAParentDestroyedFirstDoesNotBreakTheClose) {
    const int descriptorsBefore = openFileDescriptors();
    auto* frame = new CFrame(CRect(0, 0, 100, 100), nullptr);
    const Window bogus = parent + 1000000;
    EXPECT_FALSE(
        frame->open(reinterpret_cast<void*>(static_cast<std::uintptr_t>(bogus)), PlatformType::kX11Window));
    EXPECT_FALSE(frame->isOpen());
    EXPECT_EQ(openFileDescriptors(), descriptorsBefore);

    // Some hosts destroy their window before they close the editor.
    ASSERT_TRUE(
        frame->open(reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent)), PlatformType::kX11Window));
    for (int i = 0; i < 5; ++i)
        frame->idle();
    XDestroyWindow(host, parent);
    XSync(host, False);
    parentDestroyed = true;
    frame->idle();
    frame->close();
    frame->forget();
    EXPECT_EQ(openFileDescriptors(), descriptorsBefore);
}

} // namespace
