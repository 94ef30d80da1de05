// The built calvane in its window on a private Xvfb (and a private dummy JACK server), seen and used
// through the X server alone, as a window manager and a user would: the window is the headless render's
// pixels, a knob dragged with the pointer and a zoom step from the toolbar take effect, the window
// manager's close request quits with status 0 and the edit is in the saved program, and the next start
// shows it again.

#include "ChildProcess.h"
#include "JackTestServer.h"
#include "TestEnvironment.h"
#include "TestXServer.h"
#include "UserFolders.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <cairo.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The line-1 "feedback" knob's centre and the zoom button's "+" half, in the panel's reference units.
constexpr double kFeed1X = 520.0;
constexpr double kFeed1Y = 107.0;
constexpr double kZoomInX = 739.0;
constexpr double kZoomInY = 18.0;
// The default zoom step and the one after it.
constexpr double kDefaultZoom = 1.4;
constexpr double kNextZoom = 1.7;
// Up by 40 pixels: +0.2 in the knobs' linear mode (200 pixels for the whole range).
constexpr int kDragPixels = 40;
constexpr double kToolbarHeight = 46.0;

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The value a preset document gives one parameter.
std::optional<double> documentValue(const std::string& document, const std::string& name) {
    std::smatch match;
    if (!std::regex_search(document, match, std::regex("\n  " + name + ": ([-0-9.e]+)"))) return std::nullopt;
    return std::stod(match[1]);
}

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb; // 0xRRGGBB
};

std::optional<Image> loadPng(const fs::path& path) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    Image image;
    image.width = cairo_image_surface_get_width(surface);
    image.height = cairo_image_surface_get_height(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.rgb.push_back(reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xffffff);
    cairo_surface_destroy(surface);
    return image;
}

// The editor's render, as editor_render writes it for a fresh instance (first program, pure theme).
std::optional<Image> headlessRender(int zoomIndex, const std::string& settings = {}) {
    const fs::path folder = testsupport::makeTemporaryFolder("render");
    std::vector<std::string> arguments;
    if (!settings.empty()) arguments = {"--set", settings};
    for (const std::string& word : {folder.string(), std::string("pure"), std::to_string(zoomIndex)})
        arguments.push_back(word);
    const ChildProcess::Result result = ChildProcess::run(CALVANE_EDITOR_RENDER_PATH, arguments);
    if (result.exitCode != 0) return std::nullopt;
    return loadPng(folder / ("panel-pure-z" + std::to_string(zoomIndex) + ".png"));
}

class Screen {
public:
    Screen() : display(XOpenDisplay(nullptr)) {}
    ~Screen() {
        if (display != nullptr) XCloseDisplay(display);
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    Display* display;

    // The top-level window named "Calvane", once it is mapped.
    Window findTopLevel(std::chrono::seconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            for (Window window : children(DefaultRootWindow(display)))
                if (name(window) == "Calvane" && viewable(window)) return window;
            std::this_thread::sleep_for(50ms);
        }
        return 0;
    }

    // The panel's window inside it, once it is shown and the window has taken its size.
    Window findPanel(Window window, std::chrono::seconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            const std::vector<Window> inside = children(window);
            if (inside.size() == 1 && viewable(inside[0]) && size(inside[0]) == size(window))
                return inside[0];
            std::this_thread::sleep_for(50ms);
        }
        return 0;
    }

    std::vector<Window> children(Window parent) {
        Window root = 0;
        Window up = 0;
        Window* list = nullptr;
        unsigned int count = 0;
        std::vector<Window> result;
        if (XQueryTree(display, parent, &root, &up, &list, &count) != 0 && list != nullptr) {
            result.assign(list, list + count);
            XFree(list);
        }
        return result;
    }

    std::string name(Window window) {
        char* text = nullptr;
        std::string result;
        if (XFetchName(display, window, &text) != 0 && text != nullptr) {
            result = text;
            XFree(text);
        }
        return result;
    }

    bool viewable(Window window) {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
    }

    std::pair<int, int> size(Window window) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, window, &attributes);
        return {attributes.width, attributes.height};
    }

    Image capture(Window window) {
        const auto [width, height] = size(window);
        Image image;
        XImage* shot = XGetImage(display, window, 0, 0, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (shot == nullptr) return image;
        image.width = width;
        image.height = height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.rgb.push_back(static_cast<std::uint32_t>(XGetPixel(shot, x, y)) & 0xffffff);
        XDestroyImage(shot);
        return image;
    }

    // The pointer as a user moves it: to a point of the window, pressed, moved, released.
    void pointTo(Window window, double x, double y) {
        int rootX = 0;
        int rootY = 0;
        Window child = 0;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), static_cast<int>(std::lround(x)),
                              static_cast<int>(std::lround(y)), &rootX, &rootY, &child);
        XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
        settle();
    }
    void button(bool down) {
        XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
        settle();
    }
    void settle() {
        XSync(display, False);
        std::this_thread::sleep_for(60ms); // the panel reads its events at its next idle (25 ms)
    }

    // What a window manager sends when its close button is pressed.
    void askToClose(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
    }
};

