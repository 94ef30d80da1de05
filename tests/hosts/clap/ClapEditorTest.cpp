// The editor of the built Calvane.clap in a real X11 window, our test host playing the host: it makes
// the parent window, embeds the editor with set_parent, serves its timer, and plays the user through
// XTest. Without a DISPLAY a private Xvfb runs for the test. Checked: the editor's window is a child of
// the parent at exactly the size get_size reports, at every zoom step; it shows the headless render's
// pixels; a zoom step asks the host for the new size; a knob drag reaches the host as a gesture with its
// values; five rounds of opening and closing while another thread processes with parameter events.

// gtest first: Xlib's macros (None, Bool, Status) would break its headers.
#include <gtest/gtest.h>

#include "ClapTestHost.h"
#include "TestXServer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <cairo.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace claptest;

constexpr clap_id kFeed1 = 8;
constexpr clap_id kFeed2 = 21;
// The zoom factors of the six steps, and the panel's reference size.
constexpr double kZoom[] = {0.89, 1.0, 1.22, 1.4, 1.7, 1.98};
constexpr double kReferenceWidth = 752.0;
constexpr double kReferenceHeight = 464.0;

Module& module() {
    static Module loaded(CALVANE_CLAP_MODULE_PATH);
    return loaded;
}

// The zoom step the next editor opens at, as the user's preferences store it.
void preferZoomStep(int step) {
    const std::filesystem::path folder = std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "Quillmark";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "com.Quillmark.Calvane.yaml") << "skin: " << step << "\n";
}

class X11Display {
public:
    X11Display() : display(XOpenDisplay(nullptr)) {}
    ~X11Display() {
        if (display != nullptr) XCloseDisplay(display);
    }
    X11Display(const X11Display&) = delete;
    X11Display& operator=(const X11Display&) = delete;

    Window makeParent(unsigned width, unsigned height) {
        const Window window =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, 0, 0x202020);
        XMapWindow(display, window);
        XSync(display, False);
        return window;
    }
    std::vector<Window> children(Window parent) {
        XSync(display, False);
        Window root = 0, parentOfParent = 0, *list = nullptr;
        unsigned count = 0;
        std::vector<Window> found;
        if (XQueryTree(display, parent, &root, &parentOfParent, &list, &count) != 0)
            found.assign(list, list + count);
        if (list != nullptr) XFree(list);
        return found;
    }
    XWindowAttributes attributes(Window window) {
        XWindowAttributes a{};
        XGetWindowAttributes(display, window, &a);
        return a;
    }
    void click(int x, int y) {
        XTestFakeMotionEvent(display, 0, x, y, CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XSync(display, False);
    }
    // A drag straight up, in steps the editor sees one by one.
    template <class Serve>
    void dragUp(int x, int y, int pixels, Serve&& serve) {
        XTestFakeMotionEvent(display, 0, x, y, CurrentTime);
        XSync(display, False);
        serve();
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XSync(display, False);
        serve();
        for (int step = 1; step <= 10; ++step) {
            XTestFakeMotionEvent(display, 0, x, y - pixels * step / 10, CurrentTime);
            XSync(display, False);
            serve();
        }
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XSync(display, False);
        serve();
    }

    Display* display;
};

// The host's side of one open editor.
class OpenEditor {
public:
    OpenEditor(Instance& instance, Host& host, X11Display& x) : instance(instance), host(host), x(x) {}
    ~OpenEditor() { close(); }

