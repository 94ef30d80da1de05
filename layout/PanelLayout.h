#pragma once

// Where everything sits on the panel and what it is, in reference units (the panel at zoom 1): the one
// table of the panel's geometry. The painter scales it to the frame and hands the results out; the
// content view and the toolbar place their views from the painter's results; the toolbar derives its
// steppers and zoom button from the rules below; the image generator and the tests read it too. Nothing
// else writes a rectangle of the panel or its reference size. Toolkit-free, so that programs that do not
// draw with the toolkit can read it.
//
// Index: types · reference size · parameter controls · extra views · toolbar views · painted shapes
// (panel, labels and marks, toolbar strip)

#include "EchoParameters.h"

#include <array>
#include <cstddef>

namespace PanelLayout {

// ------------------------------------------------------------------------------------------------ types

struct Rect {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;

    constexpr double width() const { return right - left; }
    constexpr double height() const { return bottom - top; }
};

struct Point {
    double x = 0.0;
    double y = 0.0;
};

// A stretch along one axis.
struct Span {
    double start = 0.0;
    double end = 0.0;
};

// A straight line from one point to another.
struct Segment {
    Point from;
    Point to;
};

struct Label {
    const char* text;
    Rect rect;
};

// ------------------------------------------------------------------------------------- reference size

inline constexpr double kReferenceWidth = 752.0;
inline constexpr double kReferenceHeight = 464.0;

// ------------------------------------------------------------------------------- parameter controls

inline constexpr std::size_t kNumParameters = EchoParameters::kCount;

// What a parameter is on the panel. The control class and its settings follow from the kind.
enum class Kind : unsigned char {
    kKnob,           // continuous
    kCentreKnob,     // continuous, its arc from the centre
    kSteppedKnob,    // detents, as many as the parameter's steps
    kHighPassKnob,   // continuous, the arc above the value
    kSlider,         // vertical
    kMixSlider,      // vertical, its front colour from the centre
    kCrossfeed,      // horizontal
    kOnOff,          // on/off switch
    kLineSwitch,     // labelled switch that turns a line on
    kLinkSwitch,     // labelled switch drawn as a chain link
    kTripletsSwitch, // labelled switch, shown only while its line is synced
    kThreeState      // off, gentle, strong
};

constexpr bool isKnob(Kind kind) {
    return kind == Kind::kKnob || kind == Kind::kCentreKnob || kind == Kind::kSteppedKnob ||
           kind == Kind::kHighPassKnob;
}

// A knob or an on/off switch whose rectangle has no width gets no control; the others always do.
constexpr bool needsWidth(Kind kind) {
    return isKnob(kind) || kind == Kind::kOnOff;
}

// How a control's rectangle becomes its size: as painted, or widened to the sizes the knob faces were
// drawn for (a painted width of kKnobFaceWide gets kKnobFaceWideGrowth more on every side, one of
// kKnobFaceNarrow kKnobFaceNarrowGrowth), applied to the painted rectangle at the current zoom.
enum class SizeRule : unsigned char { kAsPainted, kKnobFace };

inline constexpr double kKnobFaceWide = 52.0;
inline constexpr double kKnobFaceWideGrowth = 1.0;
inline constexpr double kKnobFaceNarrow = 41.0;
inline constexpr double kKnobFaceNarrowGrowth = 3.0;

// One row per parameter, in index order.
struct Control {
    EchoParameters::Index parameter;
    Rect rect;
    Kind kind;
    int order;         // place in the order the controls are made (and stacked)
    SizeRule sizeRule; // kKnobFace for every knob
    const char* label; // the labelled switches' text; "æ" for the link switches, which draw no label
};

inline constexpr std::array<Control, kNumParameters> kControls = [] {
    using enum EchoParameters::Index;
    using enum Kind;
    constexpr SizeRule face = SizeRule::kKnobFace;
    constexpr SizeRule painted = SizeRule::kAsPainted;
    return std::array<Control, kNumParameters>{{
        {kInput, {24, 73, 48, 375}, kSlider, 18, painted, nullptr},
        {kMix, {82.2, 73, 106.2, 375}, kMixSlider, 19, painted, nullptr},
        {kTime1, {165, 73, 233, 141}, kKnob, 0, face, nullptr},
        {kSync1, {189.5, 179, 208.5, 198}, kOnOff, 27, painted, nullptr},
        {kLine1On, {126.2, 53, 174.2, 71}, kLineSwitch, 29, painted, "delay 1"},
        {kRate1, {336, 146, 388, 198}, kKnob, 4, face, nullptr},
        {kDepth1, {266, 109, 310, 153}, kKnob, 6, face, nullptr},
        {kDiv1, {266, 159, 310, 203}, kSteppedKnob, 7, face, nullptr},
        {kFeed1, {486, 73, 554, 141}, kKnob, 2, face, nullptr},
        {kLowPass1, {410, 81, 462, 133}, kKnob, 8, face, nullptr},
        {kHighPass1, {410, 146, 462, 198}, kHighPassKnob, 9, face, nullptr},
        {kPitch1, {336, 81, 388, 133}, kCentreKnob, 10, face, nullptr},
        {kPhase1, {510.5, 179, 529.5, 198}, kOnOff, 25, painted, nullptr},
        {kLevel1, {600, 73, 622, 321}, kSlider, 20, painted, nullptr},
        {kPan1, {593.5, 344, 628.5, 379}, kCentreKnob, 23, face, nullptr},
        {kTime2, {165, 254, 233, 322}, kKnob, 1, face, nullptr},
        {kSync2, {189.5, 360, 208.5, 379}, kOnOff, 28, painted, nullptr},
        {kLine2On, {126.2, 234, 174.2, 252}, kLineSwitch, 30, painted, "delay 2"},
        {kRate2, {336, 327, 388, 379}, kKnob, 11, face, nullptr},
        {kDepth2, {266, 290, 310, 334}, kKnob, 12, face, nullptr},
        {kDiv2, {266, 340, 310, 384}, kSteppedKnob, 14, face, nullptr},
        {kFeed2, {486, 254, 554, 322}, kKnob, 3, face, nullptr},
        {kLowPass2, {410, 262, 462, 314}, kKnob, 15, face, nullptr},
        {kHighPass2, {410, 327, 462, 379}, kHighPassKnob, 16, face, nullptr},
        {kPitch2, {336, 262, 388, 314}, kCentreKnob, 17, face, nullptr},
        {kPhase2, {510.5, 360, 529.5, 379}, kOnOff, 26, painted, nullptr},
        {kLevel2, {646.2, 73, 668.2, 321}, kSlider, 21, painted, nullptr},
        {kPan2, {639.7, 344, 674.7, 379}, kCentreKnob, 24, face, nullptr},
        {kLinkFilters, {423.5, 401, 448.5, 415}, kLinkSwitch, 35, painted, "æ"},
        {kLinkFeeds, {506.5, 401, 531.5, 415}, kLinkSwitch, 33, painted, "æ"},
        {kLinkLevels, {622, 401, 647, 415}, kLinkSwitch, 34, painted, "æ"},
        {kCrossFeed, {288, 438, 439, 460}, kCrossfeed, 38, painted, nullptr},
        {kDry, {688.2, 73, 710.2, 321}, kSlider, 22, painted, nullptr},
        {kTapeComp, {510.5, 438, 529.5, 457}, kThreeState, 36, painted, nullptr},
        {kDrift, {189.5, 438, 208.5, 457}, kThreeState, 37, painted, nullptr},
        {kEnvTime1, {266, 59, 310, 103}, kCentreKnob, 5, face, nullptr},
        {kEnvTime2, {266, 240, 310, 284}, kCentreKnob, 13, face, nullptr},
        {kTriplets1, {214.5, 179, 233.5, 198}, kTripletsSwitch, 31, painted, "24"},
        {kTriplets2, {214.5, 360, 233.5, 379}, kTripletsSwitch, 32, painted, "24"},
    }};
}();

constexpr const Control& control(int index) {
    return kControls[static_cast<std::size_t>(index)];
}

// The parameter indexes in the order their controls are made.
constexpr std::array<int, kNumParameters> creationOrder() {
    std::array<int, kNumParameters> order{};
    for (const Control& c : kControls)
        order[static_cast<std::size_t>(c.order)] = c.parameter;
    return order;
}

namespace detail {
constexpr bool rowsAreWellFormed() {
    using enum Kind;
    std::array<bool, kNumParameters> orderTaken{};
    for (std::size_t i = 0; i < kNumParameters; ++i) {
        const Control& c = kControls[i];
        if (static_cast<std::size_t>(c.parameter) != i) return false;
        if (c.order < 0 || static_cast<std::size_t>(c.order) >= kNumParameters) return false;
        if (orderTaken[static_cast<std::size_t>(c.order)]) return false;
        orderTaken[static_cast<std::size_t>(c.order)] = true;
        if ((c.sizeRule == SizeRule::kKnobFace) != isKnob(c.kind)) return false;
        const bool labelled = c.kind == kLineSwitch || c.kind == kLinkSwitch || c.kind == kTripletsSwitch;
        if (labelled != (c.label != nullptr)) return false;
        if (c.kind == kSteppedKnob && EchoParameters::row(c.parameter).steps < 2) return false;
    }
    return true;
}
} // namespace detail
static_assert(detail::rowsAreWellFormed(),
              "one row per parameter in index order, each place in the creation order once, the knob "
              "size rule for knobs only, labels for labelled switches only, detents for stepped parameters");

// ---------------------------------------------------------------------------------------- extra views

inline constexpr std::array<Rect, 2> kTimeEntries{{{165, 146, 233, 162}, {165, 327, 233, 343}}};
// The depth displays; the envelope displays sit kEnvelopeDisplayRise higher.
inline constexpr std::array<Rect, 2> kModulationDisplays{
    {{234, 129.5, 256, 141.5}, {234, 310.5, 256, 322.5}}};
inline constexpr double kEnvelopeDisplayRise = 60.0;
inline constexpr Rect kClearButton{126.2, 396, 174.2, 416};

// Level meters: left edge this far left of the level 1 slider, top this far below the feed 1 knob's top;
// meter 2 lies kMeterSpacing lower.
inline constexpr double kMeterLeftOfLevel1 = 35.0;
inline constexpr double kMeterBelowFeed1 = 2.0;
inline constexpr double kMeterWidth = 19.0;
inline constexpr double kMeterHeight = 104.0;
inline constexpr double kMeterSpacing = 180.0;
// The animated hint: the sync 1 switch inset by kHintInset pixels, moved kHintLeftOfSync1 left. Its
// picture opens with its top-left corner at the icon's right edge and kHintPictureTop of the icon's top.
inline constexpr double kHintInset = 2.0;
inline constexpr double kHintLeftOfSync1 = 26.0;
inline constexpr double kHintPictureTop = 0.23;

// ------------------------------------------------------------------------------------- toolbar views

inline constexpr double kToolBarHeight = 46.0;

// The toolbar's views that the painter places, in the order the toolbar reads them.
enum ToolBarSlot : std::size_t {
    kMainMenu,
    kCompareLabel,
    kSaveButton,
    kCategoryMenu,
    kPresetMenu,
    kThemeMenu,
    kHelpLink,
    kRandomiser,
    kNumToolBarRects
};
inline constexpr std::array<Rect, kNumToolBarRects> kToolBar{{
    {2, 9, 32.832, 27},
    {43.36, 9, 87.728, 27},
    {98.256, 9, 142.624, 27},
    {153.152, 5, 329.12, 31},
    {329.12, 5, 524.64, 31},
    {676.3328, 11.5, 693.0828, 24.5},
    {639.2768, 5, 656.2768, 29},
    {536.2208, 6, 618.2208, 30},
}};

// The views the toolbar derives from those, times the zoom factor:
// the value-set label: the compare label moved down by its own height and this gap;
inline constexpr double kValueSetGap = 3.0;
// the two steppers: across this band under their menus; the category stepper starts this share of the
// frame's width right of the save button and is as wide as the category menu, the preset stepper spans
// the preset menu;
inline constexpr double kStepperTop = 32.0;
inline constexpr double kStepperBottom = 44.0;
inline constexpr double kStepperGapShare = 0.014;
// the zoom button: its left and right edges this far in from the frame's right edge;
inline constexpr Rect kZoomButtonFromRight{46, 9, 2, 27};
// the zoom message: the frame inset by this much left and right, and top and bottom.
inline constexpr Point kZoomMessageInset{25, 90};

// ----------------------------------------------------------------------------------- painted shapes

// Wooden strips down both sides below the toolbar, with a light and a dark edge line each.
inline constexpr double kStripWidth = 9.0;
inline constexpr std::array<Rect, 2> kWoodenStrips{{
    {0, kToolBarHeight, kStripWidth, kReferenceHeight},
    {kReferenceWidth - kStripWidth, kToolBarHeight, kReferenceWidth, kReferenceHeight},
}};

// The title strip: its texture reaches past the panel's bottom edge; the title sits in it inset by 9.
inline constexpr double kTitleStripLeft = 9.9;
inline constexpr double kTitleStripTop = 417.0;
inline constexpr double kTitleStripHeight = 54.0;
inline constexpr Rect kTitleStrip{kTitleStripLeft, kTitleStripTop, kReferenceWidth - kTitleStripLeft,
                                  kTitleStripTop + kTitleStripHeight};
inline constexpr Rect kTitle{18.9, 426, 733.1, 462};
// The maker's logo: its right edge and bottom edge this far in from the panel's.
inline constexpr Point kLogoFromBottomRight{26, 10};

// Line widths of the painted shapes (scaled with the panel unless said otherwise).
inline constexpr double kStripEdgeLineWidth = 1.6;
inline constexpr double kSignalLineWidth = 5.0;
inline constexpr double kGrooveLineWidth = 2.0;
inline constexpr double kConnectorLineWidth = 4.0;
inline constexpr double kUnderlineWidth = 1.6;
inline constexpr double kFrameLineWidth = 1.0; // unscaled
inline constexpr double kToolBarLineWidth = 1.0;

// Text sizes: the title is the strip's height over kTitleSizeDivisor; the rest are fixed.
inline constexpr double kTitleSizeDivisor = 2.5;
inline constexpr double kControlLabelSize = 16.0;
inline constexpr double kScaleMarkSize = 12.0;
inline constexpr double kVersionSize = 14.0;
inline constexpr double kToolBarMarkSize = 12.0;

// The signal lines of both echo lines.
inline constexpr std::array<Segment, 2> kSignalLines{{{{199, 107}, {520, 107}}, {{199, 288}, {520, 288}}}};

// Six rounded grooves: three columns in the rows of both lines.
inline constexpr std::array<double, 3> kGrooveLefts{256.0, 330.0, 404.0};
inline constexpr double kGrooveWidth = 64.0;
inline constexpr std::array<Span, 2> kGrooveRows{{{53.0, 217.0}, {234.0, 398.0}}}; // top to bottom
inline constexpr double kGrooveCornerRadius = 16.0;                                // unscaled

// The lines that join the knobs inside the grooves.
inline constexpr std::array<Segment, 6> kConnectors{{
    {{288, 81}, {288, 181}},
    {{288, 262}, {288, 362}},
    {{362, 107}, {362, 172}},
    {{362, 288}, {362, 353}},
    {{436, 288}, {436, 353}},
    {{436, 107}, {436, 172}},
}};

// Icons beside the line knobs, at the size of the "bends" image: "bends" and "depths" this far left of the
// top-left corner of "env time" and "depth"; "flat" this far left of "pitch", "sharp" right of "flat" by
// the pitch knob's width and kSharpRightOfFlat; line 2's icons are kLineIconDrop lower (bends, depths)
// or beside line 2's pitch knob.
inline constexpr double kBendsLeftOfEnvTime = 10.0;
inline constexpr double kDepthsLeftOfDepth = 10.0;
inline constexpr double kFlatLeftOfPitch = 12.0;
inline constexpr double kSharpRightOfFlat = 6.0;
inline constexpr double kLineIconDrop = 181.0;

// Under the line switches.
inline constexpr std::array<Segment, 2> kLineSwitchUnderlines{
    {{{128.2, 73}, {174.2, 73}}, {{128.2, 254}, {174.2, 254}}}};

// Frame lines around the line sections.
inline constexpr std::array<Segment, 3> kFrameLines{{
    {{123, 225}, {582, 225}},
    {{123, 48}, {123, 417}},
    {{582, 48}, {582, 417}},
}};

// The version label is centred on this line, kVersionHalfHeight above and below it.
inline constexpr Segment kVersionLine{{30, 397}, {104.2, 397}};
inline constexpr double kVersionHalfHeight = 7.0;

// Control labels (centred). Two labels of one row that would come closer than kLabelGap are both drawn
// smaller, by the same share, until they keep it (their rectangles stay where they are).
inline constexpr double kLabelGap = 6.0;
inline constexpr std::array<Label, 28> kControlLabels{{
    {"input", {24, 52, 48, 68}},
    {"mix", {82.2, 52, 106.2, 68}},
    {"time", {165, 52, 233, 68}},
    {"sync", {189.5, 203, 208.5, 219}},
    {"rate", {336, 203, 388, 219}},
    {"div", {266, 203.25, 310, 219.25}},
    {"feedback", {486, 52, 554, 68}},
    {"LP", {410, 60, 462, 76}},
    {"HP", {410, 203, 462, 219}},
    {"grain", {336, 60, 388, 76}},
    {"phase", {510.5, 203, 529.5, 219}},
    {"phase", {510.5, 384, 529.5, 400}},
    {"level 1", {600, 52, 622, 68}},
    {"pan 1", {593.5, 384, 628.5, 400}},
    {"time", {165, 233, 233, 249}},
    {"sync", {189.5, 384, 208.5, 400}},
    {"rate", {336, 384, 388, 400}},
    {"div", {266, 384.25, 310, 400.25}},
    {"feedback", {486, 233, 554, 249}},
    {"LP", {410, 241, 462, 257}},
    {"HP", {410, 384, 462, 400}},
    {"grain", {336, 241, 388, 257}},
    {"level 2", {646.2, 52, 668.2, 68}},
    {"dry", {688.2, 52, 710.2, 68}},
    {"crossfeed 1><2", {288, 419.5, 439, 435.5}},
    {"comp", {510.5, 417.8, 529.5, 433.8}},
    {"ana drift", {189.5, 417.8, 208.5, 433.8}},
    {"pan 2", {639.7, 384, 674.7, 400}},
}};

// Scale marks beside the sliders (left-aligned). A mark whose rectangle starts over a slider starts
// kMarkGap right of the slider instead, so that the slider's handle never hides it.
inline constexpr double kMarkGap = 1.0;
inline constexpr std::array<Label, 10> kScaleMarks{{
    {"-", {19, 138, 37, 150}},
    {"0 dB", {43, 138, 61, 150}},
    {"=", {77.2, 218, 95.2, 230}},
    {"1", {77.2, 77, 95.2, 89}},
    {"2", {77.2, 357.86, 95.2, 369.86}},
    {"no fx", {25.2, 375.86, 43.2, 387.86}},
    {"-", {595, 78, 613, 90}},
    {"-", {641.2, 78, 659.2, 90}},
    {"-", {683.2, 78, 701.2, 90}},
    {"0 dB", {705.2, 78, 723.2, 90}},
}};

// The toolbar strip: an upper band for the menus and a lower one for the steppers.
inline constexpr std::array<Rect, 2> kToolBarBands{{
    {0, 0, kReferenceWidth, kStepperTop},
    {0, kStepperTop, kReferenceWidth, kToolBarHeight},
}};
// The main menu button's outline and its "?".
inline constexpr Rect kMainMenuOutline{2, 9, 32.8, 27};
inline constexpr Rect kMainMenuMark{-7, 10, 23.8, 28};
// Three bars mark a menu: at these lefts (main menu, category menu, preset menu) and tops.
inline constexpr std::array<double, 3> kMenuBarLefts{18.8, 315.1, 510.6};
inline constexpr std::array<double, 3> kMenuBarTops{14.3, 18.3, 22.3};
inline constexpr Point kMenuBarSize{10, 2};
// The menus' texts keep kMenuTextInset from their fields' edges and kMenuTextGap left of their bars, drawn
// smaller down to kMenuTextSmallestScale of their size when they would reach them, then cut with an
// ellipsis.
inline constexpr double kMenuTextInset = 5.0;
inline constexpr double kMenuTextGap = 5.0;
inline constexpr double kMenuTextSmallestScale = 0.75;
// The dark fields behind the category and preset menus, and the divider between them.
inline constexpr std::array<Rect, 2> kMenuFields{{{153.2, 5, 329.1, 31}, {329.1, 5, 524.6, 31}}};
inline constexpr Segment kMenuDivider{{329.1, 5}, {329.1, 31}};
// The help document icon: a page with a folded lower-left corner, and lines of text on it.
inline constexpr Rect kHelpPage{639.3, 5, 656.3, 29};
inline constexpr std::array<Segment, 7> kHelpPageOutline{{
    {{639.3, 5}, {656.3, 5}},
    {{656.3, 5}, {656.3, 29}},
    {{656.3, 29}, {642.3, 29}},
    {{639.3, 5}, {639.3, 25}},
    {{642.3, 29}, {642, 25}},
    {{639.3, 25}, {642, 25}},
    {{642.3, 29}, {639.3, 25}},
}};
inline constexpr double kHelpPageTextLeft = 641.3;
inline constexpr double kHelpPageTextRight = 654.3;
inline constexpr double kHelpPageFirstText = 9.0;
inline constexpr double kHelpPageLastText = 24.0;
inline constexpr double kHelpPageTextSpacing = 3.0;
// The theme menu icon: a red, a green and a blue bar under a translucent cover.
inline constexpr std::array<Rect, 3> kThemeIconBars{{
    {677.3, 11.5, 682.6, 24.5},
    {682.6, 11.5, 687.8, 24.5},
    {686.8, 11.5, 692.1, 24.5},
}};
inline constexpr Rect kThemeIconCover{676.3, 11.5, 693.1, 24.5};

} // namespace PanelLayout
