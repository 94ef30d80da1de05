#pragma once

#include <string>

class AppearanceController;
class EditorToPluginCoreInterface;
class PreferencesRegistry;
class ScaledFontFactory;
class ZoomableEditorContentView;
class ZoomableEditorController;
struct ToolBarOptions;

// The product-specific part of the editor shell: reference size, panel font, toolbar settings and the
// content view to build.
class ZoomableEditorConfiguration {
public:
    virtual ~ZoomableEditorConfiguration() = default;
    virtual double getReferenceWidth() = 0;
    virtual double getReferenceHeight() = 0;
    virtual const char* getFontName() = 0;
    virtual std::string getFontFilePath() = 0;
    virtual ToolBarOptions& getToolBarOptions() = 0;
    // A new content view, remembered by the configuration until releaseContentView.
    virtual ZoomableEditorContentView*
    getContentView(ZoomableEditorController& controller, AppearanceController& appearanceController,
                   PreferencesRegistry& preferences, ScaledFontFactory* fontFactory,
                   EditorToPluginCoreInterface& core, float* sharedBuffer) = 0;
    virtual void releaseContentView(ZoomableEditorContentView* contentView) = 0;
};
