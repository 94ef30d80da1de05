#pragma once

#include "CColor.h"

// The few colours the controls draw whatever the theme: everything else comes from the style records.
namespace FixedColours {

// The kit's neutral grey: on/off marks, randomiser outline.
inline constexpr CColor kKitGrey = kGreyCColor;
// Labels of an inactive switch, the handle of an inactive slider.
inline constexpr CColor kInactiveGrey{128, 128, 128, 255};
// Shade behind a continuous knob's value text.
inline constexpr CColor kValueTextShade{0, 0, 0, 111};
// The mark of an on/off switch that is on.
inline constexpr CColor kOnMark = kWhiteCColor;
// Randomiser strip.
inline constexpr CColor kRandBackground{45, 45, 45, 255};
inline constexpr CColor kRandNoise{155, 155, 155, 255};
inline constexpr std::uint8_t kRandBarAlpha = 189;
// Labels (toolbar, dialogs): lines when not hovered, text (and lines while hovered).
inline constexpr CColor kLabelLine{32, 32, 32, 255};
inline constexpr CColor kLabelText{215, 215, 255, 255};
// The label's pop-up.
inline constexpr CColor kPopupBackground = kWhiteCColor;
inline constexpr CColor kPopupText = kBlackCColor;

// Alpha of the on colour of an inactive switch or button.
inline constexpr std::uint8_t kInactiveOnAlpha = 111;

} // namespace FixedColours