// Pixels of the rows from firstRow down that differ by more than a step in any channel.
long differingPixels(const Image& shot, const Image& reference, int firstRow = 0) {
    if (shot.width != reference.width || shot.height != reference.height) return -1;
    long differing = 0;
    for (int y = firstRow; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const std::uint32_t a = shot.rgb[static_cast<std::size_t>(y * shot.width + x)];
            const std::uint32_t b = reference.rgb[static_cast<std::size_t>(y * shot.width + x)];
            for (int shift : {0, 8, 16})
                if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) >
                    1) {
                    ++differing;
                    break;
                }
        }
    return differing;
}

// Waits for the window to show the reference (the panel paints at its first idles).
long settleOn(Screen& screen, Window window, const Image& reference, int firstRow = 0) {
    long differing = -1;
    for (int attempt = 0; attempt < 100; ++attempt) {
        differing = differingPixels(screen.capture(window), reference, firstRow);
        if (differing == 0) break;
        std::this_thread::sleep_for(100ms);
    }
    return differing;
}

class StandaloneWindow : public testing::Test {
protected:
    void SetUp() override {
        if (!jack.installed) GTEST_SKIP() << jack.problem;
        ASSERT_TRUE(jack.available) << jack.problem;
        if (x.problem == testsupport::TestXServer::kNotInstalled) GTEST_SKIP() << x.problem;
        ASSERT_TRUE(x.available) << x.problem;
        testsupport::pointUserFoldersInto(testsupport::makeTemporaryFolder("home"));
        statePath = fs::path(std::getenv("XDG_DATA_HOME")) / "Quillmark Data/Calvane/Standalone Program.yaml";
    }

    testsupport::JackTestServer jack;
    // A private Xvfb even where a desktop is running: nothing appears on the user's screen.
    bool noDisplay = (unsetenv("DISPLAY"), true);
    testsupport::TestXServer x;
    fs::path statePath;
};

