#include "ZoomableEditorController.h"

#include "AppearanceController.h"
#include "CFontRegistry.h"
#include "CFrame.h"
#include "PixelSize.h"
#include "PreferencesRegistry.h"
#include "PresetManager.h"
#include "Program.h"
#include "ScaledFontFactory.h"
#include "VstguiEditor.h"
#include "ZoomableEditorConfiguration.h"
#include "ZoomableEditorContentView.h"
#include "ZoomableEditorView.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------------------------------
// Zoom table
// ---------------------------------------------------------------------------------------------------

int ZoomableEditorController::zoomIndexOf(float skin) {
    if (!std::isfinite(skin) || skin <= -1.0f || skin >= static_cast<float>(kNumZoomSteps)) return -1;
    return static_cast<int>(skin);
}

// The zoom button shows the stored step whole, within the table's steps even where the step is outside
// it (a 7 shows 5, while the editor takes the reference size); a stored value that is no number shows
// the first step.
float ZoomableEditorController::zoomButtonStep(float skin) {
    if (std::isnan(skin)) return 0.0f;
    return std::clamp(std::trunc(skin), 0.0f, static_cast<float>(kNumZoomSteps - 1));
}

double ZoomableEditorController::getAbsoluteScalingFactorForZoomIndex(float zoomIndex) {
    const int index = zoomIndexOf(zoomIndex);
    return index >= 0 ? static_cast<double>(kZoomFactors[static_cast<std::size_t>(index)]) : 1.0;
}

double ZoomableEditorController::getRelativeScalingFactorBetweenZoomIndexes(float fromIndex, float toIndex) {
    return getAbsoluteScalingFactorForZoomIndex(toIndex) / getAbsoluteScalingFactorForZoomIndex(fromIndex);
}

// ---------------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------------

ZoomableEditorController::ZoomableEditorController(
    PresetManager& presetManagerIn, EditorToPluginCoreInterface& coreIn, AppearanceManager& appearanceManager,
    Platform::Logger& logger, AppearanceController& appearanceControllerIn,
    PreferencesRegistry& preferencesIn, ZoomableEditorConfiguration& configurationIn, float* sharedBufferIn)
    : core(coreIn), presetManager(presetManagerIn), toolBarListener(*this),
      toolBar(presetManagerIn, coreIn, toolBarListener, appearanceManager, logger),
      configuration(configurationIn), appearanceController(appearanceControllerIn),
      preferences(preferencesIn), sharedBuffer(sharedBufferIn),
      referenceWidth(configurationIn.getReferenceWidth()),
      referenceHeight(configurationIn.getReferenceHeight()) {
    vstguiEditor = std::make_unique<VstguiEditor>(core);
    updateDimensions(zoomIndexOf(preferences.loadSkinSizeIndex()));
    CFontRegistry::registerFont(configuration.getFontName(), configuration.getFontFilePath());
    fontFactory = std::make_unique<ScaledFontFactory>(configuration.getFontName(), kNormalFace);
}

ZoomableEditorController::~ZoomableEditorController() {
    close();
}

