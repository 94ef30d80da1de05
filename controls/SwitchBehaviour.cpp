#include "SwitchBehaviour.h"

#include <algorithm>
#include <cmath>

namespace {

ControlResponse change(float newValue) {
    return {.beginEdit = true, .value = newValue, .redraw = true, .endEdit = true};
}

} // namespace

ControlResponse SwitchBehaviour::toggle(const CButtonState& buttons, float value) {
    if (!buttons.isLeftButton()) return {};
    return change(value >= 0.5f ? 0.0f : 1.0f);
}

int SwitchBehaviour::cellAt(const CPoint& local, const CPoint& size, bool horizontal, int count) {
    const double length = horizontal ? size.x : size.y;
    if (count < 1 || !(length > 0.0)) return 0;
    const double position = horizontal ? local.x : local.y;
    return std::clamp(static_cast<int>(std::floor(position / length * count)), 0, count - 1);
}

ControlResponse SwitchBehaviour::select(const CPoint& local, const CPoint& size, bool horizontal, int count,
                                        const CButtonState& buttons, float value) {
    if (count < 2) return toggle(buttons, value);
    if (!buttons.isLeftButton()) return {};
    const float newValue =
        static_cast<float>(cellAt(local, size, horizontal, count)) / static_cast<float>(count - 1);
    if (std::abs(newValue - value) <= 0.0001f) return {};
    return change(newValue);
}

ControlResponse SwitchBehaviour::cycleThreeStates(const CButtonState& buttons, float value) {
    if (!buttons.isLeftButton()) return {};
    const float next = value + 0.5f;
    return change(next > 1.0f ? 0.0f : next);
}