TEST_F(StandaloneWindow, ShowsThePanelKeepsAnEditAndZoomsTheWindowAndQuitsOnClose) {
    const std::optional<Image> firstLook = headlessRender(3);
    ASSERT_TRUE(firstLook) << "editor_render failed";

    const std::string name = "calvane-" + std::to_string(getpid()); // see JackTestServer::openClient
    ChildProcess first(CALVANE_STANDALONE_PATH, {"--name", name});
    Screen screen;
    ASSERT_NE(screen.display, nullptr);
    const Window window = screen.findTopLevel(20s);
    ASSERT_NE(window, 0u) << "no window named Calvane: " << first.waitFor(1s).err;
    const Window panel = screen.findPanel(window, 10s);
    ASSERT_NE(panel, 0u) << "the panel's own window inside it, of the same size";

    // What a window manager and a desktop read of it.
    XClassHint classHint{};
    ASSERT_NE(XGetClassHint(screen.display, window, &classHint), 0);
    EXPECT_STREQ(classHint.res_name, "calvane");
    EXPECT_STREQ(classHint.res_class, "Calvane");
    XFree(classHint.res_name);
    XFree(classHint.res_class);
    Atom* protocols = nullptr;
    int protocolCount = 0;
    ASSERT_NE(XGetWMProtocols(screen.display, window, &protocols, &protocolCount), 0);
    EXPECT_EQ(protocolCount, 1);
    EXPECT_EQ(protocols[0], XInternAtom(screen.display, "WM_DELETE_WINDOW", False));
    XFree(protocols);
    const auto startSize = screen.size(window);
    EXPECT_EQ(startSize, std::make_pair(firstLook->width, firstLook->height));
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_NE(XGetWMNormalHints(screen.display, window, &hints, &supplied), 0);
    EXPECT_EQ(std::make_pair(hints.min_width, hints.min_height), startSize) << "not resizable by hand";
    EXPECT_EQ(std::make_pair(hints.max_width, hints.max_height), startSize);

    EXPECT_EQ(settleOn(screen, panel, *firstLook), 0) << "the window shows the headless render";

    // The feedback knob, dragged up; then one zoom step from the toolbar.
    screen.pointTo(panel, kFeed1X * kDefaultZoom, kFeed1Y * kDefaultZoom);
    screen.button(true);
    for (int moved = 4; moved <= kDragPixels; moved += 4)
        screen.pointTo(panel, kFeed1X * kDefaultZoom, kFeed1Y * kDefaultZoom - moved);
    screen.button(false);
    screen.pointTo(panel, kZoomInX * kDefaultZoom, kZoomInY * kDefaultZoom);
    screen.button(true);
    screen.button(false);
    std::pair<int, int> zoomed = startSize;
    for (int attempt = 0; attempt < 100 && (zoomed == startSize || screen.size(panel) != zoomed); ++attempt) {
        std::this_thread::sleep_for(50ms);
        zoomed = screen.size(window);
    }
    EXPECT_NEAR(zoomed.first, 752 * kNextZoom, 1.0) << "the zoom step resized the window";
    EXPECT_NEAR(zoomed.second, 464 * kNextZoom, 1.0);
    EXPECT_EQ(screen.size(panel), zoomed) << "to the panel's new size";

    screen.askToClose(window);
    const ChildProcess::Result closed = first.waitFor(15s);
    EXPECT_EQ(closed.exitCode, 0) << closed.err;
    const std::optional<double> feed = documentValue(fileText(statePath), "feed 1");
    ASSERT_TRUE(feed) << fileText(statePath);
    EXPECT_NEAR(*feed, 0.34 + kDragPixels / 200.0, 0.011) << "the drag is in the saved program";

    // Started again: the zoom step the user chose, and the edited knob. The toolbar differs from a fresh
    // instance's (the program now stands in «Project presets», unedited), so the panel below it counts.
    // "link Feeds" is on in the start-up program: line 2's feedback followed the drag.
    const std::optional<double> feed2 = documentValue(fileText(statePath), "feed 2");
    ASSERT_TRUE(feed2);
    EXPECT_EQ(*feed2, *feed);
    char values[64];
    std::snprintf(values, sizeof values, "8=%.6f,21=%.6f", *feed, *feed2);
    const std::optional<Image> editedLook = headlessRender(4, values);
    ASSERT_TRUE(editedLook);
    ChildProcess second(CALVANE_STANDALONE_PATH, {"--name", name});
    const Window again = screen.findTopLevel(20s);
    ASSERT_NE(again, 0u) << second.waitFor(1s).err;
    const Window panelAgain = screen.findPanel(again, 10s);
    ASSERT_NE(panelAgain, 0u);
    EXPECT_EQ(screen.size(again), std::make_pair(editedLook->width, editedLook->height));
    EXPECT_EQ(
        settleOn(screen, panelAgain, *editedLook, static_cast<int>(std::ceil(kToolbarHeight * kNextZoom))), 0)
        << "the edit is back";

    // A window destroyed from outside (xdotool windowclose) ends the program as cleanly.
    XDestroyWindow(screen.display, again);
    XFlush(screen.display);
    const ChildProcess::Result destroyed = second.waitFor(15s);
    EXPECT_EQ(destroyed.exitCode, 0) << destroyed.err;
    EXPECT_EQ(documentValue(fileText(statePath), "feed 1"), feed);
}

// The display going away (the X server ending with the desktop session) ends the program at once, as
// Xlib wants; the program is saved first.
TEST(StandaloneWindowLost, TheDisplayGoingAwaySavesTheProgramAndEndsWithStatusOne) {
    testsupport::JackTestServer jack;
    if (!jack.installed) GTEST_SKIP() << jack.problem;
    ASSERT_TRUE(jack.available) << jack.problem;
    unsetenv("DISPLAY");
    auto x = std::make_unique<testsupport::TestXServer>();
    if (x->problem == testsupport::TestXServer::kNotInstalled) GTEST_SKIP() << x->problem;
    ASSERT_TRUE(x->available) << x->problem;
    testsupport::pointUserFoldersInto(testsupport::makeTemporaryFolder("home"));
    const fs::path statePath =
        fs::path(std::getenv("XDG_DATA_HOME")) / "Quillmark Data/Calvane/Standalone Program.yaml";
    ChildProcess program(CALVANE_STANDALONE_PATH,
                         {"--preset", "Dub: Steppers Echo", "--name", "calvane-" + std::to_string(getpid())});
    {
        Screen screen;
        const Window window = screen.findTopLevel(20s);
        ASSERT_NE(window, 0u) << program.waitFor(1s).err;
        ASSERT_NE(screen.findPanel(window, 10s), 0u);
    }
    x.reset();
    const ChildProcess::Result result = program.waitFor(15s);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "calvane: error: the connection to the X display broke; the program is saved\n");
    EXPECT_NE(fileText(statePath).find("name: Steppers Echo"), std::string::npos);
}

} // namespace
