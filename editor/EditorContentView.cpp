/*
 * Builds and runs the panel of a two-line delay: it paints the background, lays views over the
 * painted rectangles and keeps them in step with the core's parameter values. Painting comes
 * first, since it yields the rectangles the views are placed by. User edits enter through
 * valueChanged, which tells the core and carries linked settings to the other line; values from
 * outside enter through refreshParameter, which changes only the panel. For a parameter both end
 * in displayRefresh, which rewrites texts, small displays and enabling. The frame pointer marks
 * the open state: without it refreshParameter, idle, setColours and handleZoom do nothing.
 */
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
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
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
// Both the upper limit of a typed time and the divisor that normalises it: 2 s gives 2000 ms.
constexpr float kMaxDelayMs = static_cast<float>(EchoParameters::kLongestFreeTimeSeconds * 1000.0);

// Also separates parameter tags from those of the extra views: a control's tag is its parameter
// index, while the extra views' tags start at 19004, far above the range.
constexpr bool isParameter(int index) {
    return index >= 0 && index < static_cast<int>(EditorContentView::kNumParameters);
}

} // namespace

// Only stores what it is given; the views are made in open. The references must outlive this
// object. fontFactory may be null for the time entry fields, which then keep the toolkit's font.
EditorContentView::EditorContentView(ZoomableEditorController& controllerIn,
                                     EditorToPluginCoreInterface& coreIn,
                                     AppearanceController& appearanceControllerIn,
                                     MeteringData& meteringDataIn, PreferencesRegistry& preferencesIn,
                                     ScaledFontFactory* fontFactoryIn, float* sharedBufferIn,
                                     const std::string& versionIn)
    : controller(controllerIn), core(coreIn), appearanceController(appearanceControllerIn),
      meteringData(meteringDataIn), preferences(preferencesIn), fontFactory(fontFactoryIn),
      sharedBuffer(sharedBufferIn), version(versionIn) {}

// Covers destruction without a preceding close; after a normal close the null frame makes the call
// return at once.
EditorContentView::~EditorContentView() {
    close();
}

// Null for an index outside the table, while closed, and for a control that could not be made or
// added, so callers test the result.
CControl* EditorContentView::getControl(int index) const {
    return isParameter(index) ? controls[static_cast<std::size_t>(index)] : nullptr;
}

// Prefers the control, which already holds the new value while its edit is being reported; the
// stored value serves where there is no control. An index out of range reads as 0.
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
    // Has to run before the create functions: it fills layoutRects and the other rectangle members
    // they read. The controls come next because createControl may enlarge entries of layoutRects,
    // which the meters and the hint then position themselves by.
    paintBackground();
    createControls();
    createTimeEntryFields();
    createModulationDisplays();
    createLevelMeters();
    createClearButton();
    createAnimatedHint();
    // Needs the controls in place, as it skips null entries.
    applyDefaultValues();
    return true;
}

void EditorContentView::close() {
    if (frame == nullptr) return;
    // Closing while the button is held would leave the lines switched off in the core. The release
    // must come before frame is cleared, because refreshParameter returns early without a frame
    // and the switches would keep showing off.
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
    // Only after the loop above has saved the values; from here on value() reads shownValues.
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

using PanelLayout::Kind;

// The knob sizes the faces were drawn for, at the painted size.
CRect sizedByRule(CRect rect, PanelLayout::SizeRule rule) {
    // The widths are compared exactly, so a knob face painted at any width other than the two
    // named ones keeps its rectangle.
    if (rule != PanelLayout::SizeRule::kKnobFace) return rect;
    if (rect.getWidth() == PanelLayout::kKnobFaceWide)
        rect.extend(PanelLayout::kKnobFaceWideGrowth, PanelLayout::kKnobFaceWideGrowth);
    else if (rect.getWidth() == PanelLayout::kKnobFaceNarrow)
        rect.extend(PanelLayout::kKnobFaceNarrowGrowth, PanelLayout::kKnobFaceNarrowGrowth);
    return rect;
}

} // namespace

