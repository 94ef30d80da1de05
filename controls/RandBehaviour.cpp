#include "RandBehaviour.h"

#include <algorithm>
#include <cmath>

double RandBehaviour::amountAt(double localX, double width) {
    const double usable = width - 2.0 * kMargin;
    if (!(usable > 0.0) || !std::isfinite(localX)) return 0.0;
    return std::clamp((localX - kMargin) / usable, 0.0, 1.0);
}

ControlResponse RandBehaviour::press(const CPoint& local, const CButtonState& buttons) {
    if (!buttons.isLeftButton() || buttons.isDoubleClick() || dragging) return {};
    dragging = true;
    pointerX = local.x;
    return {.beginEdit = true, .redraw = true};
}

ControlResponse RandBehaviour::move(const CPoint& local, double width) {
    if (!dragging) return {};
    pointerX = local.x;
    return {.value = static_cast<float>(amountAt(local.x, width)), .redraw = true};
}

ControlResponse RandBehaviour::release() {
    if (!dragging) return {};
    dragging = false;
    return {.redraw = true, .endEdit = true};
}
