// The built UI module (CalvaneUI.so) loaded as a host loads it: instantiated in the host's X window with
// recording write, ui:resize and ui:touch functions, served from its idle interface, and driven by mouse
// events sent to its window. What the host must see: a drag as port writes between touch grab and
// release, a zoom step as a resize request with size hints that let the embedding follow, a preset
// from the toolbar as port writes outside any gesture and its name as a message to the plug-in, and a
// program the plug-in reports as writes of the ports that lag behind it.
// gtest and the LV2 headers first: Xlib's macros (None, Bool, Status) would break them.
#include <gtest/gtest.h>
// clang-format off
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/urid/urid.h>
// clang-format on

#include "TestEnvironment.h"
#include "TestXServer.h"
#include "XPointerEvents.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <lv2/ui/ui.h>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kPluginUri = "https://quillmark.com/lv2/calvane";
constexpr std::uint32_t kFeed1 = 8;
constexpr float kFeed1AtStart = 0.34f; // the first program's value
// Places on the panel at the default zoom step (factor 1.4), in window pixels.
constexpr int kFeed1X = 728, kFeed1Y = 150; // the line-1 feedback knob's centre
constexpr int kDragUp = 40;                 // +0.2 in the knobs' linear mode
constexpr int kZoomInX = 1035, kZoomInY = 25;
constexpr int kZoomOutAt17X = 1219, kZoomOutAt17Y = 31;
constexpr int kNextPresetX = 666, kNextPresetY = 53;

struct Call {
    enum Kind { Write, Grab, Release, Resize } kind;
    std::uint32_t port = 0;
    float value = 0.0f;
    int width = 0;
    int height = 0;
};

std::vector<Call> calls;

// The host's URID map: URID n is uris[n - 1].
std::vector<std::string> uris;
LV2_URID mapUri(LV2_URID_Map_Handle, const char* uri) {
    for (std::size_t i = 0; i < uris.size(); ++i)
        if (uris[i] == uri) return static_cast<LV2_URID>(i + 1);
    uris.emplace_back(uri);
    return static_cast<LV2_URID>(uris.size());
}
LV2_URID_Map uridMap = {nullptr, mapUri};

constexpr std::uint32_t kPanelIn = 47, kPanelOut = 48;
constexpr const char* kCalvane = "https://quillmark.com/lv2/calvane#";

// A message the UI wrote to the plug-in: its object type and name, if any.
struct Message {
    std::uint32_t port;
    std::string type;
    std::string name;
};
std::vector<Message> messages;

std::string textIn(const LV2_Atom* atom) {
    if (atom == nullptr || atom->type != mapUri(nullptr, LV2_ATOM__String)) return {};
    return static_cast<const char*>(LV2_ATOM_BODY_CONST(atom));
}

void writePort(LV2UI_Controller, std::uint32_t port, std::uint32_t size, std::uint32_t format,
               const void* buffer) {
    if (format == mapUri(nullptr, LV2_ATOM__eventTransfer) && size >= sizeof(LV2_Atom_Object)) {
        const auto* object = static_cast<const LV2_Atom_Object*>(buffer);
        const LV2_Atom* name = nullptr;
        lv2_atom_object_get(object, mapUri(nullptr, (std::string(kCalvane) + "name").c_str()), &name, 0);
        messages.push_back({port, uris[object->body.otype - 1], textIn(name)});
        return;
    }
    if (format != 0 || size != sizeof(float)) return;
    float value = 0.0f;
    std::memcpy(&value, buffer, sizeof value);
    calls.push_back({Call::Write, port, value});
}

LV2UI_Touch touch = {nullptr, [](LV2UI_Feature_Handle, std::uint32_t port, bool grabbed) {
                         calls.push_back({grabbed ? Call::Grab : Call::Release, port});
                     }};
LV2UI_Resize resize = {nullptr, [](LV2UI_Feature_Handle, int width, int height) {
                           calls.push_back({Call::Resize, 0, 0.0f, width, height});
                           return 0;
                       }};

