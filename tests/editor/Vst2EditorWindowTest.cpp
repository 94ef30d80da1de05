// The built module's editor in a real X11 window. The test plays a Linux VST 2.4 host the way Ardour
// does: it asks for the rectangle, makes a parent window of that size on its own display connection,
// hands its id to effEditOpen, then calls effEditIdle from the same thread. Two instances keep their
// editors open side by side. The window shows exactly the headless render of the same state.

// gtest first: Xlib's macros (None, Bool, Status) would break its headers.
#include <gtest/gtest.h>

#include "EditorTestBench.h"
#include "TestXServer.h"
#include "VstTestHost.h"

#include "CBitmapPixelAccess.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using vsthost::Instance;
using vsthost::Module;

int openFileDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

struct Size {
    int width = 0;
    int height = 0;
};

Size editorRect(Instance& host) {
    ERect* rect = nullptr;
    if (host.dispatch(effEditGetRect, 0, 0, &rect) != 1 || rect == nullptr) return {};
    return {rect->right - rect->left, rect->bottom - rect->top};
}

// The one child window the plug-in made in the parent; 0 when there is none.
Window pluginWindow(Display* display, Window parent, int* count = nullptr) {
    Window root = 0;
    Window parentOfParent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    XQueryTree(display, parent, &root, &parentOfParent, &children, &n);
    const Window child = n > 0 ? children[0] : 0;
    if (children != nullptr) XFree(children);
    if (count != nullptr) *count = static_cast<int>(n);
    return child;
}

// Pixels of a window that differ from the image by more than the tolerance on some channel, inside the
// rectangle the host sized its window to (the window's own size). A failing comparison leaves the
// window's picture in the test's temporary folder.
int differingPixels(Display* display, Window window, CBitmap& expected, int tolerance, Size visible) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    attributes.width = std::min(attributes.width, visible.width);
    attributes.height = std::min(attributes.height, visible.height);
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return -1;
    auto shot = owned(new CBitmap(attributes.width, attributes.height));
    int differing = 0;
    {
        CBitmapPixelAccess pixels(expected);
        CBitmapPixelAccess window(*shot);
        for (int y = 0; y < std::min(attributes.height, pixels.getBitmapHeight()); ++y)
            for (int x = 0; x < std::min(attributes.width, pixels.getBitmapWidth()); ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                const auto r = static_cast<std::uint8_t>((p & image->red_mask) >> 16);
                const auto g = static_cast<std::uint8_t>((p & image->green_mask) >> 8);
                const auto b = static_cast<std::uint8_t>(p & image->blue_mask);
                window.setColor(x, y, CColor(r, g, b));
                const CColor e = pixels.getColor(x, y);
                if (std::abs(r - e.red) > tolerance || std::abs(g - e.green) > tolerance ||
                    std::abs(b - e.blue) > tolerance)
                    ++differing;
            }
    }
    XDestroyImage(image);
    if (differing != 0) {
        const auto folder = testsupport::temporaryHome().parent_path();
        shot->savePng((folder / "calvane-editor-window.png").string());
        expected.savePng((folder / "calvane-editor-expected.png").string());
    }
    return differing;
}

class HostWindow {
public:
    HostWindow(Display* display, Size size) : display(display) {
        window =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(size.width),
                                static_cast<unsigned>(size.height), 0, 0, 0);
        XMapWindow(display, window);
        XSync(display, False);
    }
    ~HostWindow() {
        XDestroyWindow(display, window);
        XSync(display, False);
    }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    Display* display;
    Window window;
};

void idle(Instance& host, Display* display, int ticks);

// The editor in a parent window, brought to the front and repainted, compared with the render.
int differingFromRender(Instance& host, Display* display, Window parent, CBitmap& expected) {
    XRaiseWindow(display, parent);
    XSync(display, False);
    idle(host, display, 3);
    const Window editor = pluginWindow(display, parent);
    return editor != 0 ? differingPixels(display, editor, expected, 2, editorRect(host)) : -1;
}

void idle(Instance& host, Display* display, int ticks) {
    for (int i = 0; i < ticks; ++i) {
        host.dispatch(effEditIdle);
        XSync(display, False);
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
        }
    }
}

