#pragma once

#include "IControlListener.h"

class AppearanceManager;
class CFrame;
class EditorToPluginCoreInterface;
class PresetManager;
class ScaledFontFactory;
class ToolBarListener;
struct ToolBarOptions;

namespace Platform {
class Logger;
}

// The strip across the top of the editor: preset menus and steppers, compare, save, randomiser, theme
// menu, zoom, help and the main menu. Lives as long as the editor shell; its views are rebuilt at every
// editor open and belong to the frame. [ui-thread]
//
// The views themselves are not built yet: every operation the shell calls is here and does nothing.
class ToolBar : public IControlListener {
public:
    ToolBar(PresetManager& presetManager, EditorToPluginCoreInterface& core, ToolBarListener& listener,
            AppearanceManager& appearanceManager, Platform::Logger& logger);
    ~ToolBar() override;
    ToolBar(const ToolBar&) = delete;
    ToolBar& operator=(const ToolBar&) = delete;

    void CreateToolBarView(CFrame* frame, float zoomFactor, ScaledFontFactory* fontFactory,
                           ToolBarOptions& options);
    void setInitialSelections(float zoomIndex);
    void programChanged(unsigned long categoryIndex, unsigned long programIndex);
    void checkIfPresetBecameDirty();
    void resyncToolbarPresetControls();
    void onZoom();
    void valueChanged(CControl* control) override;

private:
    // Held for the views to come.
    [[maybe_unused]] PresetManager& presetManager;
    [[maybe_unused]] EditorToPluginCoreInterface& core;
    [[maybe_unused]] ToolBarListener& listener;
    [[maybe_unused]] AppearanceManager& appearanceManager;
    [[maybe_unused]] Platform::Logger& logger;
    CFrame* frame = nullptr;
    ScaledFontFactory* fontFactory = nullptr;
    float zoomFactor = 1.0f;
};