    bool open() {
        gui = instance.gui();
        if (gui == nullptr || !gui->is_api_supported(instance.plugin, CLAP_WINDOW_API_X11, false))
            return false;
        if (!gui->create(instance.plugin, CLAP_WINDOW_API_X11, false)) return false;
        created = true;
        if (gui->can_resize(instance.plugin)) return false;
        if (!gui->get_size(instance.plugin, &width, &height)) return false;
        parent = x.makeParent(width, height);
        clap_window window{};
        window.api = CLAP_WINDOW_API_X11;
        window.x11 = parent;
        if (!gui->set_parent(instance.plugin, &window) || !gui->show(instance.plugin)) return false;
        serve(10);
        return true;
    }
    // The host's timer, as a host's event loop runs it.
    void serve(int ticks = 1) {
        const auto* timers = instance.extension<clap_plugin_timer_support>(CLAP_EXT_TIMER_SUPPORT);
        for (int i = 0; i < ticks; ++i) {
            for (const auto& [id, period] : std::map<clap_id, std::uint32_t>(host.timers))
                timers->on_timer(instance.plugin, id);
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
    }
    void close() {
        if (created) gui->destroy(instance.plugin);
        created = false;
        if (parent != 0) {
            XDestroyWindow(x.display, parent);
            XSync(x.display, False);
            parent = 0;
        }
    }
    Window editorWindow() {
        const std::vector<Window> children = x.children(parent);
        return children.size() == 1 ? children[0] : 0;
    }

    Instance& instance;
    Host& host;
    X11Display& x;
    const clap_plugin_gui* gui = nullptr;
    bool created = false;
    Window parent = 0;
    std::uint32_t width = 0, height = 0;
};

class ClapEditor : public testing::Test {
protected:
    static void SetUpTestSuite() { server = new testsupport::TestXServer; }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        if (!server->available) GTEST_SKIP() << "no X server: " << server->problem;
        ASSERT_TRUE(module().loaded()) << module().error();
        ASSERT_TRUE(module().init());
        ASSERT_NE(x.display, nullptr);
        preferZoomStep(3);
    }
    void TearDown() override {
        if (!server->available) return;
        module().deinit();
        for (const std::string& broken : host.violations())
            ADD_FAILURE() << "host callback on a thread the interface does not allow: " << broken;
    }

    static testsupport::TestXServer* server;
    Host host;
    X11Display x;
};

testsupport::TestXServer* ClapEditor::server = nullptr;

TEST_F(ClapEditor, EmbedsAtExactlyTheSizeItReportsAtEveryZoomStep) {
    for (int step = 0; step < 6; ++step) {
        SCOPED_TRACE("zoom step " + std::to_string(step));
        preferZoomStep(step);
        Instance instance(module(), host);
        ASSERT_TRUE(instance.valid());
        OpenEditor editor(instance, host, x);
        ASSERT_TRUE(editor.open());
        // The zoom step's size, in whole pixels.
        EXPECT_NEAR(editor.width, kReferenceWidth * kZoom[step], 1.0);
        EXPECT_NEAR(editor.height, kReferenceHeight * kZoom[step], 1.0);
        const Window window = editor.editorWindow();
        ASSERT_NE(window, 0u);
        const XWindowAttributes a = x.attributes(window);
        EXPECT_EQ(static_cast<std::uint32_t>(a.width), editor.width);
        EXPECT_EQ(static_cast<std::uint32_t>(a.height), editor.height);
        EXPECT_EQ(a.map_state, IsViewable);
        std::uint32_t w = editor.width, h = editor.height;
        EXPECT_TRUE(editor.gui->adjust_size(instance.plugin, &w, &h));
        EXPECT_EQ(w, editor.width);
        EXPECT_TRUE(editor.gui->set_size(instance.plugin, editor.width, editor.height));
        EXPECT_FALSE(editor.gui->set_size(instance.plugin, editor.width + 10, editor.height));
        // Served by one 30 Hz timer, gone with the editor.
        ASSERT_EQ(host.timers.size(), 1u);
        EXPECT_EQ(host.timers.begin()->second, 33u);
        const Window parent = editor.parent;
        editor.gui->destroy(instance.plugin);
        editor.created = false;
        EXPECT_TRUE(x.children(parent).empty());
        EXPECT_TRUE(host.timers.empty());
    }
}