TEST(Vst2EditorWindow, OpensInTheHostsWindowBesideASecondInstance) {
    testsupport::TestXServer server;
    if (!server.available) GTEST_SKIP() << server.problem;
    editortest::clearPreferences();
    std::string error;
    std::shared_ptr<Module> module = Module::load(CALVANE_MODULE_PATH, error);
    ASSERT_TRUE(module) << error;

    // The picture the window must show: the same state rendered headless in process.
    SharedPointer<CBitmap> expected;
    // After automation away and back the knob is where it was, but the preset stays edited: an editor opened
    // again shows the compare label red.
    SharedPointer<CBitmap> expectedEdited;
    {
        editortest::InstanceBench bench;
        ASSERT_TRUE(bench.open());
        bench.editor->idle();
        expected = SharedPointer<CBitmap>(&bench.window().renderAll());
    }
    {
        editortest::InstanceBench bench;
        ASSERT_TRUE(bench.open());
        bench.editor->idle();
        const float feed = bench.core->getPresetManager().getCurrentProgram()->getParameterValue(8);
        bench.core->setParameterFromHost(8, feed < 0.5f ? 0.9f : 0.1f);
        bench.core->setParameterFromHost(8, feed);
        bench.editor->close();
        ASSERT_TRUE(bench.open());
        bench.editor->idle();
        expectedEdited = SharedPointer<CBitmap>(&bench.window().renderAll());
    }

    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const int descriptorsBefore = openFileDescriptors();
    {
        Instance first(module);
        Instance second(module);
        ASSERT_TRUE(first.valid() && second.valid());
        for (Instance* host : {&first, &second}) {
            EXPECT_NE(host->effect()->flags & effFlagsHasEditor, 0);
            const Size size = editorRect(*host);
            EXPECT_EQ(size.width, 1052);
            EXPECT_EQ(size.height, 649);
        }

        HostWindow firstParent(display, editorRect(first));
        HostWindow secondParent(display, editorRect(second));
        ASSERT_EQ(first.dispatch(effEditOpen, 0, reinterpret_cast<VstIntPtr>(display),
                                 reinterpret_cast<void*>(firstParent.window)),
                  1);
        ASSERT_EQ(second.dispatch(effEditOpen, 0, reinterpret_cast<VstIntPtr>(display),
                                  reinterpret_cast<void*>(secondParent.window)),
                  1);
        idle(first, display, 3);
        idle(second, display, 3);

        int children = 0;
        const Window firstEditor = pluginWindow(display, firstParent.window, &children);
        ASSERT_EQ(children, 1);
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, firstEditor, &attributes);
        EXPECT_EQ(attributes.width,
                  1052); // 1052.8 units: the partial pixel is left out, as the host was told
        EXPECT_EQ(attributes.height, 649);
        EXPECT_EQ(differingFromRender(first, display, firstParent.window, *expected), 0);
        EXPECT_EQ(differingFromRender(second, display, secondParent.window, *expected), 0);

        // Automation of one instance moves its own knob only.
        AEffect* effect = first.effect();
        const float feed = effect->getParameter(effect, 8);
        effect->setParameter(effect, 8, feed < 0.5f ? 0.9f : 0.1f);
        idle(first, display, 2);
        idle(second, display, 2);
        EXPECT_GT(differingFromRender(first, display, firstParent.window, *expected), 100);
        EXPECT_EQ(differingFromRender(second, display, secondParent.window, *expected), 0);
        effect->setParameter(effect, 8, feed);
        idle(first, display, 2);
        EXPECT_EQ(differingFromRender(first, display, firstParent.window, *expected), 0);

        // One closes; the other keeps working; the first opens again.
        first.dispatch(effEditClose);
        XSync(display, False);
        pluginWindow(display, firstParent.window, &children);
        EXPECT_EQ(children, 0);
        EXPECT_EQ(differingFromRender(second, display, secondParent.window, *expected), 0);
        ASSERT_EQ(first.dispatch(effEditOpen, 0, reinterpret_cast<VstIntPtr>(display),
                                 reinterpret_cast<void*>(firstParent.window)),
                  1);
        EXPECT_EQ(differingFromRender(first, display, firstParent.window, *expectedEdited), 0);

        first.dispatch(effEditClose);
        // The second instance goes away with its editor still open, as when a host removes a plug-in.
        second.close();
        XSync(display, False);
        pluginWindow(display, secondParent.window, &children);
        EXPECT_EQ(children, 0);
    }
    XCloseDisplay(display);
    EXPECT_EQ(openFileDescriptors(), descriptorsBefore - 1) << "every editor's display connection is closed";
}

