#pragma once

#include "CFontDesc.h"

#include <cstdint>
#include <string>

// The panel font in three sizes (small 14, medium 16, big 18 reference pixels), scaled by the editor's
// zoom factor. Each getter sets its description's size to factor × base size and returns that same
// description; callers copy it into their views and do not own it. [ui-thread]
class ScaledFontFactory {
public:
    static constexpr double kSmallSize = 14.0;
    static constexpr double kMediumSize = 16.0;
    static constexpr double kBigSize = 18.0;

    ScaledFontFactory(const std::string& fontName, std::int32_t style);

    const CFontDesc& getScaledSmallFont();
    const CFontDesc& getScaledMediumFont();
    const CFontDesc& getScaledBigFont();

    void setVerticalScaleFactor(float factor) { verticalScaleFactor = factor; }
    float getVerticalScaleFactor() const { return verticalScaleFactor; }

private:
    CFontDesc small;
    CFontDesc medium;
    CFontDesc big;
    float verticalScaleFactor = 1.0f;
};
