#pragma once

#include "PanelLayout.h"
#include "ToolBarOptions.h"
#include "ZoomableEditorConfiguration.h"

#include <memory>
#include <string>

class EditorContentView;
class MeteringData;

// Calvane's editor: the panel of the layout table's reference size in the "Dovev" font, its toolbar
// settings and its content view.
class EditorConfiguration : public ZoomableEditorConfiguration {
public:
    static constexpr double kReferenceWidth = PanelLayout::kReferenceWidth;
    static constexpr double kReferenceHeight = PanelLayout::kReferenceHeight;
    static constexpr const char* kFontName = "Dovev";
    static constexpr const char* kFontFile = "Fonts/Dovev.ttf";

    // version: the product's version number ("1.0.0"), shown on the panel and in the about box.
    EditorConfiguration(MeteringData& meteringData, const char* version);
    ~EditorConfiguration() override;
    EditorConfiguration(const EditorConfiguration&) = delete;
    EditorConfiguration& operator=(const EditorConfiguration&) = delete;

    double getReferenceWidth() override { return kReferenceWidth; }
    double getReferenceHeight() override { return kReferenceHeight; }
    const char* getFontName() override { return kFontName; }
    std::string getFontFilePath() override;
    // The layout block is copied from the open content view on every call.
    ToolBarOptions& getToolBarOptions() override;
    ZoomableEditorContentView*
    getContentView(ZoomableEditorController& controller, AppearanceController& appearanceController,
                   PreferencesRegistry& preferences, ScaledFontFactory* fontFactory,
                   EditorToPluginCoreInterface& core, float* sharedBuffer) override;
    void releaseContentView(ZoomableEditorContentView* contentView) override;

    const std::string& getVersion() const { return version; }

private:
    MeteringData& meteringData;
    std::string version;
    std::string versionText;
    ToolBarOptions toolBarOptions;
    std::unique_ptr<EditorContentView> contentView;
};