// At every zoom step the editor's window, the rectangle effEditGetRect reports and the size the plug-in
// asks the host for (audioMasterSizeWindow) are the same whole pixels: factor × 752 by factor × 464 with
// the fraction dropped.
TEST(Vst2EditorWindow, EveryZoomStepsWindowIsTheRectangleTheHostIsTold) {
    testsupport::TestXServer server;
    if (!server.available) GTEST_SKIP() << server.problem;
    std::string error;
    std::shared_ptr<Module> module = Module::load(CALVANE_MODULE_PATH, error);
    ASSERT_TRUE(module) << error;
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    struct Step {
        int zoomIndex;
        Size size;
    };
    for (const Step step : {Step{0, {669, 412}}, Step{1, {752, 464}}, Step{2, {917, 566}},
                            Step{3, {1052, 649}}, Step{4, {1278, 788}}, Step{5, {1488, 918}}}) {
        SCOPED_TRACE(step.zoomIndex);
        editortest::preferLook("pure", step.zoomIndex);
        Instance host(module);
        ASSERT_TRUE(host.valid());
        const Size told = editorRect(host);
        EXPECT_EQ(told.width, step.size.width);
        EXPECT_EQ(told.height, step.size.height);
        HostWindow parent(display, told);
        ASSERT_EQ(host.dispatch(effEditOpen, 0, reinterpret_cast<VstIntPtr>(display),
                                reinterpret_cast<void*>(parent.window)),
                  1);
        idle(host, display, 2);
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, pluginWindow(display, parent.window), &attributes);
        EXPECT_EQ(attributes.width, told.width);
        EXPECT_EQ(attributes.height, told.height);
        const auto asked = host.callsWith(audioMasterSizeWindow);
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.back().index, told.width);
        EXPECT_EQ(asked.back().value, told.height);
        host.dispatch(effEditClose);
    }
    XCloseDisplay(display);
}

// A wheel notch up over a knob raises its value, as one over a slider raises the slider's: X11 sends a
// notch up as button 4, through XTest here as from a real mouse.
TEST(Vst2EditorWindow, AWheelNotchUpRaisesAKnobAsItRaisesASlider) {
    testsupport::TestXServer server;
    if (!server.available) GTEST_SKIP() << server.problem;
    std::string error;
    std::shared_ptr<Module> module = Module::load(CALVANE_MODULE_PATH, error);
    ASSERT_TRUE(module) << error;
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(display);
        GTEST_SKIP() << "no XTest";
    }
    editortest::preferLook("pure", 1); // zoom 1.0: the reference rectangles are pixels
    {
        Instance host(module);
        ASSERT_TRUE(host.valid());
        HostWindow parent(display, editorRect(host));
        ASSERT_EQ(host.dispatch(effEditOpen, 0, reinterpret_cast<VstIntPtr>(display),
                                reinterpret_cast<void*>(parent.window)),
                  1);
        idle(host, display, 3);
        const Window editor = pluginWindow(display, parent.window);
        ASSERT_NE(editor, 0u);
        struct Case {
            const char* what;
            VstInt32 parameter;
            int x, y; // the control's centre on the panel
        };
        AEffect* effect = host.effect();
        for (const Case c : {Case{"feed 1 knob", 8, 520, 107}, Case{"level 1 slider", 13, 611, 197}}) {
            SCOPED_TRACE(c.what);
            effect->setParameter(effect, c.parameter, 0.5f);
            idle(host, display, 2);
            int rootX = 0, rootY = 0;
            Window child = 0;
            XTranslateCoordinates(display, editor, DefaultRootWindow(display), c.x, c.y, &rootX, &rootY,
                                  &child);
            XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, 0);
            XTestFakeButtonEvent(display, Button4, True, 0);
            XTestFakeButtonEvent(display, Button4, False, 0);
            XSync(display, False);
            idle(host, display, 3);
            EXPECT_GT(effect->getParameter(effect, c.parameter), 0.55f) << "a notch up must raise the value";
        }
        host.dispatch(effEditClose);
    }
    XCloseDisplay(display);
}

} // namespace