void ZoomableEditorController::updateDimensions(int zoomIndex) {
    const double factor = getAbsoluteScalingFactorForZoomIndex(static_cast<float>(zoomIndex));
    width.store(factor * referenceWidth, std::memory_order_relaxed);
    height.store(factor * referenceHeight, std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------------------------------
// EditorCore
// ---------------------------------------------------------------------------------------------------

bool ZoomableEditorController::open(void* parentWindow) {
    if (view) close();
    appearanceController.reload();
    const int zoomIndex = zoomIndexOf(preferences.loadSkinSizeIndex());
    const double factor = getAbsoluteScalingFactorForZoomIndex(static_cast<float>(zoomIndex));
    updateDimensions(zoomIndex);
    fontFactory->setVerticalScaleFactor(static_cast<float>(factor));

    view = std::make_unique<ZoomableEditorView>(toolBar);
    contentView = configuration.getContentView(*this, appearanceController, preferences, fontFactory.get(),
                                               core, sharedBuffer);
    // Whatever was posted while closed is older than the values pushed below.
    mailbox.clear();
    if (!view->open(parentWindow, getExactWidth(), getExactHeight(), vstguiEditor.get(), contentView,
                    platformType)) {
        contentView->close(); // before its views go with the frame
        view.reset();
        configuration.releaseContentView(contentView);
        contentView = nullptr;
        return false;
    }
    toolBar.CreateToolBarView(view->getFrame(), static_cast<float>(factor), fontFactory.get(),
                              configuration.getToolBarOptions());
    toolBar.setInitialSelections(zoomButtonStep(preferences.loadSkinSizeIndex()));
    if (Program* program = presetManager.getCurrentProgram())
        for (std::size_t i = 0; i < program->getNumParameters(); ++i)
            contentView->refreshParameter(static_cast<int>(i), program->getParameterValue(i));
    return true;
}

void ZoomableEditorController::close() {
    if (contentView != nullptr) contentView->close();
    if (view) view->close();
    view.reset();
    if (contentView != nullptr) configuration.releaseContentView(contentView);
    contentView = nullptr;
}

void ZoomableEditorController::idle() {
    if (!view) return;
    deliverPosted();
    view->idle();
    if (contentView != nullptr) contentView->idle();
}

// Values and program changes posted from any thread reach the panel here, on the UI thread.
void ZoomableEditorController::deliverPosted() {
    if (contentView == nullptr) return;
    mailbox.takeParameters([this](int index, float value) { contentView->refreshParameter(index, value); });
    unsigned long category = 0;
    unsigned long program = 0;
    if (mailbox.takeProgram(category, program)) toolBar.programChanged(category, program);
    int what = 0;
    int value = 0;
    if (mailbox.takeDisplayInt(what, value)) contentView->setDisplayParameterInt(what, value);
}

void ZoomableEditorController::refreshParameter(int index, float value) {
    mailbox.postParameter(index, value);
}

void ZoomableEditorController::programChanged(unsigned long categoryIndex, unsigned long programIndex) {
    mailbox.postProgram(categoryIndex, programIndex);
}

void ZoomableEditorController::setDisplayParameterInt(int what, int value) {
    mailbox.postDisplayInt(what, value);
}

void ZoomableEditorController::displayStaticMessage(const char* message, const char* title) {
    if (view) view->displayStaticMessage(message, title);
}

// The window's whole pixels (the one rounding rule the frame's window follows too).
int ZoomableEditorController::getWidth() {
    return wholePixels(getExactWidth());
}

int ZoomableEditorController::getHeight() {
    return wholePixels(getExactHeight());
}

// ---------------------------------------------------------------------------------------------------
// Zoom
// ---------------------------------------------------------------------------------------------------

void ZoomableEditorController::handleZoom(float oldIndex, float newIndex) {
    updateDimensions(zoomIndexOf(newIndex));
    fontFactory->setVerticalScaleFactor(static_cast<float>(getAbsoluteScalingFactorForZoomIndex(newIndex)));
    const double relative = getRelativeScalingFactorBetweenZoomIndexes(oldIndex, newIndex);
    if (!view) return;
    const CRect newRect = view->handleZoom(getExactWidth(), getExactHeight(), relative);
    if (contentView != nullptr) contentView->handleZoom(newRect);
}

void ZoomableEditorController::TBL::setColours(int themeIndex) {
    // An index outside the theme list (a negative one too) selects the default theme.
    controller.appearanceController.selectAppearance(static_cast<std::size_t>(themeIndex));
    if (controller.contentView != nullptr) controller.contentView->setColours();
}

void ZoomableEditorController::TBL::handleZoom(float zoomIndex) {
    const float oldIndex = controller.preferences.loadSkinSizeIndex();
    controller.preferences.saveSkinSizeIndex(zoomIndex);
    controller.handleZoom(oldIndex, zoomIndex);
}

void ZoomableEditorController::TBL::requestApppearanceReload() {
    controller.appearanceController.reload();
}

// ---------------------------------------------------------------------------------------------------
// For the content view
// ---------------------------------------------------------------------------------------------------

void ZoomableEditorController::checkIfPresetBecameDirty() {
    toolBar.checkIfPresetBecameDirty();
}

Program* ZoomableEditorController::getCurrentProgram() {
    return presetManager.getCurrentProgram();
}
