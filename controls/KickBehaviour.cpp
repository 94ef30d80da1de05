#include "KickBehaviour.h"

#include <algorithm>
#include <utility>

KickBehaviour::Half KickBehaviour::halfAt(const CPoint& local, const CPoint& size) {
    if (local.x < 0.0 || local.y < 0.0 || local.x >= size.x || local.y >= size.y) return kNoHalf;
    return local.x < size.x / 2.0 ? kLeftHalf : kRightHalf;
}

ControlResponse KickBehaviour::stepped(Half half, const Values& values) {
    ControlResponse response{.redraw = true};
    const float low = std::min(values.minimum, values.maximum);
    const float high = std::max(values.minimum, values.maximum);
    const float target = half == kLeftHalf ? values.value - values.step : values.value + values.step;
    const float newValue = std::clamp(target, low, high);
    if (newValue != values.value) response.value = newValue;
    return response;
}

ControlResponse KickBehaviour::pressStep(const CPoint& local, const CPoint& size, const CButtonState& buttons,
                                         const Values& values) const {
    const Half half = halfAt(local, size);
    if (!buttons.isLeftButton() || half == kNoHalf) return {};
    ControlResponse response = stepped(half, values);
    response.beginEdit = response.endEdit = response.value.has_value();
    return response;
}

ControlResponse KickBehaviour::hover(const CPoint& local, const CPoint& size) {
    const Half half = halfAt(local, size);
    if (std::exchange(hovered, half) == half) return {};
    return {.redraw = true};
}

ControlResponse KickBehaviour::leave() {
    if (std::exchange(hovered, kNoHalf) == kNoHalf) return {};
    return {.redraw = true};
}

ControlResponse KickBehaviour::pressHold(const CPoint& local, const CPoint& size,
                                         const CButtonState& buttons) {
    const Half half = halfAt(local, size);
    if (!buttons.isLeftButton() || half == kNoHalf) return {};
    pressed = half;
    return {.beginEdit = true, .redraw = true};
}

ControlResponse KickBehaviour::moveHold(const CPoint& local, const CPoint& size) {
    if (pressed == kNoHalf || halfAt(local, size) == pressed) return {};
    pressed = kNoHalf;
    return {.redraw = true, .endEdit = true};
}

ControlResponse KickBehaviour::releaseHold(const Values& values) {
    const Half half = std::exchange(pressed, kNoHalf);
    if (half == kNoHalf) return {};
    ControlResponse response = stepped(half, values);
    response.endEdit = true; // opened at the press
    return response;
}
