#pragma once

#include "CFontDesc.h"

#include <cstdint>

// The panel font in three sizes that follow the zoom: small 14, medium 16 and big 18 reference pixels
// times the vertical scale factor (the zoom factor). Each getter sets its description's size and
// returns that same description; callers do not own it and copy it where they keep a font. [ui-thread]
class ScaledFontFactory {
public:
    static constexpr double kSmallSize = 14.0;
    static constexpr double kMediumSize = 16.0;
    static constexpr double kBigSize = 18.0;

    ScaledFontFactory(const char* fontName, std::int32_t style);

    CFontDesc* getScaledSmallFont();
    CFontDesc* getScaledMediumFont();
    CFontDesc* getScaledBigFont();

    void setVerticalScaleFactor(float factor);
    float getVerticalScaleFactor() const { return verticalScaleFactor; }

private:
    CFontDesc smallFont;
    CFontDesc mediumFont;
    CFontDesc bigFont;
    float verticalScaleFactor = 1.0f;
};
