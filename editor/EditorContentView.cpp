#include "EditorContentView.h"

#include "AppearanceController.h"
#include "CCalvaneAmpModPassiveDisplay.h"
#include "CControl.h"
#include "CFrame.h"
#include "CMovieButton.h"
#include "COffscreenContext.h"
#include "CTextEdit.h"
#include "EditorConfiguration.h"
#include "EditorToPluginCoreInterface.h"
#include "GlyBackgroundBitmap.h"
#include "MeteringData.h"
#include "ScaledBitmap.h"
#include "ScaledFontFactory.h"
#include "ZoomableEditorController.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

// Index: construction · open, close, idle · painting and zoom · value changes · derived displays and
// enabling · clear button

namespace {

constexpr const char* kClearButtonImage = "Docs+PNGs/clearkick.png";
constexpr double kClearButtonImageFactor = 2410.0; // ÷ frame height
constexpr CColor kTimeEntryBackground{1, 1, 1, 98};
constexpr float kMaxDelayMs = static_cast<float>(EchoParameters::kLongestFreeTimeSeconds * 1000.0);

constexpr bool isParameter(int index) {
    return index >= 0 && index < static_cast<int>(EditorContentView::kNumParameters);
}

} // namespace

EditorContentView::EditorContentView(ZoomableEditorController& controllerIn,
                                     EditorToPluginCoreInterface& coreIn,
                                     AppearanceController& appearanceControllerIn,
                                     MeteringData& meteringDataIn, PreferencesRegistry& preferencesIn,
                                     ScaledFontFactory* fontFactoryIn, float* sharedBufferIn,
                                     const std::string& versionIn)
    : controller(controllerIn), core(coreIn), appearanceController(appearanceControllerIn),
      meteringData(meteringDataIn), preferences(preferencesIn), fontFactory(fontFactoryIn),
      sharedBuffer(sharedBufferIn), version(versionIn) {}

EditorContentView::~EditorContentView() {
    close();
}

CControl* EditorContentView::getControl(int index) const {
    return isParameter(index) ? controls[static_cast<std::size_t>(index)] : nullptr;
}

float EditorContentView::value(int index) const {
    if (!isParameter(index)) return 0.0f;
    const auto i = static_cast<std::size_t>(index);
    return controls[i] != nullptr ? controls[i]->getValue() : shownValues[i];
}

// ---------------------------------------------------------------------------------------------------
// Open, close, idle
// ---------------------------------------------------------------------------------------------------

bool EditorContentView::open(double /*width*/, double /*height*/, CFrame* frameIn) {
    if (frameIn == nullptr) return false;
    frame = frameIn;
    paintBackground();
    createControls();
    createTimeEntryFields();
    createModulationDisplays();
    createLevelMeters();
    createClearButton();
    createAnimatedHint();
    applyDefaultValues();
    return true;
}

void EditorContentView::close() {
    if (frame == nullptr) return;
    if (clearButton != nullptr && clearButton->getValue() >= 0.5f) releaseClearButton();
    frame = nullptr;
    timeEntryFields = {};
    depthDisplays = {};
    envelopeDisplays = {};
    clearButton = nullptr;
    lineKilled = {};
}

void EditorContentView::idle() {
    if (frame == nullptr) return;
    updateLevelMeters();
    releaseStuckClearButton();
    animateHint();
}

// The panel's controls and their own look come with the controls: the control table of the layout in
// creation order 2, 15, 8, 21, 5, 35, 6, 7, 9, 10, 11, 18, 19, 36, 20, 22, 23, 24, 0, 1, 13, 26, 32, 14,
// 27, 12, 25, 3, 16, 4, 17, 37, 38, 29, 30, 28, 33, 34, 31, each added to the frame and entered in
// `controls` under its parameter index.
void EditorContentView::createControls() {}

// The two stereo peak meters (beside the feedback knobs) come with the controls.
void EditorContentView::createLevelMeters() {}

// The animated hint (tag 19007) beside "sync 1" comes with the controls.
void EditorContentView::createAnimatedHint() {}

// Meters take the newest level pair (MeteringData::pollLevels) once they exist.
void EditorContentView::updateLevelMeters() {}

