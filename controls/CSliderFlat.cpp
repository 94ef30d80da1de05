#include "CSliderFlat.h"

#include <algorithm>
#include <cmath>

CSliderFlat::CSliderFlat(const CRect& size, IControlListener* listener, std::int32_t tag,
                         const ConfigSlider& config, std::int32_t style)
    : CSliderNano(size, listener, tag, config, style) {
    setRectangularHandle(true);
    setGradient(false);
}

double CSliderFlat::trackThickness(double thickness) const {
    return std::max(2.0, std::round(thickness / 4.0));
}

CSliderFlat* CSliderFlat::newCopy() const {
    auto* copy = new CSliderFlat(getViewSize(), getListener(), getTag(), config, getStyle());
    copySliderSettings(*copy);
    return copy;
}
