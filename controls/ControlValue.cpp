#include "ControlValue.h"

#include <algorithm>
#include <cmath>

namespace ControlValue {

std::optional<float> accept(const CControl& control, float requested) {
    if (!std::isfinite(requested)) return std::nullopt;
    const float low = std::min(control.getMin(), control.getMax());
    const float high = std::max(control.getMin(), control.getMax());
    const float bounded = std::clamp(requested, low, high);
    if (bounded == control.getValue()) return std::nullopt;
    return bounded;
}

void copySettings(const CControl& from, CControl& to) {
    to.setMin(from.getMin());
    to.setMax(from.getMax());
    to.setDefaultValue(from.getDefaultValue());
    to.setWheelInc(from.getWheelInc());
    to.setValue(from.getValue());
    to.setVisible(from.isVisible());
    to.setMouseEnabled(from.getMouseEnabled());
    to.setTransparency(from.getTransparency());
    if (from.getBackground() != nullptr) to.setBackground(from.getBackground());
    to.setMouseableArea(from.getMouseableArea());
}

} // namespace ControlValue
