#pragma once

#include "CRect.h"
#include "EchoParameters.h"

#include <array>
#include <cstddef>

// Where everything sits on the panel, in the reference units of the 752 × 464 panel. The painter scales
// these to the frame and hands the results out; the content view and the toolbar place their views from
// the painter's results only. One table, read by everyone who needs a position.
namespace PanelLayout {

inline constexpr double kReferenceWidth = 752.0;
inline constexpr double kReferenceHeight = 464.0;
inline constexpr std::size_t kNumParameters = EchoParameters::kCount;
inline constexpr std::size_t kNumToolBarRects = 8;

// One rectangle per parameter index (its control).
inline constexpr std::array<CRect, kNumParameters> kControls{{
    {24, 73, 48, 375},        //  0 input
    {82.2, 73, 106.2, 375},   //  1 mix
    {165, 73, 233, 141},      //  2 time 1
    {189.5, 179, 208.5, 198}, //  3 sync 1
    {126.2, 53, 174.2, 71},   //  4 Line 1 On
    {336, 146, 388, 198},     //  5 rate 1
    {266, 109, 310, 153},     //  6 depth 1
    {266, 159, 310, 203},     //  7 div 1
    {486, 73, 554, 141},      //  8 feed 1
    {410, 81, 462, 133},      //  9 LP1
    {410, 146, 462, 198},     // 10 HP1
    {336, 81, 388, 133},      // 11 pitch 1
    {510.5, 179, 529.5, 198}, // 12 phase 1
    {600, 73, 622, 321},      // 13 level 1
    {593.5, 344, 628.5, 379}, // 14 pan 1
    {165, 254, 233, 322},     // 15 time 2
    {189.5, 360, 208.5, 379}, // 16 sync 2
    {126.2, 234, 174.2, 252}, // 17 Line 2 On
    {336, 327, 388, 379},     // 18 rate 2
    {266, 290, 310, 334},     // 19 depth 2
    {266, 340, 310, 384},     // 20 div 2
    {486, 254, 554, 322},     // 21 feed 2
    {410, 262, 462, 314},     // 22 LP2
    {410, 327, 462, 379},     // 23 HP2
    {336, 262, 388, 314},     // 24 pitch 2
    {510.5, 360, 529.5, 379}, // 25 phase 2
    {646.2, 73, 668.2, 321},  // 26 level 2
    {639.7, 344, 674.7, 379}, // 27 pan 2
    {423.5, 401, 448.5, 415}, // 28 link LPHPs
    {506.5, 401, 531.5, 415}, // 29 link Feeds
    {622, 401, 647, 415},     // 30 link levels
    {288, 438, 439, 460},     // 31 crossfeed
    {688.2, 73, 710.2, 321},  // 32 dry
    {510.5, 438, 529.5, 457}, // 33 tape comp
    {189.5, 438, 208.5, 457}, // 34 ana drift
    {266, 59, 310, 103},      // 35 env time 1
    {266, 240, 310, 284},     // 36 env time 2
    {214.5, 179, 233.5, 198}, // 37 triplets 1
    {214.5, 360, 233.5, 379}, // 38 triplets 2
}};

inline constexpr std::array<CRect, 2> kTimeEntries{{{165, 146, 233, 162}, {165, 327, 233, 343}}};
// The depth displays; the envelope displays sit kEnvelopeDisplayRise higher.
inline constexpr std::array<CRect, 2> kModulationDisplays{
    {{234, 129.5, 256, 141.5}, {234, 310.5, 256, 322.5}}};
inline constexpr double kEnvelopeDisplayRise = 60.0;
inline constexpr CRect kClearButton{126.2, 396, 174.2, 416};

// The toolbar's views, in the order the toolbar reads them.
enum ToolBarSlot : std::size_t {
    kMainMenu,
    kCompareLabel,
    kSaveButton,
    kCategoryMenu,
    kPresetMenu,
    kThemeMenu,
    kHelpLink,
    kRandomiser
};
inline constexpr std::array<CRect, kNumToolBarRects> kToolBar{{
    {2, 9, 32.832, 27},
    {43.36, 9, 87.728, 27},
    {98.256, 9, 142.624, 27},
    {153.152, 5, 329.12, 31},
    {329.12, 5, 524.64, 31},
    {676.3328, 11.5, 693.0828, 24.5},
    {639.2768, 5, 656.2768, 29},
    {536.2208, 6, 618.2208, 30},
}};

// Level meters: left edge this far left of the level 1 slider, top this far below the feed 1 knob's top.
inline constexpr double kMeterLeftOfLevel1 = 35.0;
inline constexpr double kMeterBelowFeed1 = 2.0;
inline constexpr double kMeterWidth = 19.0;
inline constexpr double kMeterHeight = 104.0;
inline constexpr double kMeterSpacing = 180.0;
// The animated hint: the sync 1 switch inset by 2 pixels, moved this far left.
inline constexpr double kHintLeftOfSync1 = 26.0;

struct Label {
    const char* text;
    CRect rect;
};

// Control labels (font size 16, centred).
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

// Scale marks beside the sliders (font size 12, left-aligned).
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

} // namespace PanelLayout
