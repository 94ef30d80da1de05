// The built VST 3 bundle's editor in a real X11 window of our own test host (a private Xvfb when there is
// no display): the view embeds in the host's window at exactly the size it reports, at every zoom step,
// shows the headless render of the same state, is served by the frame's run loop, asks the frame for a
// zoom step's size, turns a knob drag and a toolbar preset into the component handler's edits, and opens
// and closes while another thread processes with parameter changes.

// gtest first: Xlib's macros (None, Bool, Status) would break its headers.
#include <gtest/gtest.h>

#include "EditorTestBench.h"
#include "TestXServer.h"
#include "Vst3TestHost.h"
#include "XPointerEvents.h"

#include "CBitmapPixelAccess.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace vst3;
using vst3host::ComponentHandler;
using vst3host::Instance;
using vst3host::Module;
using vst3host::PlugFrame;

constexpr ParamID kFeed1 = 8;
// The zoom factors of the six steps, and places on the panel in reference units (752 x 464).
constexpr double kZoomFactors[] = {0.89, 1.0, 1.22, 1.4, 1.7, 1.98};
constexpr double kFeed1X = 520, kFeed1Y = 107;    // the line-1 feedback knob's centre
constexpr double kZoomInX = 739, kZoomOutX = 717; // the zoom button's halves
constexpr double kZoomY = 18;
constexpr double kNextPresetX = 475.8, kNextPresetY = 38;
constexpr int kDragUp = 40; // pixels: +0.2 in the knobs' linear mode

std::shared_ptr<Module> module() {
    static std::shared_ptr<Module> loaded = [] {
        std::string error;
        auto m = Module::load(CALVANE_VST3_BUNDLE, error);
        if (!m) ADD_FAILURE() << "cannot load " << CALVANE_VST3_BUNDLE << ": " << error;
        return m;
    }();
    return loaded;
}

int openFileDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// The children the plug-in made in a window.
std::vector<Window> children(Display* display, Window parent) {
    Window root = 0;
    Window parentOfParent = 0;
    Window* list = nullptr;
    unsigned int n = 0;
    XQueryTree(display, parent, &root, &parentOfParent, &list, &n);
    std::vector<Window> found(list, list + n);
    if (list != nullptr) XFree(list);
    return found;
}

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

Size windowSize(Display* display, Window window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    return {attributes.width, attributes.height};
}

// Pixels of a window that differ from the image by more than the tolerance on some channel, inside the size
// the view reports. A failing comparison leaves both pictures in the test's temporary folder.
int differingPixels(Display* display, Window window, CBitmap& expected, int tolerance, Size reported,
                    const std::string& name) {
    const Size size = windowSize(display, window);
    const int width = std::min(size.width, reported.width);
    const int height = std::min(size.height, reported.height);
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) return -1;
    auto shot = owned(new CBitmap(width, height));
    int differing = 0;
    {
        CBitmapPixelAccess pixels(expected);
        CBitmapPixelAccess window(*shot);
        if (pixels.getBitmapWidth() < width || pixels.getBitmapHeight() < height) differing = -2;
        for (int y = 0; y < std::min(height, pixels.getBitmapHeight()); ++y)
            for (int x = 0; x < std::min(width, pixels.getBitmapWidth()); ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                const auto r = static_cast<std::uint8_t>((p & image->red_mask) >> 16);
                const auto g = static_cast<std::uint8_t>((p & image->green_mask) >> 8);
                const auto b = static_cast<std::uint8_t>(p & image->blue_mask);
                window.setColor(x, y, CColor(r, g, b));
                const CColor e = pixels.getColor(x, y);
                if (differing >= 0 && (std::abs(r - e.red) > tolerance || std::abs(g - e.green) > tolerance ||
                                       std::abs(b - e.blue) > tolerance))
                    ++differing;
            }
    }
    XDestroyImage(image);
    if (differing != 0) {
        const auto folder = testsupport::temporaryHome().parent_path();
        shot->savePng((folder / ("calvane-vst3-" + name + "-window.png")).string());
        expected.savePng((folder / ("calvane-vst3-" + name + "-expected.png")).string());
    }
    return differing;
}

