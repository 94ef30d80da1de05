// What a zoom step or a theme change costs the UI thread: the panel painted into a new offscreen bitmap
// (the painter with its images, every step of the painting), and the open window repainted in full
// (background bitmap plus every view). One run per zoom index 0..5; aim: ≤ 8 ms at index 5.
// And what an open editor costs while it only idles: 30 idle ticks a second for 10 s at the default zoom,
// each followed by the repaint of what it marked dirty, while another thread runs the engine in real time
// on a pulsing tone so the meters move; ui_core_percent is the UI thread's CPU time over the wall time
// (aim: under 1 % of one core).
//
//   build/bench/editor/editor_bench

#include "AppearanceController.h"
#include "CFrame.h"
#include "COffscreenContext.h"
#include "DspEngine.h"
#include "GlyBackgroundBitmap.h"
#include "PanelLayout.h"
#include "Platform.h"
#include "PluginCore.h"
#include "PluginFactory.h"
#include "PreferencesRegistry.h"
#include "UserFolders.h"
#include "Vesper_TapPlugin.h"
#include "ZoomableEditorController.h"
#include "ZoomableEditorView.h"
#include "platform/headless/HeadlessFrame.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

// One instance for the whole program, its user folders in a temporary folder.
struct Instance {
    Instance() {
        char pattern[] = "/tmp/calvane-editor-bench-XXXXXX";
        if (mkdtemp(pattern) != nullptr) {
            home = pattern;
            testsupport::pointUserFoldersInto(home);
        }
        Platform::setResourceDirectory(CALVANE_SOURCE_RESOURCES);
        factory = PluginCore::entry();
        core = static_cast<Vesper_TapPlugin*>(factory->getPluginInstance());
        editor = static_cast<ZoomableEditorController*>(core->getEditor());
        editor->setPlatformType(PlatformType::kHeadless);
        core->getAppearanceController().reload();
    }
    ~Instance() {
        editor->close();
        PluginFactory::destroy(factory);
        if (!home.empty()) std::filesystem::remove_all(home);
    }
    std::filesystem::path home;
    PluginFactory* factory = nullptr;
    Vesper_TapPlugin* core = nullptr;
    ZoomableEditorController* editor = nullptr;
};

Instance& instance() {
    static Instance shared;
    return shared;
}

void BM_PanelPainting(benchmark::State& state) {
    const double factor =
        ZoomableEditorController::getAbsoluteScalingFactorForZoomIndex(static_cast<float>(state.range(0)));
    const double width = PanelLayout::kReferenceWidth * factor;
    const double height = PanelLayout::kReferenceHeight * factor;
    const AppearanceController& appearance = instance().core->getAppearanceController();
    for (auto _ : state) {
        auto context = COffscreenContext::create(nullptr, width, height);
        context->beginDraw();
        auto painter = owned(new GlyBackgroundBitmap(appearance, "Dovev", width, height, "1.0.0"));
        painter->draw(context.get(), CRect(0, 0, width, height));
        context->endDraw();
        benchmark::DoNotOptimize(context->getBitmap());
    }
    state.SetLabel(std::to_string(static_cast<int>(width)) + "x" + std::to_string(static_cast<int>(height)));
}
BENCHMARK(BM_PanelPainting)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_WindowRepaint(benchmark::State& state) {
    Instance& shared = instance();
    shared.core->getPreferences().saveSkinSizeIndex(static_cast<float>(state.range(0)));
    shared.editor->open(nullptr);
    shared.editor->idle();
    auto& window = *Toolkit::HeadlessFrame::of(*shared.editor->getView()->getFrame());
    for (auto _ : state)
        benchmark::DoNotOptimize(&window.renderAll());
    state.SetLabel(std::to_string(shared.editor->getWidth()) + "x" +
                   std::to_string(shared.editor->getHeight()));
    shared.editor->close();
}
BENCHMARK(BM_WindowRepaint)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_IdleWithMetersMoving(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int kTicksPerSecond = 30;
    constexpr int kSeconds = 10;
    constexpr int kBlock = 512;
    constexpr double kRate = 44100.0; // the engine's rate until a host sets one
    Instance& shared = instance();
    shared.core->getPreferences().saveSkinSizeIndex(3.0f);
    shared.editor->open(nullptr);
    auto& window = *Toolkit::HeadlessFrame::of(*shared.editor->getView()->getFrame());
    window.renderAll();

    DspEngine& engine = shared.factory->getDspEngine();
    engine.resume();
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        std::vector<float> inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock);
        float* in[2] = {inL.data(), inR.data()};
        float* out[2] = {outL.data(), outR.data()};
        long sample = 0;
        auto next = Clock::now();
        while (!stop.load()) {
            for (int i = 0; i < kBlock; ++i, ++sample) {
                const double t = static_cast<double>(sample) / kRate;
                const double pulse =
                    0.5 + 0.5 * std::sin(2.0 * 3.141592653589793 * 0.7 * t); // meters rise and fall
                inL[static_cast<std::size_t>(i)] =
                    static_cast<float>(0.5 * pulse * std::sin(2.0 * 3.141592653589793 * 440.0 * t));
                inR[static_cast<std::size_t>(i)] = inL[static_cast<std::size_t>(i)];
            }
            engine.processReplacing(in, out, kBlock, 0.0, 120.0);
            next += std::chrono::microseconds(static_cast<long>(kBlock / kRate * 1e6));
            std::this_thread::sleep_until(next);
        }
    });

    double uiCpu = 0.0;
    double wall = 0.0;
    long ticks = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const double cpuStart = threadCpuSeconds();
        auto next = start;
        for (int tick = 0; tick < kTicksPerSecond * kSeconds; ++tick) {
            shared.editor->idle();
            benchmark::DoNotOptimize(&window.render());
            ++ticks;
            next += std::chrono::microseconds(1000000 / kTicksPerSecond);
            std::this_thread::sleep_until(next);
        }
        uiCpu += threadCpuSeconds() - cpuStart;
        wall += std::chrono::duration<double>(Clock::now() - start).count();
    }
    stop.store(true);
    audio.join();
    engine.suspend();
    shared.editor->close();
    state.counters["ui_core_percent"] = 100.0 * uiCpu / wall;
    state.counters["ms_per_tick"] = 1000.0 * uiCpu / static_cast<double>(ticks);
    state.counters["ticks"] = static_cast<double>(ticks);
}
BENCHMARK(BM_IdleWithMetersMoving)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
