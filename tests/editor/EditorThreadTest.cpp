// The core calls refreshParameter and programChanged on whatever thread a change happens (the audio
// thread for host automation and MIDI program changes). Here one thread does that without pause while
// the test's own thread (the UI thread) opens the editor headless, idles, zooms and closes it, again and
// again. Built with ThreadSanitizer (scripts/test.sh) this shows that no view is touched off the UI
// thread and that the hand-over needs no lock.
//
// The editor stands alone here, with the instance's real appearance, preference and preset objects and a
// silent core, so that the sanitizer build needs no engine.

#include "AppearanceController.h"
#include "AppearanceFactory.h"
#include "AppearanceManager.h"
#include "EditorConfiguration.h"
#include "EditorToPluginCoreInterface.h"
#include "Logger.h"
#include "MeteringData.h"
#include "Parameters.h"
#include "Platform.h"
#include "PreferencesRegistry.h"
#include "PresetManager.h"
#include "ProgramFactory.h"
#include "ZoomableEditorController.h"
#include "ZoomableEditorView.h"
#include "platform/headless/HeadlessFrame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace {

// The core as the editor sees it, answering on the UI thread only.
class QuietCore : public EditorToPluginCoreInterface {
public:
    void programChanged() override {}
    void paramValueSetChanged() override {}
    void paramValueChanged(unsigned long, float) override {}
    void randomiseParameters(int, int) override {}
    bool notifySizeChange(unsigned int, unsigned int) override { return true; }
    void notifyBeginEdit(unsigned long) override {}
    void notifyEndEdit(unsigned long) override {}
    void requestPresetsFileConversion(const char*, Platform::Logger&) override {}
    void requestForFormattedParameterString(int index, char* text, unsigned long maxLen) override {
        std::snprintf(text, maxLen, "%d", index);
    }
    float requestDefaultValue(int) override { return 0.5f; }
};

// The editor objects of one instance, built in the instance's order.
struct StandAloneEditor {
    StandAloneEditor()
        : programs(defineParameters(parameters), "Calvane", "1.0.0", log), presets(programs),
          appearanceFactory(log), appearanceManager(appearanceFactory), preferences("Calvane"),
          appearance(appearanceFactory, appearanceManager, preferences), configuration(metering, "1.0.0"),
          controller(presets, core, appearanceManager, log, appearance, preferences, configuration, nullptr) {
        presets.createDefaultProgram();
        controller.setPlatformType(PlatformType::kHeadless);
    }
    static Parameters& defineParameters(Parameters& set) {
        static const char* const names[] = {
            "p0",  "p1",  "p2",  "p3",  "p4",  "p5",  "p6",  "p7",  "p8",  "p9",  "p10", "p11", "p12",
            "p13", "p14", "p15", "p16", "p17", "p18", "p19", "p20", "p21", "p22", "p23", "p24", "p25",
            "p26", "p27", "p28", "p29", "p30", "p31", "p32", "p33", "p34", "p35", "p36", "p37", "p38"};
        for (std::size_t i = 0; i < 39; ++i)
            set.define(i, names[i], 0.5f, false);
        return set;
    }

    Platform::Logger log;
    Parameters parameters;
    ProgramFactory programs;
    PresetManager presets;
    AppearanceFactory appearanceFactory;
    AppearanceManager appearanceManager;
    PreferencesRegistry preferences;
    AppearanceController appearance;
    MeteringData metering;
    QuietCore core;
    EditorConfiguration configuration;
    ZoomableEditorController controller;
};

TEST(EditorThreads, AutomationFromAnotherThreadWhileTheEditorOpensIdlesZoomsAndCloses) {
    Platform::init("Calvane by Quillmark", "Calvane");
    Platform::setResourceDirectory(CALVANE_SOURCE_RESOURCES);
    std::error_code ignored;
    std::filesystem::remove(Platform::getPreferencesFilePath("com.Quillmark.Calvane"), ignored);
    StandAloneEditor bench;
    EditorCore& editor = bench.controller;
    std::atomic<bool> stop{false};
    std::atomic<bool> started{false};
    std::atomic<std::uint64_t> posts{0};

    std::thread audio([&] {
        std::uint32_t seed = 12345;
        std::uint64_t count = 0;
        started.store(true);
        while (!stop.load(std::memory_order_relaxed)) {
            seed = seed * 1664525u + 1013904223u;
            const float value = static_cast<float>(seed >> 8) * (1.0f / 16777216.0f);
            editor.refreshParameter(static_cast<int>(count % 39), value);
            if (count % 97 == 0) editor.programChanged(0, (count / 97) % 4);
            if (count % 31 == 0) editor.setDisplayParameterInt(1, static_cast<int>(count));
            bench.metering.update(value, -value); // the engine's side of the meters
            ++count;
            if (count % 256 == 0) std::this_thread::yield();
        }
        posts.store(count);
    });
    while (!started.load())
        std::this_thread::yield();

    const float zoomSteps[] = {3.0f, 5.0f, 0.0f, 1.0f, 4.0f, 2.0f};
    for (float zoom : zoomSteps) {
        ASSERT_TRUE(bench.controller.open(nullptr));
        for (int tick = 0; tick < 5; ++tick)
            bench.controller.idle();
        bench.controller.getToolBarListener().handleZoom(zoom);
        for (int tick = 0; tick < 5; ++tick)
            bench.controller.idle();
        Toolkit::HeadlessFrame::of(*bench.controller.getView()->getFrame())->render();
        bench.controller.close();
        bench.controller.idle(); // closed: nothing to do
    }
    stop.store(true);
    audio.join();
    EXPECT_GT(posts.load(), 0u);
}

} // namespace