// The panel at a zoom step, rendered headless in process from the same state a fresh instance starts in.
SharedPointer<CBitmap> headlessRender(int zoomIndex, Size& reported) {
    editortest::preferLook(nullptr, zoomIndex);
    editortest::InstanceBench bench;
    reported = {bench.editor->getWidth(), bench.editor->getHeight()};
    if (!bench.open()) return {};
    bench.editor->idle();
    return SharedPointer<CBitmap>(&bench.window().renderAll());
}

// The host side of one open editor: a top-level X window as the parent, the frame with its run loop, the
// plug-in's view in it.
class HostWindow {
public:
    HostWindow(Display* display, Instance& instance) : display(display), instance(instance) {
        IPlugView* created = instance.controller->createView(kEditorViewType);
        if (created == nullptr) return;
        view = created;
        ViewRect size{};
        view->getSize(&size);
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0,
                                     static_cast<unsigned>(size.getWidth()),
                                     static_cast<unsigned>(size.getHeight()), 0, 0, 0);
        XMapWindow(display, parent);
        XSync(display, False);
        // A host follows a resize request with its window.
        frame.resize = [this](int width, int height) {
            XResizeWindow(this->display, parent, static_cast<unsigned>(width), static_cast<unsigned>(height));
            XSync(this->display, False);
        };
    }
    ~HostWindow() {
        close();
        if (parent != 0) {
            XDestroyWindow(display, parent);
            XSync(display, False);
        }
    }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // As hosts attach: the frame first, then the window.
    tresult open() {
        view->setFrame(&frame);
        const tresult result = view->attached(reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent)),
                                              kPlatformTypeX11EmbedWindowID);
        idle(3);
        return result;
    }
    void close() {
        if (view == nullptr) return;
        view->removed();
        view->setFrame(nullptr);
        view->release();
        view = nullptr;
        XSync(display, False);
    }
    // The host's run loop: its timers, then its own X queue.
    void idle(int ticks) {
        for (int i = 0; i < ticks; ++i) {
            frame.tick();
            XSync(display, False);
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    Window editorWindow() const {
        const std::vector<Window> found = children(display, parent);
        return found.size() == 1 ? found[0] : 0;
    }
    Size reportedSize() const {
        ViewRect size{};
        view->getSize(&size);
        return {size.getWidth(), size.getHeight()};
    }

    void send(int type, int x, int y, unsigned int state) {
        testsupport::sendPointerEvent(display, editorWindow(), type, x, y, state);
        idle(2);
    }
    void click(int x, int y) {
        send(ButtonPress, x, y, 0);
        send(ButtonRelease, x, y, Button1Mask);
        idle(3);
    }

    Display* display;
    Instance& instance;
    PlugFrame frame;
    IPlugView* view = nullptr;
    Window parent = 0;
};

class Vst3EditorWindow : public testing::Test {
protected:
    void SetUp() override {
        if (!server.available) GTEST_SKIP() << server.problem;
        ASSERT_TRUE(module());
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
    }
    void TearDown() override {
        if (display != nullptr) XCloseDisplay(display);
        editortest::clearPreferences();
    }

    testsupport::TestXServer server;
    Display* display = nullptr;
};

TEST_F(Vst3EditorWindow, EmbedsAtTheReportedSizeAndShowsTheRenderAtEveryZoomStep) {
    for (int zoom = 0; zoom < 6; ++zoom) {
        Size reported;
        SharedPointer<CBitmap> expected = headlessRender(zoom, reported);
        ASSERT_TRUE(expected) << zoom;
        Instance instance(module());
        ASSERT_TRUE(instance.valid());
        HostWindow host(display, instance);
        ASSERT_NE(host.view, nullptr);
        EXPECT_EQ(host.reportedSize(), reported) << "zoom step " << zoom;
        EXPECT_EQ(host.view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
        EXPECT_EQ(host.view->isPlatformTypeSupported("HWND"), kResultFalse);
        EXPECT_EQ(host.view->canResize(), kResultFalse) << "no free resizing";
        ASSERT_EQ(host.open(), kResultOk) << zoom;
        ASSERT_EQ(host.frame.timers.size(), 1u) << "served by one timer on the host's run loop";
        EXPECT_EQ(host.frame.timers[0].second, 33u) << "30 Hz";

        const Window editor = host.editorWindow();
        ASSERT_NE(editor, 0u) << "one window of the plug-in's inside the host's";
        EXPECT_EQ(windowSize(display, editor), host.reportedSize()) << "zoom step " << zoom;
        XRaiseWindow(display, host.parent);
        host.idle(3);
        EXPECT_EQ(differingPixels(display, editor, *expected, 2, reported, "zoom" + std::to_string(zoom)), 0)
            << zoom;

        // The view takes only its own size.
        ViewRect other{0, 0, 300, 200};
        EXPECT_EQ(host.view->checkSizeConstraint(&other), kResultTrue);
        EXPECT_EQ(Size({other.getWidth(), other.getHeight()}), host.reportedSize());
        ViewRect wrong{0, 0, 300, 200};
        EXPECT_EQ(host.view->onSize(&wrong), kResultFalse);

        host.close();
        EXPECT_TRUE(host.frame.timers.empty()) << "the timer goes with the view";
        EXPECT_TRUE(children(display, host.parent).empty());
    }
}

TEST_F(Vst3EditorWindow, AZoomStepAsksTheFrameForItsSize) {
    editortest::preferLook(nullptr, 3);
    Instance instance(module());
    HostWindow host(display, instance);
    ASSERT_NE(host.view, nullptr);
    ASSERT_EQ(host.open(), kResultOk);
    const double f = kZoomFactors[3];
    host.click(static_cast<int>(kZoomInX * f + 0.5), static_cast<int>(kZoomY * f + 0.5));
    host.idle(5);
    EXPECT_EQ(host.frame.timers.size(), 1u);
    ASSERT_FALSE(host.frame.resizeRequests.empty());
    const ViewRect asked = host.frame.resizeRequests.back();
    for (const ViewRect& request : host.frame.resizeRequests)
        EXPECT_EQ(request.getWidth(), asked.getWidth()) << "every request of a step asks for its size";
    EXPECT_EQ(Size({asked.getWidth(), asked.getHeight()}), host.reportedSize()) << "asks for what it reports";
    EXPECT_EQ(host.frame.onSizeAnswers.back(), kResultOk);
    EXPECT_EQ(asked.getWidth(), static_cast<int>(752 * kZoomFactors[4]));
    EXPECT_EQ(windowSize(display, host.editorWindow()), host.reportedSize());

    // The zoom message closes after 2.5 s of the editor's idle.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(3000);
    while (std::chrono::steady_clock::now() < until)
        host.idle(1);
    host.frame.resizeRequests.clear();
    const double g = kZoomFactors[4];
    host.click(static_cast<int>(kZoomOutX * g + 0.5), static_cast<int>(kZoomY * g + 0.5));
    host.idle(5);
    ASSERT_FALSE(host.frame.resizeRequests.empty());
    EXPECT_EQ(host.frame.resizeRequests.back().getWidth(), static_cast<int>(752 * f));
    EXPECT_EQ(windowSize(display, host.editorWindow()), host.reportedSize());
    EXPECT_TRUE(instance.handler.calls.empty()) << "a zoom is no edit: " << instance.handler.summary();
}

// Without a run loop nothing would serve the editor: it does not attach.
TEST_F(Vst3EditorWindow, NoRunLoopNoEditor) {
    Instance instance(module());
    HostWindow host(display, instance);
    ASSERT_NE(host.view, nullptr);
    host.frame.offerRunLoop = false;
    EXPECT_NE(host.open(), kResultOk);
    EXPECT_TRUE(children(display, host.parent).empty());
    EXPECT_EQ(instance.controller->createView("something else"), nullptr);
    EXPECT_EQ(instance.controller->createView(kEditorViewType), nullptr) << "one view at a time";
}

// A drag is one gesture: beginEdit, the values, endEdit. The host's echo of the drag's older values, which
// reaches process while the knob is still held, does not move it back.
TEST_F(Vst3EditorWindow, AKnobDragIsOneEditGesture) {
    editortest::preferLook(nullptr, 3);
    Instance instance(module());
    instance.start(48000.0);
    HostWindow host(display, instance);
    ASSERT_NE(host.view, nullptr);
    ASSERT_EQ(host.open(), kResultOk);
    const double start = instance.value(kFeed1);
    const double f = kZoomFactors[3];
    const int x = static_cast<int>(kFeed1X * f + 0.5);
    const int y = static_cast<int>(kFeed1Y * f + 0.5);
    std::vector<float> in(64, 0.0f), outL(64), outR(64);
    host.send(ButtonPress, x, y, 0);
    for (int step = 1; step <= 10; ++step) {
        host.send(MotionNotify, x, y - kDragUp * step / 10, Button1Mask);
        if (step == 5) {
            // The host hands the first value it was told back to the processor.
            vst3host::ParameterChanges echo;
            echo.add(kFeed1, 0, start);
            instance.process(in.data(), in.data(), outL.data(), outR.data(), 64, &echo);
        }
    }
    host.send(ButtonRelease, x, y - kDragUp, Button1Mask);
    host.idle(3);

    // The knob's own calls: one gesture. "link Feeds" is on in the first program, so line 2's feedback
    // follows, each of its values an edit of its own.
    std::vector<ComponentHandler::Call> knob, linked;
    for (const ComponentHandler::Call& call : instance.handler.calls)
        (call.id == kFeed1 ? knob : linked).push_back(call);
    ASSERT_GE(knob.size(), 3u) << instance.handler.summary();
    EXPECT_EQ(knob.front().kind, ComponentHandler::Call::Begin);
    EXPECT_EQ(knob.back().kind, ComponentHandler::Call::End);
    for (std::size_t i = 1; i + 1 < knob.size(); ++i)
        EXPECT_EQ(knob[i].kind, ComponentHandler::Call::Perform) << instance.handler.summary();
    EXPECT_NEAR(knob[knob.size() - 2].value, start + kDragUp / 200.0, 0.02);
    EXPECT_DOUBLE_EQ(instance.value(kFeed1), knob[knob.size() - 2].value) << "the drag's value stands";
    ASSERT_EQ(linked.size() % 3, 0u) << instance.handler.summary();
    for (std::size_t i = 0; i < linked.size(); i += 3) {
        EXPECT_EQ(linked[i].id, 21u);
        EXPECT_EQ(linked[i].kind, ComponentHandler::Call::Begin);
        EXPECT_EQ(linked[i + 1].kind, ComponentHandler::Call::Perform);
        EXPECT_EQ(linked[i + 2].kind, ComponentHandler::Call::End);
    }
    EXPECT_FALSE(linked.empty());
}

// A preset from the toolbar: the host hears a value-change restart and every value as an edit of its own;
// a program change inside a block is told at the next tick of the view's timer.
TEST_F(Vst3EditorWindow, ProgramChangesReachTheHostOnItsUiThread) {
    editortest::preferLook(nullptr, 3);
    Instance instance(module());
    instance.start(48000.0);
    HostWindow host(display, instance);
    ASSERT_NE(host.view, nullptr);
    ASSERT_EQ(host.open(), kResultOk);
    const double f = kZoomFactors[3];
    host.click(static_cast<int>(kNextPresetX * f + 0.5), static_cast<int>(kNextPresetY * f + 0.5));
    const auto& calls = instance.handler.calls;
    ASSERT_EQ(calls.size(), 1u + 3u * 39u) << instance.handler.summary();
    EXPECT_EQ(calls[0].kind, ComponentHandler::Call::Restart);
    EXPECT_EQ(calls[0].flags, RestartFlags::kParamValuesChanged);
    for (ParamID id = 0; id < 39; ++id) {
        EXPECT_EQ(calls[1 + 3 * id].kind, ComponentHandler::Call::Begin);
        EXPECT_EQ(calls[2 + 3 * id].kind, ComponentHandler::Call::Perform);
        EXPECT_DOUBLE_EQ(calls[2 + 3 * id].value, instance.value(id));
        EXPECT_EQ(calls[3 + 3 * id].kind, ComponentHandler::Call::End);
    }

    instance.handler.calls.clear();
    vst3host::EventList events;
    events.addController(7, ControllerNumbers::kCtrlProgramChange, 0, 0);
    std::vector<float> in(256, 0.0f), outL(256), outR(256);
    instance.process(in.data(), in.data(), outL.data(), outR.data(), 256, nullptr, &events);
    EXPECT_TRUE(calls.empty());
    host.idle(1);
    ASSERT_EQ(calls.size(), 1u) << instance.handler.summary();
    EXPECT_EQ(calls[0].kind, ComponentHandler::Call::Restart);
    EXPECT_EQ(calls[0].flags, RestartFlags::kParamValuesChanged);
}

// Opened and closed five times while another thread processes blocks carrying parameter changes: nothing
// of the editor stays behind, and the last value shows.
TEST_F(Vst3EditorWindow, OpensAndClosesWhileAnotherThreadSendsParameterChanges) {
    editortest::preferLook(nullptr, 1);
    Size reported;
    const double finalFeed = 0.25;
    // The picture of the last value: a fresh instance that takes it as host automation.
    SharedPointer<CBitmap> expected;
    {
        editortest::InstanceBench bench;
        reported = {bench.editor->getWidth(), bench.editor->getHeight()};
        bench.core->setParameterFromHost(kFeed1, static_cast<float>(finalFeed));
        ASSERT_TRUE(bench.open());
        bench.editor->idle();
        expected = SharedPointer<CBitmap>(&bench.window().renderAll());
    }
    const int descriptorsBefore = openFileDescriptors();
    {
        Instance instance(module());
        instance.start(48000.0);
        std::array<double, 39> initial{};
        for (ParamID id = 0; id < 39; ++id)
            initial[id] = instance.value(id);
        std::atomic<bool> running{true};
        std::atomic<long> blocks{0};
        std::thread audio([&] {
            std::vector<float> in(128, 0.0f), outL(128), outR(128);
            vst3host::ParameterChanges changes;
            while (running.load()) {
                changes.clear();
                const long n = blocks.load();
                changes.add(kFeed1, static_cast<int32>(n % 128), (n % 2 == 0) ? 0.9 : 0.1);
                changes.add(static_cast<ParamID>(n % 39), 64, 0.5);
                instance.process(in.data(), in.data(), outL.data(), outR.data(), 128, &changes);
                blocks.fetch_add(1);
            }
            changes.clear();
            changes.add(kFeed1, 0, finalFeed);
            for (ParamID id = 0; id < 39; ++id)
                if (id != kFeed1) changes.add(id, 0, initial[id]);
            instance.process(in.data(), in.data(), outL.data(), outR.data(), 128, &changes);
        });
        for (int round = 0; round < 5; ++round) {
            HostWindow host(display, instance);
            ASSERT_NE(host.view, nullptr) << round;
            ASSERT_EQ(host.open(), kResultOk) << round;
            host.idle(4);
            EXPECT_EQ(windowSize(display, host.editorWindow()), host.reportedSize());
        }
        const long before = blocks.load();
        while (blocks.load() < before + 50)
            std::this_thread::yield();
        running.store(false);
        audio.join();
        EXPECT_TRUE(instance.handler.calls.empty()) << "values the host sent are not sent back";

        // Every value back where it started, the feedback knob at the last value sent: the bench's picture.
        HostWindow host(display, instance);
        ASSERT_EQ(host.open(), kResultOk);
        XRaiseWindow(display, host.parent);
        host.idle(4);
        EXPECT_FLOAT_EQ(static_cast<float>(instance.value(kFeed1)), static_cast<float>(finalFeed));
        EXPECT_EQ(host.reportedSize(), reported);
        EXPECT_EQ(differingPixels(display, host.editorWindow(), *expected, 2, reported, "after-threads"), 0);
    }
    XSync(display, False);
    EXPECT_EQ(openFileDescriptors(), descriptorsBefore) << "every editor's display connection is closed";
}

} // namespace
