#include "ToolBar.h"

ToolBar::ToolBar(PresetManager& presetManagerIn, EditorToPluginCoreInterface& coreIn,
                 ToolBarListener& listenerIn, AppearanceManager& appearanceManagerIn,
                 Platform::Logger& loggerIn)
    : presetManager(presetManagerIn), core(coreIn), listener(listenerIn),
      appearanceManager(appearanceManagerIn), logger(loggerIn) {}

ToolBar::~ToolBar() = default;

void ToolBar::CreateToolBarView(CFrame* frameIn, float zoomFactorIn, ScaledFontFactory* fontFactoryIn,
                                ToolBarOptions& /*options*/) {
    frame = frameIn;
    zoomFactor = zoomFactorIn;
    fontFactory = fontFactoryIn;
}

void ToolBar::setInitialSelections(float /*zoomIndex*/) {}

void ToolBar::programChanged(unsigned long /*categoryIndex*/, unsigned long /*programIndex*/) {}

void ToolBar::checkIfPresetBecameDirty() {}

void ToolBar::resyncToolbarPresetControls() {}

void ToolBar::onZoom() {}

void ToolBar::valueChanged(CControl* /*control*/) {}