// The hint's blink comes with the hint.
void EditorContentView::animateHint() {}

bool EditorContentView::addToFrame(CView* view) {
    if (frame->addView(view)) return true;
    view->forget();
    return false;
}

void EditorContentView::createTimeEntryFields() {
    const std::int32_t tags[2] = {kTimeEntryTag1, kTimeEntryTag2};
    for (std::size_t line = 0; line < 2; ++line) {
        auto* field =
            new CTextEdit(timeEntryRects[line], this, tags[line], "", nullptr, CParamDisplay::kNoFrame);
        if (fontFactory != nullptr) field->setFont(*fontFactory->getScaledSmallFont());
        field->setBackColor(kTimeEntryBackground);
        // A synced line's field has no background: its text must read on the panel in every theme.
        field->setFontColor(appearanceController.getColourById(AppearanceController::labelFontRGB));
        field->setHoriAlign(kCenterText);
        field->setStringToValueFunction([](const char* text, float& result, CTextEdit*) {
            result = timeEntryToValue(text);
            return true;
        });
        timeEntryFields[line] = addToFrame(field) ? field : nullptr;
    }
}

void EditorContentView::createModulationDisplays() {
    const CColor colour = appearanceController.getColourById(AppearanceController::labelFontRGB);
    for (std::size_t line = 0; line < 2; ++line) {
        auto* depth = new CCalvaneAmpModPassiveDisplay(modulationDisplayRects[line],
                                                       CCalvaneAmpModPassiveDisplay::kDepth);
        depth->setColour(colour);
        depthDisplays[line] = addToFrame(depth) ? depth : nullptr;
    }
    const double rise =
        PanelLayout::kEnvelopeDisplayRise * (frame->getHeight() / PanelLayout::kReferenceHeight);
    for (std::size_t line = 0; line < 2; ++line) {
        modulationDisplayRects[line].offset(0.0, -rise);
        auto* envelope = new CCalvaneAmpModPassiveDisplay(modulationDisplayRects[line],
                                                          CCalvaneAmpModPassiveDisplay::kEnvelope);
        envelope->setColour(colour);
        envelopeDisplays[line] = addToFrame(envelope) ? envelope : nullptr;
    }
}

SharedPointer<CBitmap> EditorContentView::loadClearButtonImage(double frameHeight) const {
    return createScaledBitmap(kClearButtonImage, kClearButtonImageFactor / frameHeight, false);
}

void EditorContentView::createClearButton() {
    SharedPointer<CBitmap> image = loadClearButtonImage(frame->getHeight());
    if (!image) return;
    auto* button = new CMovieButton(clearButtonRect, this, kClearButtonTag, image->getHeight() / 2.0, image,
                                    CPoint(0, 0));
    clearButton = addToFrame(button) ? button : nullptr;
}

void EditorContentView::applyDefaultValues() {
    for (std::size_t i = 0; i < kNumParameters; ++i)
        if (controls[i] != nullptr)
            controls[i]->setDefaultValue(core.requestDefaultValue(static_cast<int>(i)));
}

// ---------------------------------------------------------------------------------------------------
// Painting and zoom
// ---------------------------------------------------------------------------------------------------

void EditorContentView::paintBackground() {
    const CRect frameRect(0, 0, frame->getWidth(), frame->getHeight());
    SharedPointer<COffscreenContext> context =
        COffscreenContext::create(frame, frameRect.right, frameRect.bottom);
    if (!context) return;
    context->beginDraw();
    auto painter = owned(new GlyBackgroundBitmap(appearanceController, EditorConfiguration::kFontName,
                                                 frameRect.right, frameRect.bottom, version));
    painter->draw(context.get(), frameRect);

    const auto& painted = painter->getControlRects();
    for (std::size_t i = 0; i < kNumParameters; ++i)
        if (painted[i].getWidth() > 0.0) layoutRects[i] = painted[i];
    toolBarRects = painter->getToolBarRects();
    timeEntryRects = painter->getTimeEntryRects();
    modulationDisplayRects = painter->getModulationDisplayRects();
    clearButtonRect = painter->getClearButtonRect();

    context->endDraw();
    frame->setBackground(context->getBitmap());
    painter.reset();
    context.reset();

    // Tells the host the size again (through the core) and lets the frame's children follow it.
    if (VSTGUIEditorInterface* editor = frame->getEditor()) editor->beforeSizeChange(frameRect, frameRect);
    frame->parentSizeChanged();
}

