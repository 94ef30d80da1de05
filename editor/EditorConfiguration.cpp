#include "EditorConfiguration.h"

#include "EditorContentView.h"
#include "PanelRects.h"
#include "Platform.h"

namespace {
constexpr int kMainMenuTag = 19002;
constexpr int kZoomButtonTag = 19001;
constexpr int kMainMenuOptionBits = 95; // every entry but the old-bank conversion
} // namespace

EditorConfiguration::EditorConfiguration(MeteringData& meteringDataIn, const char* versionIn)
    : meteringData(meteringDataIn), version(versionIn != nullptr ? versionIn : ""),
      versionText("Version " + version), toolBarOptions{kMainMenuTag,
                                                        kZoomButtonTag,
                                                        "Calvane",
                                                        versionText.c_str(),
                                                        "Copyright (c) Quillmark. All rights reserved.",
                                                        "Docs+PNGs/Calvane.html",
                                                        nullptr,
                                                        kMainMenuOptionBits,
                                                        toCRects(PanelLayout::kToolBar)} {}

EditorConfiguration::~EditorConfiguration() = default;

std::string EditorConfiguration::getFontFilePath() {
    return Platform::getPathForAppResource(kFontFile);
}

ToolBarOptions& EditorConfiguration::getToolBarOptions() {
    if (contentView) toolBarOptions.layout = contentView->getToolBarRects();
    return toolBarOptions;
}

ZoomableEditorContentView* EditorConfiguration::getContentView(ZoomableEditorController& controller,
                                                               AppearanceController& appearanceController,
                                                               PreferencesRegistry& preferences,
                                                               ScaledFontFactory* fontFactory,
                                                               EditorToPluginCoreInterface& core,
                                                               float* sharedBuffer) {
    contentView = std::make_unique<EditorContentView>(controller, core, appearanceController, meteringData,
                                                      preferences, fontFactory, sharedBuffer, version);
    return contentView.get();
}

void EditorConfiguration::releaseContentView(ZoomableEditorContentView* /*contentView*/) {
    contentView.reset();
}
