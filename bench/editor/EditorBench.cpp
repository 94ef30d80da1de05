// What a zoom step or a theme change costs the UI thread: the panel painted into a new offscreen bitmap
// (the painter with its images, every step of the painting), and the open window repainted in full
// (background bitmap plus every view). One run per zoom index 0..5; aim: ≤ 8 ms at index 5.
//
//   build/bench/editor/editor_bench

#include "AppearanceController.h"
#include "CFrame.h"
#include "COffscreenContext.h"
#include "GlyBackgroundBitmap.h"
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

#include <cstdlib>
#include <filesystem>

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
    const double width = 752.0 * factor;
    const double height = 464.0 * factor;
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

} // namespace
