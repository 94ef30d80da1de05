#include "EditorContentView.h"

#include "AppearanceController.h"
#include "CCalvaneAmpModPassiveDisplay.h"
#include "CControl.h"
#include "CDisplayBitmap.h"
#include "CFrame.h"
#include "CGain2OnOff.h"
#include "CKnobFlatLumen.h"
#include "CMovieButton.h"
#include "CMultiSwitch.h"
#include "COffscreenContext.h"
#include "CSimpleOnOff.h"
#include "CSliderNano.h"
#include "CStereoPeaksView.h"
#include "CTextEdit.h"
#include "EditorConfiguration.h"
#include "EditorToPluginCoreInterface.h"
#include "GlyBackgroundBitmap.h"
#include "MeteringData.h"
#include "ScaledBitmap.h"
#include "ScaledFontFactory.h"
#include "ZoomableEditorController.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

// Index: construction · open, close, idle · painting and zoom · value changes · derived displays and
// enabling · clear button

namespace {

constexpr const char* kClearButtonImage = "Docs+PNGs/clearkick.png";
constexpr const char* kHintIconImage = "Docs+PNGs/callMouse_128.png";
constexpr double kHintIconFactor = 4400.0; // ÷ frame width
constexpr const char* kHintExampleImage = "Docs+PNGs/divs_examples_128.png";
constexpr double kHintExampleFactor = 1600.0;      // ÷ frame width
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
    meters = {};
    hint = nullptr;
    // The frame frees the controls with its views: v(k) falls back on the last shown values.
    for (std::size_t i = 0; i < kNumParameters; ++i)
        if (controls[i] != nullptr) shownValues[i] = controls[i]->getValue();
    controls = {};
    lineKilled = {};
}

void EditorContentView::idle() {
    if (frame == nullptr) return;
    updateLevelMeters();
    releaseStuckClearButton();
    animateHint();
}

namespace {

// The parameter controls in their creation order.
constexpr std::array<int, EditorContentView::kNumParameters> kCreationOrder{
    2,  15, 8,  21, 5,  35, 6,  7, 9,  10, 11, 18, 19, 36, 20, 22, 23, 24, 0, 1,
    13, 26, 32, 14, 27, 12, 25, 3, 16, 4,  17, 37, 38, 29, 30, 28, 33, 34, 31};

// What each parameter is on the panel: its control class and settings.
enum class Kind {
    kKnob,
    kCentreKnob,
    kSteppedKnob,
    kHighPassKnob,
    kSlider,
    kMixSlider,
    kCrossfeed,
    kOnOff,
    kLineSwitch,
    kLinkSwitch,
    kTripletsSwitch,
    kThreeState
};

constexpr std::array<Kind, EditorContentView::kNumParameters> kKinds{
    Kind::kSlider,      Kind::kMixSlider,      Kind::kKnob,          Kind::kOnOff,        // 0..3
    Kind::kLineSwitch,  Kind::kKnob,           Kind::kKnob,          Kind::kSteppedKnob,  // 4..7
    Kind::kKnob,        Kind::kKnob,           Kind::kHighPassKnob,  Kind::kCentreKnob,   // 8..11
    Kind::kOnOff,       Kind::kSlider,         Kind::kCentreKnob,    Kind::kKnob,         // 12..15
    Kind::kOnOff,       Kind::kLineSwitch,     Kind::kKnob,          Kind::kKnob,         // 16..19
    Kind::kSteppedKnob, Kind::kKnob,           Kind::kKnob,          Kind::kHighPassKnob, // 20..23
    Kind::kCentreKnob,  Kind::kOnOff,          Kind::kSlider,        Kind::kCentreKnob,   // 24..27
    Kind::kLinkSwitch,  Kind::kLinkSwitch,     Kind::kLinkSwitch,    Kind::kCrossfeed,    // 28..31
    Kind::kSlider,      Kind::kThreeState,     Kind::kThreeState,    Kind::kCentreKnob,   // 32..35
    Kind::kCentreKnob,  Kind::kTripletsSwitch, Kind::kTripletsSwitch};                    // 36..38

constexpr bool isKnob(Kind kind) {
    return kind == Kind::kKnob || kind == Kind::kCentreKnob || kind == Kind::kSteppedKnob ||
           kind == Kind::kHighPassKnob;
}

// The knob sizes the faces were drawn for: a 52-wide knob gets 1 more on every side, a 41-wide one 3.
CRect widenedKnobRect(CRect rect) {
    if (rect.getWidth() == 52.0)
        rect.extend(1.0, 1.0);
    else if (rect.getWidth() == 41.0)
        rect.extend(3.0, 3.0);
    return rect;
}

} // namespace