void EditorContentView::handleZoom(const CRect& newRect) {
    if (frame == nullptr) return;
    paintBackground();
    // Meters drop their peak hold here once they exist.
    SharedPointer<CBitmap> image = loadClearButtonImage(newRect.getHeight());
    if (clearButton != nullptr && image) {
        clearButton->setBackground(image);
        clearButton->setHeightOfOneImage(image->getHeight() / 2.0);
        clearButton->invalid();
    }
    // The hint's example picture is reloaded for the new width once the hint exists.

    // The fields keep their text size in step with the panel; a copied font would stay at the old size.
    if (fontFactory != nullptr)
        for (CTextEdit* field : timeEntryFields)
            if (field != nullptr) field->setFont(*fontFactory->getScaledSmallFont());
}

void EditorContentView::setColours() {
    if (frame == nullptr) return;
    frame->invalid();
    paintBackground();
    for (CTextEdit* field : timeEntryFields)
        if (field != nullptr)
            field->setFontColor(appearanceController.getColourById(AppearanceController::labelFontRGB));
    if (std::all_of(depthDisplays.begin(), depthDisplays.end(), [](auto* d) { return d != nullptr; }) &&
        std::all_of(envelopeDisplays.begin(), envelopeDisplays.end(), [](auto* d) { return d != nullptr; })) {
        const CColor colour = appearanceController.getColourById(AppearanceController::labelFontRGB);
        for (auto* display : {depthDisplays[0], depthDisplays[1], envelopeDisplays[0], envelopeDisplays[1]}) {
            display->setColour(colour);
            display->setDirty();
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Value changes
// ---------------------------------------------------------------------------------------------------

float EditorContentView::timeEntryToValue(const char* text) {
    if (text == nullptr) return 0.0f;
    const char* begin = text;
    const char* end = text + std::strlen(text);
    while (begin < end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    if (begin < end && *begin == '+') ++begin;
    double milliseconds = 0.0;
    const auto [stop, error] = std::from_chars(begin, end, milliseconds);
    if (error != std::errc() || stop == begin || std::isnan(milliseconds)) return 0.0f;
    return std::clamp(static_cast<float>(milliseconds), 0.0f, kMaxDelayMs) / kMaxDelayMs;
}

void EditorContentView::refreshParameter(int index, float newValue) {
    if (!isParameter(index) || frame == nullptr) return;
    const auto i = static_cast<std::size_t>(index);
    shownValues[i] = newValue;
    if (controls[i] != nullptr) {
        controls[i]->setValue(newValue);
        controls[i]->setDirty();
    }
    displayRefresh(index);
}

void EditorContentView::setDisplayParameterInt(int /*what*/, int /*value*/) {}

void EditorContentView::send(int index, float newValue) {
    core.paramValueChanged(static_cast<unsigned long>(index), newValue);
    refreshParameter(index, newValue);
}

void EditorContentView::valueChanged(CControl* control) {
    if (control == nullptr) return;
    const std::int32_t tag = control->getTag();
    const float v = control->getValue();
    if (isParameter(tag)) {
        shownValues[static_cast<std::size_t>(tag)] = v;
        core.paramValueChanged(static_cast<unsigned long>(tag), v);
        // Link switches are read at the moment of the edit; switching one on copies nothing.
        if (EchoParameters::isOn(value(kLinkFeeds))) {
            if (tag == kFeed2) send(kFeed1, v);
            if (tag == kFeed1) send(kFeed2, v);
        }
        if (EchoParameters::isOn(value(kLinkLevels))) {
            if (tag == kLevel1) send(kLevel2, v);
            if (tag == kLevel2) send(kLevel1, v);
            if (tag == kPan1) send(kPan2, 1.0f - v);
            if (tag == kPan2) send(kPan1, 1.0f - v);
        }
        if (EchoParameters::isOn(value(kLinkFilters))) {
            if (tag == kLowPass1) send(kLowPass2, v);
            if (tag == kLowPass2) send(kLowPass1, v);
            if (tag == kHighPass1) send(kHighPass2, v);
            if (tag == kHighPass2) send(kHighPass1, v);
        }
        displayRefresh(tag);
        if (tag == kTriplets1) displayRefresh(kTime1);
        if (tag == kTriplets2) displayRefresh(kTime2);
    } else if (tag == kTimeEntryTag1) {
        if (!(value(kSync1) > 0.0f)) send(kTime1, v);
    } else if (tag == kTimeEntryTag2) {
        if (!(value(kSync2) > 0.0f)) send(kTime2, v);
    } else if (tag == kClearButtonTag) {
        if (v >= 0.5f)
            pressClearButton();
        else
            releaseClearButton();
    }
    controller.checkIfPresetBecameDirty();
}

// ---------------------------------------------------------------------------------------------------
// Derived displays and enabling
// ---------------------------------------------------------------------------------------------------

void EditorContentView::displayRefresh(int index) {
    derivedDisplays(index);
    if (index == kSync2) derivedDisplays(kTime2);
    if (index == kSync1) derivedDisplays(kTime1);
    // A synced line takes no typed time: its field is neither clickable nor filled.
    for (std::size_t line = 0; line < 2; ++line) {
        CTextEdit* field = timeEntryFields[line];
        if (field == nullptr) continue;
        const bool synced = value(line == 0 ? kSync1 : kSync2) > 0.0f;
        field->setMouseEnabled(!synced);
        field->setTransparency(synced);
    }
    applyEnablingRules(index);
}

void EditorContentView::derivedDisplays(int index) {
    char text[kTextLength] = {};
    core.requestForFormattedParameterString(index, text, kTextLength);
    valueTexts[static_cast<std::size_t>(index)] = text;
    showKnobText(index, text);

    auto division = [this](int divIndex) {
        return static_cast<float>(EchoParameters::stepOf(divIndex, value(divIndex)));
    };
    if (index == kTime1 || index == kSync1) {
        if (timeEntryFields[0] != nullptr) timeEntryFields[0]->setText(valueTexts[kTime1]);
        setTripletsVisible(kTriplets1, EchoParameters::isOn(value(kSync1)));
    } else if (index == kTime2 || index == kSync2) {
        if (timeEntryFields[1] != nullptr) timeEntryFields[1]->setText(valueTexts[kTime2]);
        setTripletsVisible(kTriplets2, EchoParameters::isOn(value(kSync2)));
    } else if (index == kDepth1 || index == kDiv1) {
        updateModulationDisplay(depthDisplays[0], value(kDepth1), division(kDiv1));
    } else if (index == kDepth2 || index == kDiv2) {
        updateModulationDisplay(depthDisplays[1], value(kDepth2), division(kDiv2));
    }
    if (index == kDiv1 || index == kEnvTime1)
        updateModulationDisplay(envelopeDisplays[0], value(kEnvTime1), division(kDiv1));
    if (index == kDiv2 || index == kEnvTime2)
        updateModulationDisplay(envelopeDisplays[1], value(kEnvTime2), division(kDiv2));
}

void EditorContentView::updateModulationDisplay(CCalvaneAmpModPassiveDisplay* display, float x,
                                                float division) {
    if (display == nullptr) return;
    display->setValue(x);
    display->setOffset(static_cast<float>(static_cast<double>(x) * 0.9 - 0.45));
    display->setPeriod(1.0f / division);
    display->setDirty();
}

void EditorContentView::applyEnablingRules(int index) {
    // A line shifts pitch unless its pitch text shows "0.0".
    auto shiftsPitch = [this](int pitch) { return EchoParameters::plainValue(pitch, value(pitch)) != 0.0f; };
    // "div" only while its line modulates: depth not zero or the envelope away from its centre.
    auto modulates = [this](int depth, int envelope) {
        return !EchoParameters::isDepthZero(value(depth)) || !EchoParameters::isBendCentred(value(envelope));
    };
    auto lineSwitched = [&](int on, std::initializer_list<int> parts, int div, int depth, int envelope,
                            int sync, int phase, int rate, int pitch) {
        const bool active = EchoParameters::isOn(value(on));
        for (int part : parts)
            activate(part, active);
        if (active) activate(div, modulates(depth, envelope));
        activate(sync, active);
        activate(phase, active);
        activate(rate, active && shiftsPitch(pitch));
    };
    switch (index) {
    case kLine1On:
        lineSwitched(kLine1On, {kTime1, kFeed1, kLowPass1, kHighPass1, kPitch1, kEnvTime1, kDepth1, kDiv1},
                     kDiv1, kDepth1, kEnvTime1, kSync1, kPhase1, kRate1, kPitch1);
        break;
    case kLine2On:
        lineSwitched(kLine2On, {kTime2, kFeed2, kLowPass2, kHighPass2, kPitch2, kEnvTime2, kDepth2, kDiv2},
                     kDiv2, kDepth2, kEnvTime2, kSync2, kPhase2, kRate2, kPitch2);
        break;
    case kDepth1:
    case kEnvTime1:
        activate(kDiv1, modulates(kDepth1, kEnvTime1));
        break;
    case kDepth2:
    case kEnvTime2:
        activate(kDiv2, modulates(kDepth2, kEnvTime2));
        break;
    case kPitch1:
        activate(kRate1, shiftsPitch(kPitch1)); // "rate" only while the line shifts pitch
        break;
    case kPitch2:
        activate(kRate2, shiftsPitch(kPitch2));
        break;
    case kLinkFeeds:
        activate(kFeed2, !EchoParameters::isOn(value(kLinkFeeds))); // linked feeds: line 2's follows line 1's
        break;
    case kLinkLevels:
        activate(kLevel2, !EchoParameters::isOn(value(kLinkLevels)));
        break;
    default:
        break;
    }
}

// The panel's controls grey themselves out (setActive) once they exist.
void EditorContentView::activate(int /*index*/, bool /*active*/) {}

void EditorContentView::setTripletsVisible(int index, bool visible) {
    if (CControl* triplets = getControl(index)) triplets->setVisible(visible);
}

// The knobs show their value text (setString32) once they exist.
void EditorContentView::showKnobText(int /*index*/, const char* /*text*/) {}

// ---------------------------------------------------------------------------------------------------
// Clear button
// ---------------------------------------------------------------------------------------------------

// While held, every line that is on is switched off; releasing switches those lines on again.
void EditorContentView::pressClearButton() {
    for (std::size_t line = 0; line < 2; ++line) {
        const int lineSwitch = line == 0 ? kLine1On : kLine2On;
        if (!EchoParameters::isOn(value(lineSwitch))) continue;
        if (CControl* control = getControl(lineSwitch)) {
            activate(lineSwitch, false);
            control->setMouseEnabled(false);
        }
        lineKilled[line] = true;
        refreshParameter(lineSwitch, 0.0f);
        core.paramValueChanged(static_cast<unsigned long>(lineSwitch), 0.0f);
    }
}

void EditorContentView::releaseClearButton() {
    for (std::size_t line = 0; line < 2; ++line) {
        if (!lineKilled[line]) continue;
        const int lineSwitch = line == 0 ? kLine1On : kLine2On;
        if (CControl* control = getControl(lineSwitch)) {
            activate(lineSwitch, true);
            control->setMouseEnabled(true);
        }
        lineKilled[line] = false;
        refreshParameter(lineSwitch, 1.0f);
        core.paramValueChanged(static_cast<unsigned long>(lineSwitch), 1.0f);
    }
}

// The button is momentary but the toolkit's movie button toggles: once the pointer has left it with the
// left button up, it counts as released.
void EditorContentView::releaseStuckClearButton() {
    if (clearButton == nullptr || clearButton->getValue() < 0.5f) return;
    if (frame->getCurrentMouseButtons().getButtonState() == kLButton) return;
    CPoint where;
    if (!frame->getCurrentMouseLocation(where)) return;
    if (clearButton->getViewSize().pointInside(where)) return;
    clearButton->setValue(0.0f);
    clearButton->setDirty();
    clearButton->valueChanged();
}