// The editor's pixels on screen against the headless render of the same state (a fresh instance at the
// default zoom step): at most one pixel in a thousand may differ by more than 1 %.
TEST_F(ClapEditor, ShowsTheHeadlessRendersPixels) {
    const std::filesystem::path out = std::filesystem::path(std::getenv("HOME")) / "render";
    std::filesystem::create_directories(out);
    const std::string outText = out.string();
    const char* arguments[] = {CALVANE_EDITOR_RENDER, outText.c_str(), "pure", "3", nullptr};
    pid_t pid = 0;
    ASSERT_EQ(
        posix_spawn(&pid, CALVANE_EDITOR_RENDER, nullptr, nullptr, const_cast<char**>(arguments), environ),
        0);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    cairo_surface_t* reference = cairo_image_surface_create_from_png((out / "panel-pure-z3.png").c_str());
    ASSERT_EQ(cairo_surface_status(reference), CAIRO_STATUS_SUCCESS);

    Instance instance(module(), host);
    ASSERT_TRUE(instance.valid());
    OpenEditor editor(instance, host, x);
    ASSERT_TRUE(editor.open());
    editor.serve(20);
    const Window window = editor.editorWindow();
    ASSERT_NE(window, 0u);
    const int width = std::min<int>(static_cast<int>(editor.width), cairo_image_surface_get_width(reference));
    const int height =
        std::min<int>(static_cast<int>(editor.height), cairo_image_surface_get_height(reference));
    EXPECT_GE(width, static_cast<int>(editor.width) - 1);
    XImage* shot = XGetImage(x.display, window, 0, 0, static_cast<unsigned>(width),
                             static_cast<unsigned>(height), AllPlanes, ZPixmap);
    ASSERT_NE(shot, nullptr);
    const unsigned char* data = cairo_image_surface_get_data(reference);
    const int stride = cairo_image_surface_get_stride(reference);
    long differing = 0;
    for (int y = 0; y < height; ++y) {
        for (int xPos = 0; xPos < width; ++xPos) {
            const unsigned long pixel = XGetPixel(shot, xPos, y);
            std::uint32_t expected = 0;
            std::memcpy(&expected, data + y * stride + xPos * 4, 4);
            for (const int shift : {16, 8, 0}) {
                const int a = static_cast<int>((pixel >> shift) & 0xFF);
                const int b = static_cast<int>((expected >> shift) & 0xFF);
                if (std::abs(a - b) > 3) {
                    ++differing;
                    break;
                }
            }
        }
    }
    XDestroyImage(shot);
    cairo_surface_destroy(reference);
    EXPECT_LE(differing, static_cast<long>(width) * height / 1000)
        << differing << " of " << width * height << " pixels differ";
}

TEST_F(ClapEditor, AZoomStepAsksTheHostForTheNewSize) {
    Instance instance(module(), host);
    ASSERT_TRUE(instance.valid());
    OpenEditor editor(instance, host, x);
    ASSERT_TRUE(editor.open());
    // The toolbar's zoom button: its right half zooms in (reference 706, 9 to 750, 27).
    x.click(static_cast<int>(std::lround(739 * kZoom[3])), static_cast<int>(std::lround(18 * kZoom[3])));
    editor.serve(10);
    ASSERT_FALSE(host.resizeRequests.empty());
    std::uint32_t width = 0, height = 0;
    ASSERT_TRUE(editor.gui->get_size(instance.plugin, &width, &height));
    for (const auto& requested : host.resizeRequests)
        EXPECT_EQ(requested, std::make_pair(width, height));
    EXPECT_NEAR(width, kReferenceWidth * kZoom[4], 1.0);
    XResizeWindow(x.display, editor.parent, width, height); // the host follows
    editor.serve(5);
    const XWindowAttributes a = x.attributes(editor.editorWindow());
    EXPECT_EQ(static_cast<std::uint32_t>(a.width), width);
    EXPECT_EQ(static_cast<std::uint32_t>(a.height), height);
}