void EditorContentView::createControls() {
    for (int index : kCreationOrder) {
        const auto i = static_cast<std::size_t>(index);
        const Kind kind = kKinds[i];
        controls[i] = nullptr;
        if ((isKnob(kind) || kind == Kind::kOnOff) && !(layoutRects[i].getWidth() > 0.0)) continue;
        CControl* control = nullptr;
        if (isKnob(kind)) {
            layoutRects[i] = widenedKnobRect(layoutRects[i]);
            const int steps = kind == Kind::kCentreKnob    ? -1
                              : kind == Kind::kSteppedKnob ? EchoParameters::row(index).steps
                                                           : 1;
            auto* knob =
                new CKnobFlatLumen(layoutRects[i], this, index, appearanceController.configKnob, steps);
            if (kind == Kind::kHighPassKnob) knob->DoCurve(true, true);
            control = knob;
        } else if (kind == Kind::kSlider || kind == Kind::kMixSlider || kind == Kind::kCrossfeed) {
            auto* slider = new CSliderNano(layoutRects[i], this, index, appearanceController.configSlider,
                                           kind == Kind::kCrossfeed ? 9 : 66);
            slider->setGradient(false);
            slider->setCentreReferenced(kind == Kind::kMixSlider);
            slider->setDirty();
            control = slider;
        } else if (kind == Kind::kOnOff) {
            control = new CSimpleOnOff(layoutRects[i], this, index, appearanceController.configSwitchB);
        } else if (kind == Kind::kThreeState) {
            control = new CGain2OnOff(layoutRects[i], this, index, appearanceController.configSwitchB);
        } else {
            auto* multi = new CMultiSwitch(layoutRects[i], this, index, 1, fontFactory,
                                           appearanceController.configSwitchA);
            const char* label = kind == Kind::kLinkSwitch ? "æ" // not drawn: the icon stands in its place
                                : kind == Kind::kTripletsSwitch ? "24"
                                : index == kLine1On             ? "delay 1"
                                                                : "delay 2";
            multi->setLabels(std::vector<std::string>{label});
            multi->setSwitchBkground(true);
            if (kind == Kind::kLinkSwitch) {
                multi->linkIcon = true;
                multi->setBkgdAlpha(128);
            }
            control = multi;
        }
        controls[i] = addToFrame(control) ? control : nullptr;
    }
}

void EditorContentView::createLevelMeters() {
    const double sx = frame->getWidth() / PanelLayout::kReferenceWidth;
    const double sy = frame->getHeight() / PanelLayout::kReferenceHeight;
    CRect rect(0, 0, PanelLayout::kMeterWidth * sx, PanelLayout::kMeterHeight * sy);
    rect.offset(layoutRects[13].left - PanelLayout::kMeterLeftOfLevel1 * sx,
                layoutRects[8].top + PanelLayout::kMeterBelowFeed1 * sy);
    for (std::size_t line = 0; line < 2; ++line) {
        auto* meter = new CStereoPeaksView(rect, appearanceController.configGraphView, true, kCenterText);
        meter->setSwitchBkground(true);
        meters[line] = addToFrame(meter) ? meter : nullptr;
        rect.offset(0.0, PanelLayout::kMeterSpacing * sy);
    }
}

SharedPointer<CBitmap> EditorContentView::loadHintExample(double frameWidth) const {
    return createScaledBitmap(kHintExampleImage, kHintExampleFactor / frameWidth, false);
}

// Beside "sync 1": a mouse icon that opens examples of the divisions.
void EditorContentView::createAnimatedHint() {
    SharedPointer<CBitmap> icon =
        createScaledBitmap(kHintIconImage, kHintIconFactor / frame->getWidth(), false);
    SharedPointer<CBitmap> example = loadHintExample(frame->getWidth());
    if (!icon || !example) return;
    const double sx = frame->getWidth() / PanelLayout::kReferenceWidth;
    CRect rect = layoutRects[kSync1];
    rect.inset(2.0, 2.0);
    rect.offset(-PanelLayout::kHintLeftOfSync1 * sx, 0.0);
    auto* view = new CDisplayBitmap(rect, this, kHintTag, icon, example);
    hint = addToFrame(view) ? view : nullptr;
}