class Lv2UiInAHost : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.available) GTEST_SKIP() << server.problem;
        const std::string bundle = (testsupport::buildDirectory() / "lv2" / "Calvane.lv2").string() + "/";
        module = dlopen((bundle + "CalvaneUI.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        auto entry =
            reinterpret_cast<const LV2UI_Descriptor* (*)(std::uint32_t)>(dlsym(module, "lv2ui_descriptor"));
        ASSERT_NE(entry, nullptr);
        descriptor = entry(0);
        ASSERT_NE(descriptor, nullptr);
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1400, 900, 0, 0, 0);
        XMapWindow(display, parent);
        XSync(display, False);
        const LV2_Feature parentFeature = {LV2_UI__parent, reinterpret_cast<void*>(parent)};
        const LV2_Feature resizeFeature = {LV2_UI__resize, &resize};
        const LV2_Feature touchFeature = {LV2_UI__touch, &touch};
        const LV2_Feature mapFeature = {LV2_URID__map, &uridMap};
        const LV2_Feature* features[] = {&parentFeature, &resizeFeature, &touchFeature, &mapFeature, nullptr};
        LV2UI_Widget widget = nullptr;
        handle = descriptor->instantiate(descriptor, kPluginUri, bundle.c_str(), writePort, nullptr, &widget,
                                         features);
        ASSERT_NE(handle, nullptr);
        window = static_cast<Window>(reinterpret_cast<std::uintptr_t>(widget));
        idleInterface =
            static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
        ASSERT_NE(idleInterface, nullptr);
        idle(5);
        askedAtOpen = messages.size() == 1 && messages[0].port == kPanelIn &&
                      messages[0].type == std::string(kCalvane) + "Request";
        calls.clear();
        messages.clear();
    }

    void TearDown() override {
        if (handle != nullptr) descriptor->cleanup(handle);
        if (display != nullptr) {
            XDestroyWindow(display, parent);
            XCloseDisplay(display);
        }
        // The module stays mapped (-z nodelete); closing it only balances the open.
        if (module != nullptr) dlclose(module);
        calls.clear();
        messages.clear();
    }

    void idle(int ticks) {
        for (int i = 0; i < ticks; ++i) {
            idleInterface->idle(handle);
            XSync(display, False);
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
    }

    void send(int type, int x, int y, unsigned int state) {
        testsupport::sendPointerEvent(display, window, type, x, y, state);
        idle(2);
    }

    void click(int x, int y) {
        send(ButtonPress, x, y, 0);
        send(ButtonRelease, x, y, Button1Mask);
        idle(3);
    }

    XSizeHints hints() {
        XSizeHints found{};
        long supplied = 0;
        XGetWMNormalHints(display, window, &found, &supplied);
        return found;
    }

    testsupport::TestXServer server;
    void* module = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    Display* display = nullptr;
    Window parent = 0;
    Window window = 0;
    LV2UI_Handle handle = nullptr;
    const LV2UI_Idle_Interface* idleInterface = nullptr;
    bool askedAtOpen = false;
};

TEST_F(Lv2UiInAHost, ADragIsPortWritesBetweenTouchGrabAndRelease) {
    send(ButtonPress, kFeed1X, kFeed1Y, 0);
    for (int step = 1; step <= 10; ++step)
        send(MotionNotify, kFeed1X, kFeed1Y - kDragUp * step / 10, Button1Mask);
    send(ButtonRelease, kFeed1X, kFeed1Y - kDragUp, Button1Mask);
    idle(3);

    int grab = -1, release = -1, firstWrite = -1, lastWrite = -1;
    for (int i = 0; i < static_cast<int>(calls.size()); ++i) {
        const Call& call = calls[static_cast<std::size_t>(i)];
        if (call.port != kFeed1) continue;
        if (call.kind == Call::Grab && grab < 0) grab = i;
        if (call.kind == Call::Release) release = i;
        if (call.kind == Call::Write) {
            if (firstWrite < 0) firstWrite = i;
            lastWrite = i;
        }
    }
    ASSERT_GE(firstWrite, 0) << "the drag wrote no value to the port";
    EXPECT_NEAR(calls[static_cast<std::size_t>(lastWrite)].value, kFeed1AtStart + kDragUp / 200.0f, 0.02f);
    EXPECT_GE(grab, 0);
    EXPECT_LT(grab, firstWrite);
    EXPECT_GT(release, lastWrite);
}