// The line-1 feedback knob dragged up 40 pixels: a gesture around the new values, told to the host with
// its next flush, which the plug-in asked for (nothing processes).
TEST_F(ClapEditor, AKnobDragReachesTheHostAsAGestureWithItsValues) {
    Instance instance(module(), host);
    ASSERT_TRUE(instance.valid());
    const double before = instance.value(kFeed1);
    OpenEditor editor(instance, host, x);
    ASSERT_TRUE(editor.open());
    host.forget();
    x.dragUp(static_cast<int>(std::lround(520 * kZoom[3])), static_cast<int>(std::lround(107 * kZoom[3])), 40,
             [&] { editor.serve(2); });
    EXPECT_GE(host.count("params.request_flush"), 1);
    OutputEvents out;
    instance.flush(InputEvents{}, &out);
    ASSERT_GE(out.events.size(), 3u);
    EXPECT_EQ(out.events.front().type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ(out.events.front().id, kFeed1);
    EXPECT_EQ(out.events.back().type, CLAP_EVENT_PARAM_GESTURE_END);
    EXPECT_EQ(out.events.back().id, kFeed1);
    // The first program links the feeds: line 2's follows line 1's.
    std::map<clap_id, double> last;
    for (const OutputEvents::Event& e : out.events) {
        EXPECT_TRUE(e.id == kFeed1 || e.id == kFeed2) << e.id;
        if (e.type == CLAP_EVENT_PARAM_VALUE) last[e.id] = e.value;
    }
    ASSERT_EQ(last.count(kFeed1), 1u);
    EXPECT_NEAR(last[kFeed1], before + 40.0 / 200.0, 0.02);
    EXPECT_EQ(instance.value(kFeed1), last[kFeed1]);
    for (const auto& [id, value] : last)
        EXPECT_EQ(instance.value(id), value);
}

// The toolbar's "next preset" step (the preset stepper's right half, reference 475.8, 38): every value
// of the new program reaches the host, which then holds the plug-in's values.
TEST_F(ClapEditor, AToolbarPresetStepTellsTheHostEveryValue) {
    Instance instance(module(), host);
    ASSERT_TRUE(instance.valid());
    const std::vector<double> before = instance.values();
    OpenEditor editor(instance, host, x);
    ASSERT_TRUE(editor.open());
    host.forget();
    x.click(static_cast<int>(std::lround(475.8 * kZoom[3])), static_cast<int>(std::lround(38 * kZoom[3])));
    editor.serve(10);
    EXPECT_GE(host.count("params.request_flush"), 1);
    EXPECT_GE(host.count("state.mark_dirty"), 1);
    OutputEvents out;
    instance.flush(InputEvents{}, &out);
    std::vector<double> told(before.size(), -1.0);
    for (const OutputEvents::Event& e : out.events)
        if (e.type == CLAP_EVENT_PARAM_VALUE && e.id < told.size()) told[e.id] = e.value;
    EXPECT_EQ(told, instance.values());
    EXPECT_NE(instance.values(), before);
}

TEST_F(ClapEditor, FiveOpenCloseRoundsWhileAnotherThreadProcessesParameterEvents) {
    Instance instance(module(), host);
    ASSERT_TRUE(instance.valid());
    ASSERT_TRUE(instance.activate(48000.0, 256));
    ASSERT_TRUE(instance.start());
    std::atomic<bool> running{true};
    std::atomic<bool> finite{true};
    std::atomic<long> blocks{0};
    std::thread audio([&] {
        onAudioThread([&] {
            std::mt19937 random(3);
            Audio buffers(256);
            while (running.load()) {
                InputEvents events;
                for (std::uint32_t t = 0; t < 256; t += 64)
                    events.add(InputEvents::paramValue(t, static_cast<clap_id>(random() % 39),
                                                       static_cast<double>(random() % 1000) / 1000.0));
                for (std::size_t i = 0; i < 256; ++i)
                    buffers.inL[i] = buffers.inR[i] =
                        static_cast<float>(std::sin(0.05 * static_cast<double>(i)));
                instance.process(buffers, 256, &events);
                for (std::size_t i = 0; i < 256; ++i)
                    if (!std::isfinite(buffers.outL[i]) || !std::isfinite(buffers.outR[i])) finite = false;
                ++blocks;
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });
    });
    for (int round = 0; round < 5; ++round) {
        OpenEditor editor(instance, host, x);
        ASSERT_TRUE(editor.open()) << "round " << round;
        editor.serve(8);
        EXPECT_NE(editor.editorWindow(), 0u) << "round " << round;
        EXPECT_TRUE(editor.gui->hide(instance.plugin));
        EXPECT_TRUE(editor.gui->show(instance.plugin));
        editor.serve(4);
        const Window parent = editor.parent;
        editor.gui->destroy(instance.plugin);
        editor.created = false;
        EXPECT_TRUE(x.children(parent).empty()) << "round " << round;
    }
    running = false;
    audio.join();
    instance.stop();
    EXPECT_TRUE(finite.load());
    EXPECT_GT(blocks.load(), 10);
    EXPECT_TRUE(host.timers.empty());
}

// Nothing would serve the editor's window without the host's timer support: no editor then.
TEST_F(ClapEditor, NoEditorWithoutTheHostsTimerSupport) {
    host.offerTimers = false;
    Instance instance(module(), host);
    ASSERT_TRUE(instance.valid());
    ASSERT_NE(instance.gui(), nullptr);
    EXPECT_FALSE(instance.gui()->create(instance.plugin, CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE(instance.gui()->is_api_supported(instance.plugin, CLAP_WINDOW_API_X11, true));
    EXPECT_FALSE(instance.gui()->is_api_supported(instance.plugin, CLAP_WINDOW_API_WAYLAND, false));
}

} // namespace