// Meter 1 shows line 1's level in both bars, meter 2 line 2's.
void EditorContentView::updateLevelMeters() {
    if (meters[0] == nullptr || meters[1] == nullptr) return;
    float left = 0.0f;
    float right = 0.0f;
    if (!meteringData.pollLevels(left, right)) return;
    meters[0]->setValues(left, left);
    meters[1]->setValues(right, right);
}

void EditorContentView::animateHint() {
    if (hint == nullptr) return;
    hint->blinkAlpha -= 0.01f;
    if (hint->blinkAlpha <= 0.0f) hint->blinkAlpha = 1.0f;
    // The closed icon does not blink: repainting it (a large image drawn small) 30 times a second would
    // be a third of an idle editor's cost for an unchanged picture.
    if (hint->isOpen()) hint->setDirty();
}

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
    for (CStereoPeaksView* meter : meters)
        if (meter != nullptr) meter->resetPeak();
    SharedPointer<CBitmap> image = loadClearButtonImage(newRect.getHeight());
    if (clearButton != nullptr && image) {
        clearButton->setBackground(image);
        clearButton->setHeightOfOneImage(image->getHeight() / 2.0);
        clearButton->invalid();
    }
    if (hint != nullptr) {
        SharedPointer<CBitmap> example = loadHintExample(newRect.getWidth());
        hint->doResize(example.get());
    }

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
    // A control of a line that is off stays grey whatever else changes (the values arrive in any order,
    // at open in index order: the line switch first, its depth, pitch and link after it).
    const bool line1On = EchoParameters::isOn(value(kLine1On));
    const bool line2On = EchoParameters::isOn(value(kLine2On));
    const bool feedsLinked = EchoParameters::isOn(value(kLinkFeeds));
    switch (index) {
    case kLine1On:
        lineSwitched(kLine1On, {kTime1, kFeed1, kLowPass1, kHighPass1, kPitch1, kEnvTime1, kDepth1, kDiv1},
                     kDiv1, kDepth1, kEnvTime1, kSync1, kPhase1, kRate1, kPitch1);
        break;
    case kLine2On:
        lineSwitched(kLine2On, {kTime2, kFeed2, kLowPass2, kHighPass2, kPitch2, kEnvTime2, kDepth2, kDiv2},
                     kDiv2, kDepth2, kEnvTime2, kSync2, kPhase2, kRate2, kPitch2);
        activate(kFeed2, line2On && !feedsLinked);
        break;
    case kDepth1:
    case kEnvTime1:
        activate(kDiv1, line1On && modulates(kDepth1, kEnvTime1));
        break;
    case kDepth2:
    case kEnvTime2:
        activate(kDiv2, line2On && modulates(kDepth2, kEnvTime2));
        break;
    case kPitch1:
        activate(kRate1, line1On && shiftsPitch(kPitch1)); // "rate" only while the line shifts pitch
        break;
    case kPitch2:
        activate(kRate2, line2On && shiftsPitch(kPitch2));
        break;
    case kLinkFeeds:
        activate(kFeed2, line2On && !feedsLinked); // linked feeds: line 2's follows line 1's
        break;
    case kLinkLevels:
        activate(kLevel2, !EchoParameters::isOn(value(kLinkLevels)));
        break;
    default:
        break;
    }
}

void EditorContentView::activate(int index, bool active) {
    CControl* control = getControl(index);
    if (auto* knob = dynamic_cast<CKnobFlatSwitch*>(control))
        knob->setActive(active);
    else if (auto* slider = dynamic_cast<CSliderNano*>(control))
        slider->setActive(active);
    else if (auto* onOff = dynamic_cast<CSimpleOnOff*>(control))
        onOff->setActive(active);
    else if (auto* multi = dynamic_cast<CMultiSwitch*>(control))
        multi->setActive(active);
    else if (auto* threeState = dynamic_cast<CGain2OnOff*>(control))
        threeState->setActive(active);
}

void EditorContentView::setTripletsVisible(int index, bool visible) {
    if (CControl* triplets = getControl(index)) triplets->setVisible(visible);
}

void EditorContentView::showKnobText(int index, const char* text) {
    CControl* control = getControl(index);
    if (control != nullptr && control->isTypeOf("CKnobFlatLumen"))
        static_cast<CKnobFlatLumen*>(control)->setString32(text);
}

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