// The size goes to the host first; the hints give base and largest size but no smallest, which suil's
// GTK2 embedding would keep as its widget's size from the moment the window is shown. Request, hints and
// window are the same whole pixels.
TEST_F(Lv2UiInAHost, AZoomStepAsksTheHostForTheNewSizeBothWays) {
    struct Step {
        int x, y, width, height;
    };
    XWindowAttributes opened{};
    XGetWindowAttributes(display, window, &opened);
    EXPECT_EQ(opened.width, 1052);
    EXPECT_EQ(opened.height, 649);
    EXPECT_EQ(hints().max_width, opened.width);
    EXPECT_EQ(hints().max_height, opened.height);
    bool first = true;
    for (const Step& step :
         {Step{kZoomInX, kZoomInY, 1278, 788}, Step{kZoomOutAt17X, kZoomOutAt17Y, 1052, 649}}) {
        if (!first) idle(200); // the zoom message closes after 2.5 s of idle calls
        first = false;
        calls.clear();
        click(step.x, step.y);
        idle(5);
        ASSERT_FALSE(calls.empty()) << "no resize for the step to " << step.width;
        const Call& last = calls.back();
        EXPECT_EQ(last.kind, Call::Resize);
        EXPECT_EQ(last.width, step.width);
        EXPECT_EQ(last.height, step.height);
        const XSizeHints found = hints();
        EXPECT_EQ(found.flags & PMinSize, 0);
        ASSERT_NE(found.flags & PMaxSize, 0);
        EXPECT_EQ(found.max_width, step.width);
        EXPECT_EQ(found.max_height, step.height);
        EXPECT_EQ(found.base_width, step.width);
        // The window is exactly what the host was asked for, not a pixel more.
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, window, &attributes);
        EXPECT_EQ(attributes.width, step.width);
        EXPECT_EQ(attributes.height, step.height);
    }
}

// The first step writes every port (the host told none); the second only those the two presets differ in.
TEST_F(Lv2UiInAHost, APresetFromTheToolbarIsWrittenToThePortsOutsideAnyGesture) {
    click(kNextPresetX, kNextPresetY);
    calls.clear();
    click(kNextPresetX, kNextPresetY);
    std::vector<std::uint32_t> written;
    for (const Call& call : calls) {
        EXPECT_EQ(call.kind, Call::Write) << "port " << call.port;
        if (call.kind == Call::Write) written.push_back(call.port);
    }
    EXPECT_GE(written.size(), 2u);
    EXPECT_LT(written.size(), 39u);
}

// The opened panel asks for the plug-in's program; the toolbar's next preset goes to the ports and, by
// name, to the plug-in ("All-Round Echo" is followed by "Dark Half Note Repeats" in "Basic Echoes").
TEST_F(Lv2UiInAHost, TheToolbarsPresetIsNamedToThePlugin) {
    EXPECT_TRUE(askedAtOpen);
    click(kNextPresetX, kNextPresetY);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].port, kPanelIn);
    EXPECT_EQ(messages[0].type, std::string(kCalvane) + "Select");
    EXPECT_EQ(messages[0].name, "Dark Half Note Repeats");
}

// A program the plug-in took on its own (a MIDI program change): the panel takes it and writes the
// ports the host still holds at older values; it names nothing back.
TEST_F(Lv2UiInAHost, ThePluginsProgramIsWrittenToThePortsThatLagBehindIt) {
    const float older[2] = {0.1f, 0.2f};
    const std::uint32_t lagging[2] = {2, kFeed1};
    for (int i = 0; i < 2; ++i)
        descriptor->port_event(handle, lagging[i], sizeof(float), 0, &older[i]);
    idle(3);
    calls.clear();

    std::vector<float> values(39, 0.5f);
    values[2] = 0.3f;
    values[kFeed1] = 0.55f;
    alignas(8) std::uint8_t buffer[1024];
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, &uridMap);
    lv2_atom_forge_set_buffer(&forge, buffer, sizeof buffer);
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_object(&forge, &frame, 0, mapUri(nullptr, (std::string(kCalvane) + "Program").c_str()));
    lv2_atom_forge_key(&forge, mapUri(nullptr, (std::string(kCalvane) + "category").c_str()));
    lv2_atom_forge_string(&forge, "Basic Echoes", 12);
    lv2_atom_forge_key(&forge, mapUri(nullptr, (std::string(kCalvane) + "name").c_str()));
    lv2_atom_forge_string(&forge, "Eighth Note Echo", 16);
    lv2_atom_forge_key(&forge, mapUri(nullptr, (std::string(kCalvane) + "values").c_str()));
    lv2_atom_forge_vector(&forge, sizeof(float), mapUri(nullptr, LV2_ATOM__Float), 39, values.data());
    lv2_atom_forge_pop(&forge, &frame);
    const auto* atom = reinterpret_cast<const LV2_Atom*>(buffer);
    descriptor->port_event(handle, kPanelOut, static_cast<std::uint32_t>(lv2_atom_total_size(atom)),
                           mapUri(nullptr, LV2_ATOM__eventTransfer), buffer);
    idle(3);

    std::vector<std::pair<std::uint32_t, float>> written;
    for (const Call& call : calls)
        if (call.kind == Call::Write) written.emplace_back(call.port, call.value);
    EXPECT_EQ(written, (std::vector<std::pair<std::uint32_t, float>>{{2, 0.3f}, {kFeed1, 0.55f}}));
    EXPECT_TRUE(messages.empty()) << "the panel named the plug-in's own program back";
}

} // namespace
