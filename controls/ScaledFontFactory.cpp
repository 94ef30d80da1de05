#include "ScaledFontFactory.h"

#include <cmath>

ScaledFontFactory::ScaledFontFactory(const char* fontName, std::int32_t style)
    : smallFont(fontName != nullptr ? fontName : "", kSmallSize, style),
      mediumFont(fontName != nullptr ? fontName : "", kMediumSize, style),
      bigFont(fontName != nullptr ? fontName : "", kBigSize, style) {}

CFontDesc* ScaledFontFactory::getScaledSmallFont() {
    smallFont.setSize(verticalScaleFactor * kSmallSize);
    return &smallFont;
}

CFontDesc* ScaledFontFactory::getScaledMediumFont() {
    mediumFont.setSize(verticalScaleFactor * kMediumSize);
    return &mediumFont;
}

CFontDesc* ScaledFontFactory::getScaledBigFont() {
    bigFont.setSize(verticalScaleFactor * kBigSize);
    return &bigFont;
}

void ScaledFontFactory::setVerticalScaleFactor(float factor) {
    // A factor that is no size at all would make every panel text vanish; keep the last good one.
    if (std::isfinite(factor) && factor > 0.0f) verticalScaleFactor = factor;
}
