#include "ScaledFontFactory.h"

ScaledFontFactory::ScaledFontFactory(const std::string& fontName, std::int32_t style)
    : small(fontName, kSmallSize, style), medium(fontName, kMediumSize, style),
      big(fontName, kBigSize, style) {}

const CFontDesc& ScaledFontFactory::getScaledSmallFont() {
    small.setSize(static_cast<double>(verticalScaleFactor) * kSmallSize);
    return small;
}

const CFontDesc& ScaledFontFactory::getScaledMediumFont() {
    medium.setSize(static_cast<double>(verticalScaleFactor) * kMediumSize);
    return medium;
}

const CFontDesc& ScaledFontFactory::getScaledBigFont() {
    big.setSize(static_cast<double>(verticalScaleFactor) * kBigSize);
    return big;
}