CControl* EditorContentView::createControl(const PanelLayout::Control& row) {
    const int index = row.parameter;
    const auto i = static_cast<std::size_t>(index);
    const Kind kind = row.kind;
    // Written as a negated comparison so that a NaN width is refused as well as zero. A rectangle
    // stays empty when no painting has given it a width, and the parameter then has no control but
    // still keeps its value in shownValues.
    if (PanelLayout::needsWidth(kind) && !(layoutRects[i].getWidth() > 0.0)) return nullptr;
    // The enlarged rectangle is written back, so later readers of layoutRects see the control's
    // real area rather than the painted one.
    layoutRects[i] = sizedByRule(layoutRects[i], row.sizeRule);
    const CRect& rect = layoutRects[i];
    if (PanelLayout::isKnob(kind)) {
        // The step argument depends on the kind: -1 for a centre knob, the parameter table's count
        // for a stepped one, 1 for the remaining knobs.
        const int steps = kind == Kind::kCentreKnob    ? -1
                          : kind == Kind::kSteppedKnob ? EchoParameters::row(index).steps
                                                       : 1;
        auto* knob = new CKnobFlatLumen(rect, this, index, appearanceController.configKnob, steps);
        if (kind == Kind::kHighPassKnob) knob->DoCurve(true, true);
        return knob;
    }
    switch (kind) {
    case Kind::kSlider:
    case Kind::kMixSlider:
    case Kind::kCrossfeed: {
        auto* slider = new CSliderNano(rect, this, index, appearanceController.configSlider,
                                       kind == Kind::kCrossfeed ? 9 : 66);
        slider->setGradient(false);
        slider->setCentreReferenced(kind == Kind::kMixSlider);
        slider->setDirty();
        return slider;
    }
    case Kind::kOnOff:
        return new CSimpleOnOff(rect, this, index, appearanceController.configSwitchB);
    case Kind::kThreeState:
        return new CGain2OnOff(rect, this, index, appearanceController.configSwitchB);
    // Takes every kind not handled above, so a new kind added to the layout table becomes a multi
    // switch unless it gets its own case.
    default: {
        auto* multi = new CMultiSwitch(rect, this, index, 1, fontFactory, appearanceController.configSwitchA);
        // The link switches' label is not drawn: the icon stands in its place.
        multi->setLabels(std::vector<std::string>{row.label});
        multi->setSwitchBkground(true);
        if (kind == Kind::kLinkSwitch) {
            multi->linkIcon = true;
            multi->setBkgdAlpha(128);
        }
        return multi;
    }
    }
}

void EditorContentView::createControls() {
    for (const int index : PanelLayout::creationOrder()) {
        const auto i = static_cast<std::size_t>(index);
        // Null results and controls the frame refused are both stored as null; addToFrame has
        // already released the refused ones, so the pointer must not be kept.
        CControl* control = createControl(PanelLayout::control(index));
        controls[i] = control != nullptr && addToFrame(control) ? control : nullptr;
    }
}

void EditorContentView::createLevelMeters() {
    // Layout constants are in reference units and have to be scaled to the frame: a frame twice
    // the reference width gives sx = 2. Positions taken from layoutRects are already in frame
    // units and are not scaled again.
    const double sx = frame->getWidth() / PanelLayout::kReferenceWidth;
    const double sy = frame->getHeight() / PanelLayout::kReferenceHeight;
    CRect rect(0, 0, PanelLayout::kMeterWidth * sx, PanelLayout::kMeterHeight * sy);
    rect.offset(layoutRects[kLevel1].left - PanelLayout::kMeterLeftOfLevel1 * sx,
                layoutRects[kFeed1].top + PanelLayout::kMeterBelowFeed1 * sy);
    for (std::size_t line = 0; line < 2; ++line) {
        auto* meter = new CStereoPeaksView(rect, appearanceController.configGraphView, true, kCenterText);
        meter->setSwitchBkground(true);
        meters[line] = addToFrame(meter) ? meter : nullptr;
        // Moves the shared rectangle down for the next pass, so the second meter sits one spacing
        // below the first, in the same column.
        rect.offset(0.0, PanelLayout::kMeterSpacing * sy);
    }
}

SharedPointer<CBitmap> EditorContentView::loadHintExample(double frameWidth) const {
    // The factor falls as the frame widens: 800 wide gives 2.0, 1600 wide gives 1.0.
    return createScaledBitmap(kHintExampleImage, kHintExampleFactor / frameWidth, false);
}

// Beside "sync 1": a mouse icon that opens examples of the divisions.
void EditorContentView::createAnimatedHint() {
    SharedPointer<CBitmap> icon =
        createScaledBitmap(kHintIconImage, kHintIconFactor / frame->getWidth(), false);
    SharedPointer<CBitmap> example = loadHintExample(frame->getWidth());
    // The hint needs both pictures; with either missing there is no view, and animateHint and
    // handleZoom skip the null pointer.
    if (!icon || !example) return;
    const double sx = frame->getWidth() / PanelLayout::kReferenceWidth;
    CRect rect = layoutRects[kSync1];
    rect.inset(PanelLayout::kHintInset, PanelLayout::kHintInset);
    rect.offset(-PanelLayout::kHintLeftOfSync1 * sx, 0.0);
    auto* view = new CDisplayBitmap(rect, this, kHintTag, icon, example);
    hint = addToFrame(view) ? view : nullptr;
}

// Meter 1 shows line 1's level in both bars, meter 2 line 2's.
void EditorContentView::updateLevelMeters() {
    // The levels are polled only when both meters exist, since one poll feeds the two of them.
    if (meters[0] == nullptr || meters[1] == nullptr) return;
    float left = 0.0f;
    float right = 0.0f;
    // Without a reading to show, the bars keep their last values.
    if (!meteringData.pollLevels(left, right)) return;
    meters[0]->setValues(left, left);
    meters[1]->setValues(right, right);
}

void EditorContentView::animateHint() {
    if (hint == nullptr) return;
    // Runs down from 1 in steps of 0.01 and jumps back, a cycle of about 100 idle calls. It keeps
    // counting while the icon is closed, so an opened hint joins the cycle wherever it stands.
    hint->blinkAlpha -= 0.01f;
    if (hint->blinkAlpha <= 0.0f) hint->blinkAlpha = 1.0f;
    // The closed icon does not blink: repainting it (a large image drawn small) 30 times a second would
    // be a third of an idle editor's cost for an unchanged picture.
    if (hint->isOpen()) hint->setDirty();
}

// On success the frame owns the view. On refusal the creator still holds the reference, so it is
// given up here and the caller must store null instead of the pointer.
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
        // Returns true for any text, so unreadable input is accepted as 0 instead of being
        // rejected. The field's value is therefore a normalised time, which valueChanged can send
        // on unconverted.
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
    // The rise is a layout constant too and follows the frame's height.
    const double rise =
        PanelLayout::kEnvelopeDisplayRise * (frame->getHeight() / PanelLayout::kReferenceHeight);
    for (std::size_t line = 0; line < 2; ++line) {
        // The rectangle is moved in place, so the depth displays must already have been created
        // from the painted position. Merging the two loops would still work per line, but moving
        // this one first would put both displays at the raised position.
        modulationDisplayRects[line].offset(0.0, -rise);
        auto* envelope = new CCalvaneAmpModPassiveDisplay(modulationDisplayRects[line],
                                                          CCalvaneAmpModPassiveDisplay::kEnvelope);
        envelope->setColour(colour);
        envelopeDisplays[line] = addToFrame(envelope) ? envelope : nullptr;
    }
}

SharedPointer<CBitmap> EditorContentView::loadClearButtonImage(double frameHeight) const {
    // Scaled by height where the hint pictures go by width: a frame 1205 tall gives 2410 / 1205 =
    // 2.0.
    return createScaledBitmap(kClearButtonImage, kClearButtonImageFactor / frameHeight, false);
}

void EditorContentView::createClearButton() {
    SharedPointer<CBitmap> image = loadClearButtonImage(frame->getHeight());
    if (!image) return;
    // The picture holds the button's two states one above the other, so one state is half its
    // height: a picture 120 high shows 60 at a time.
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
    // Sizes come from the frame itself, so it must already have its new size when a zoom calls
    // this.
    const CRect frameRect(0, 0, frame->getWidth(), frame->getHeight());
    SharedPointer<COffscreenContext> context =
        COffscreenContext::create(frame, frameRect.right, frameRect.bottom);
    // Without an offscreen context the old background and rectangles stay; on a first opening the
    // rectangles are then still empty and controls that need a width are not created.
    if (!context) return;
    context->beginDraw();
    auto painter = owned(new GlyBackgroundBitmap(appearanceController, EditorConfiguration::kFontName,
                                                 frameRect.right, frameRect.bottom, version));
    painter->draw(context.get(), frameRect);

    const auto& painted = painter->getControlRects();
    // Parameters the painter gave no width keep their previous rectangle instead of being
    // overwritten by an empty one.
    for (std::size_t i = 0; i < kNumParameters; ++i)
        if (painted[i].getWidth() > 0.0) layoutRects[i] = painted[i];
    toolBarRects = painter->getToolBarRects();
    timeEntryRects = painter->getTimeEntryRects();
    modulationDisplayRects = painter->getModulationDisplayRects();
    clearButtonRect = painter->getClearButtonRect();

    // Drawing has to be finished before the bitmap is handed over. The frame holds its own
    // reference to it, which is why the context can be dropped right after.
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
    // newRect only scales the pictures; the background above was painted from the frame's own
    // size.
    SharedPointer<CBitmap> image = loadClearButtonImage(newRect.getHeight());
    if (clearButton != nullptr && image) {
        clearButton->setBackground(image);
        // The height of one state must change together with the picture. With the old height the
        // button would show the wrong part of the new picture.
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
    // The text and display colours were handed over when the views were made, so a change of theme
    // has to set them again.
    for (CTextEdit* field : timeEntryFields)
        if (field != nullptr)
            field->setFontColor(appearanceController.getColourById(AppearanceController::labelFontRGB));
    // The four displays are recoloured together or not at all, which lets the loop below use the
    // pointers without testing each one.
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

// strtod's reading in the "C" locale whatever locale the host set: leading white space, a sign, decimal
// or hexadecimal digits with a point, an exponent, "inf"; a value beyond the range reads as infinite.
float EditorContentView::timeEntryToValue(const char* text) {
    if (text == nullptr) return 0.0f;
    // Created once on first use and kept for the life of the process, so typing does not build a
    // locale each time.
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (classic == static_cast<locale_t>(nullptr)) return 0.0f;
    char* stop = nullptr;
    const double milliseconds = strtod_l(text, &stop, classic);
    // stop stays at the start when no number was read. NaN needs its own test because its
    // comparisons are all false and clamp would let it through.
    if (stop == text || std::isnan(milliseconds)) return 0.0f;
    // Clamped before dividing, so the result lies in 0..1: "500" gives 500 / 2000 = 0.25, "-20"
    // gives 0, "9000" and "inf" give 1. Reading stops at a comma, so "1,5" counts as 1 ms.
    return static_cast<float>(std::clamp(milliseconds, 0.0, static_cast<double>(kMaxDelayMs))) / kMaxDelayMs;
}

// Updates the panel without telling the core, so a value coming from the core is not sent back to
// it. Setting a control's value does not call valueChanged either. The value is stored even when
// the parameter has no control.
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
    // The core goes first: derivedDisplays asks it for the value's text by index alone, so it must
    // already hold the new value.
    core.paramValueChanged(static_cast<unsigned long>(index), newValue);
    refreshParameter(index, newValue);
}

void EditorContentView::valueChanged(CControl* control) {
    if (control == nullptr) return;
    const std::int32_t tag = control->getTag();
    const float v = control->getValue();
    if (isParameter(tag)) {
        // The control holds v already; only the stored copy and the core need it.
        shownValues[static_cast<std::size_t>(tag)] = v;
        core.paramValueChanged(static_cast<unsigned long>(tag), v);
        // Link switches are read at the moment of the edit; switching one on copies nothing.
        for (const EchoParameters::Link& link : EchoParameters::kLinks) {
            // An edit of the link switch itself passes this test when it turns on, but its tag is
            // not compared with itself, only with the linked members below.
            if (!EchoParameters::isOn(value(link.linkSwitch))) continue;
            for (std::size_t m = 0; m < link.memberCount; ++m) {
                const EchoParameters::LinkedMember& linked = link.members[m];
                // If the edited control is this member on one line, the same member of the other
                // line (1 - line) gets the value, or its mirror: 0.3 becomes 0.7. send does not
                // come back through valueChanged, so the two lines cannot keep setting each other.
                for (std::size_t line = 0; line < 2; ++line)
                    if (tag == EchoParameters::kLines[line].*linked.member)
                        send(EchoParameters::kLines[1 - line].*linked.member, linked.mirrored ? 1.0f - v : v);
            }
        }
        // Runs after the partners are set, so the enabling rules see both lines' final values.
        displayRefresh(tag);
    } else if (tag == kTimeEntryTag1 || tag == kTimeEntryTag2) {
        const EchoParameters::LineIndexes& line = EchoParameters::kLines[tag == kTimeEntryTag1 ? 0 : 1];
        // v is already normalised by the field's conversion function. Sending it to the time
        // parameter moves the knob, and the refresh then replaces the typed text with the core's
        // formatting. On a synced line the entry is ignored.
        if (!(value(line.sync) > 0.0f)) send(line.time, v);
    } else if (tag == kClearButtonTag) {
        if (v >= 0.5f)
            pressClearButton();
        else
            releaseClearButton();
    }
    // Reached for every non-null control, the hint included, which has no branch of its own above.
    controller.checkIfPresetBecameDirty();
}

// ---------------------------------------------------------------------------------------------------
// Derived displays and enabling
// ---------------------------------------------------------------------------------------------------

void EditorContentView::displayRefresh(int index) {
    // The changed parameter comes first; the time text that depends on it is formatted again
    // below.
    derivedDisplays(index);
    // A time's text depends on its line's sync and triplets switches, whoever changed them (the panel or
    // the host).
    for (const EchoParameters::LineIndexes& line : EchoParameters::kLines)
        if (index == line.sync || index == line.triplets) derivedDisplays(line.time);
    // A synced line takes no typed time: its field is neither clickable nor filled.
    for (std::size_t line = 0; line < 2; ++line) {
        CTextEdit* field = timeEntryFields[line];
        if (field == nullptr) continue;
        // Checked for both lines on every change, whatever index is, so the fields are right even
        // after the first value that arrives at opening.
        const bool synced = value(EchoParameters::kLines[line].sync) > 0.0f;
        field->setMouseEnabled(!synced);
        field->setTransparency(synced);
    }
    applyEnablingRules(index);
}

// index is used unchecked to address valueTexts, so callers must have tested it or taken it from
// the line table. The buffer starts zeroed.
void EditorContentView::derivedDisplays(int index) {
    char text[kTextLength] = {};
    core.requestForFormattedParameterString(index, text, kTextLength);
    valueTexts[static_cast<std::size_t>(index)] = text;
    showKnobText(index, text);

    auto division = [this](int divIndex) {
        return static_cast<float>(EchoParameters::stepOf(divIndex, value(divIndex)));
    };
    for (std::size_t n = 0; n < 2; ++n) {
        const EchoParameters::LineIndexes& line = EchoParameters::kLines[n];
        if (index == line.time || index == line.sync) {
            // For a sync change this writes the time text stored last; displayRefresh then calls
            // again with the time's own index, which formats the text afresh and sets it.
            if (timeEntryFields[n] != nullptr) timeEntryFields[n]->setText(valueTexts[line.time]);
            setTripletsVisible(line.triplets, EchoParameters::isOn(value(line.sync)));
        } else if (index == line.depth || index == line.div) {
            updateModulationDisplay(depthDisplays[n], value(line.depth), division(line.div));
        }
        // A separate test rather than another else branch, because the division drives both small
        // displays: a change of div updates the depth display above and the envelope display here.
        if (index == line.div || index == line.envTime)
            updateModulationDisplay(envelopeDisplays[n], value(line.envTime), division(line.div));
    }
}

void EditorContentView::updateModulationDisplay(CCalvaneAmpModPassiveDisplay* display, float x,
                                                float division) {
    if (display == nullptr) return;
    display->setValue(x);
    // Maps 0..1 to an offset centred on zero: 0 gives -0.45, 0.5 gives 0 and 1 gives 0.45.
    display->setOffset(static_cast<float>(static_cast<double>(x) * 0.9 - 0.45));
    // A division of 4 gives a period of 0.25.
    display->setPeriod(1.0f / division);
    display->setDirty();
}

namespace {

using EchoParameters::LineIndexes;

// The controls a line switch greys with its line.
constexpr std::array<EchoParameters::Index LineIndexes::*, 11> kLineControls{
    &LineIndexes::time,  &LineIndexes::feed,    &LineIndexes::lowPass, &LineIndexes::highPass,
    &LineIndexes::pitch, &LineIndexes::envTime, &LineIndexes::depth,   &LineIndexes::div,
    &LineIndexes::sync,  &LineIndexes::phase,   &LineIndexes::rate};

} // namespace

// Whether a control's setting has an effect now: a line's controls only while the line is on, its "div"
// only while the line modulates (depth not zero or the envelope away from its centre), its "rate" only
// while it shifts pitch (the pitch text is not "0.0"); a link's follower only while the link is off.
bool EditorContentView::usable(int index) const {
    // Tested before the line rules, so a linked follower stays grey even when its line is switched
    // on. Only the second line's member follows; the first line's stays usable and sets both.
    for (const EchoParameters::Link& link : EchoParameters::kLinks)
        if (link.follower != nullptr && index == EchoParameters::kLines[1].*link.follower &&
            EchoParameters::isOn(value(link.linkSwitch)))
            return false;
    for (const LineIndexes& line : EchoParameters::kLines) {
        const bool isLineControl = std::any_of(kLineControls.begin(), kLineControls.end(),
                                               [&](auto member) { return index == line.*member; });
        if (!isLineControl) continue;
        // Comes before the div and rate rules, since neither matters while the line is off.
        if (!EchoParameters::isOn(value(line.on))) return false;
        if (index == line.div)
            return !EchoParameters::isDepthZero(value(line.depth)) ||
                   !EchoParameters::isBendCentred(value(line.envTime));
        if (index == line.rate) return EchoParameters::plainValue(line.pitch, value(line.pitch)) != 0.0f;
        return true;
    }
    // Parameters outside the line controls, such as the line and link switches, stay usable.
    return true;
}

// Re-tests the controls whose usability the value of index decides. A control of a line that is off
// stays grey whatever else changes (the values arrive in any order, at open in index order: the line
// switch first, its depth, pitch and link after it).
void EditorContentView::applyEnablingRules(int index) {
    // Asks usable for the whole answer instead of deriving it from the one changed value, which is
    // what makes the result independent of the order of changes.
    auto retest = [this](int control) { activate(control, usable(control)); };
    for (const LineIndexes& line : EchoParameters::kLines) {
        if (index == line.on)
            for (const auto member : kLineControls)
                retest(line.*member);
        // These two values decide whether the line modulates, and div is the only control that
        // depends on it.
        if (index == line.depth || index == line.envTime) retest(line.div);
        if (index == line.pitch) retest(line.rate);
    }
    for (const EchoParameters::Link& link : EchoParameters::kLinks)
        if (index == link.linkSwitch && link.follower != nullptr)
            retest(EchoParameters::kLines[1].*link.follower);
}

void EditorContentView::activate(int index, bool active) {
    if (CControl* control = getControl(index)) control->setActive(active);
}

void EditorContentView::setTripletsVisible(int index, bool visible) {
    if (CControl* triplets = getControl(index)) triplets->setVisible(visible);
}

void EditorContentView::showKnobText(int index, const char* text) {
    CControl* control = getControl(index);
    // The type is checked before the cast because the array holds switches and sliders as well;
    // for those the text is only kept in valueTexts.
    if (control != nullptr && control->isTypeOf("CKnobFlatLumen"))
        static_cast<CKnobFlatLumen*>(control)->setString32(text);
}

// ---------------------------------------------------------------------------------------------------
// Clear button
// ---------------------------------------------------------------------------------------------------

// While held, every line that is on is switched off; releasing switches those lines on again.
void EditorContentView::pressClearButton() {
    for (std::size_t line = 0; line < 2; ++line) {
        const int lineSwitch = EchoParameters::kLines[line].on;
        // A line that is already off is not marked, so the release will not switch it on.
        if (!EchoParameters::isOn(value(lineSwitch))) continue;
        if (CControl* control = getControl(lineSwitch)) {
            // Greyed and closed to the mouse, so the user cannot flip the switch while the button
            // holds the line off. applyEnablingRules does not re-test line switches, so this state
            // lasts until the release.
            activate(lineSwitch, false);
            control->setMouseEnabled(false);
        }
        lineKilled[line] = true;
        // Besides moving the switch, this greys the line's controls through the enabling rules.
        // The core has to be told separately, as refreshParameter does not do so.
        refreshParameter(lineSwitch, 0.0f);
        core.paramValueChanged(static_cast<unsigned long>(lineSwitch), 0.0f);
    }
}

void EditorContentView::releaseClearButton() {
    for (std::size_t line = 0; line < 2; ++line) {
        // Only lines marked by the press are restored, so a release without a press, or a second
        // one, changes nothing.
        if (!lineKilled[line]) continue;
        const int lineSwitch = EchoParameters::kLines[line].on;
        if (CControl* control = getControl(lineSwitch)) {
            activate(lineSwitch, true);
            control->setMouseEnabled(true);
        }
        lineKilled[line] = false;
        // Only lines that were on get marked, so 1 is the value to return to; the line's controls
        // become usable again by their own rules.
        refreshParameter(lineSwitch, 1.0f);
        core.paramValueChanged(static_cast<unsigned long>(lineSwitch), 1.0f);
    }
}

// The button is momentary but the toolkit's movie button toggles: once the pointer has left it with the
// left button up, it counts as released.
void EditorContentView::releaseStuckClearButton() {
    // Called from idle, so each test that fails below just leaves the decision to the next call.
    if (clearButton == nullptr || clearButton->getValue() < 0.5f) return;
    if (frame->getCurrentMouseButtons().getButtonState() == kLButton) return;
    CPoint where;
    // With the pointer's position unknown the button stays pressed for now.
    if (!frame->getCurrentMouseLocation(where)) return;
    if (clearButton->getViewSize().pointInside(where)) return;
    clearButton->setValue(0.0f);
    clearButton->setDirty();
    // Setting the value does not notify the listener. This call reports the change to the content
    // view, whose valueChanged then restores the lines; without it the button would look released
    // while they stayed off.
    clearButton->valueChanged();
}
