#include "SliderBehaviour.h"

#include <algorithm>
#include <cmath>

namespace {

float normalizedOf(const SliderBehaviour::Values& values) {
    const float range = values.maximum - values.minimum;
    return range == 0.0f ? 0.0f : std::clamp((values.value - values.minimum) / range, 0.0f, 1.0f);
}

float plainOf(const SliderBehaviour::Values& values, double normalized) {
    return values.minimum +
           static_cast<float>(std::clamp(normalized, 0.0, 1.0)) * (values.maximum - values.minimum);
}

void setIfChanged(ControlResponse& response, const SliderBehaviour::Values& values, float newValue) {
    if (newValue != values.value) {
        response.value = newValue;
        response.redraw = true;
    }
}

} // namespace

double SliderBehaviour::along(const CPoint& point, std::int32_t style) {
    return isHorizontal(style) ? point.x : point.y;
}

double SliderBehaviour::start(const CRect& rect, std::int32_t style) {
    return isHorizontal(style) ? rect.left : rect.top;
}

CRect SliderBehaviour::handleRect(const Geometry& geometry, float normalized) {
    const double position = isFlipped(geometry.style) ? 1.0 - normalized : normalized;
    const double leading =
        start(geometry.viewSize, geometry.style) + geometry.handleOffset + position * geometry.travel;
    CRect handle = geometry.viewSize;
    if (isHorizontal(geometry.style)) {
        handle.left = leading;
        handle.right = leading + geometry.handleSize;
    } else {
        handle.top = leading;
        handle.bottom = leading + geometry.handleSize;
    }
    return handle;
}

ControlResponse SliderBehaviour::press(const CPoint& where, const CButtonState& buttons,
                                       const Geometry& geometry, const Values& values) {
    dragging = false;
    if (!buttons.isLeftButton()) return {};
    ControlResponse response;
    if (buttons.has(kControl) || buttons.isDoubleClick()) {
        response = {.beginEdit = true, .redraw = true, .endEdit = true};
        setIfChanged(response, values,
                     std::clamp(values.defaultValue, std::min(values.minimum, values.maximum),
                                std::max(values.minimum, values.maximum)));
        return response;
    }
    if (mode == kTouchMode && !handleRect(geometry, normalizedOf(values)).pointInside(where)) return {};
    response.beginEdit = true;
    anchorNormalized = normalizedOf(values);
    if (mode == kFreeClickMode && geometry.travel > 0.0) {
        const double centre = along(where, geometry.style) - start(geometry.viewSize, geometry.style) -
                              geometry.handleOffset - geometry.handleSize / 2.0;
        double position = std::clamp(centre / geometry.travel, 0.0, 1.0);
        if (isFlipped(geometry.style)) position = 1.0 - position;
        const float newValue = plainOf(values, position);
        setIfChanged(response, values, newValue);
        anchorNormalized = static_cast<float>(position);
    }
    dragging = true;
    anchorPosition = along(where, geometry.style);
    anchorFine = buttons.has(kShift);
    return response;
}

ControlResponse SliderBehaviour::drag(const CPoint& where, const CButtonState& buttons,
                                      const Geometry& geometry, const Values& values) {
    if (!dragging || geometry.travel <= 0.0) return {};
    const double position = along(where, geometry.style);
    const bool fine = buttons.has(kShift);
    if (fine != anchorFine) {
        anchorFine = fine;
        anchorPosition = position;
        anchorNormalized = normalizedOf(values);
    }
    double delta = (position - anchorPosition) / geometry.travel;
    if (fine && zoomFactor > 0.0) delta /= zoomFactor;
    if (isFlipped(geometry.style)) delta = -delta;
    ControlResponse response;
    setIfChanged(response, values, plainOf(values, anchorNormalized + delta));
    return response;
}

ControlResponse SliderBehaviour::release() {
    if (!dragging) return {};
    dragging = false;
    return {.redraw = true, .endEdit = true};
}

ControlResponse SliderBehaviour::wheel(float distance, const CButtonState& buttons,
                                       const Values& values) const {
    if (!std::isfinite(distance) || distance == 0.0f) return {};
    double step = static_cast<double>(distance) * values.wheelIncrement;
    if (buttons.has(kShift)) step *= 0.1;
    ControlResponse response;
    setIfChanged(response, values, plainOf(values, normalizedOf(values) + step));
    if (response.value) response.beginEdit = response.endEdit = true;
    return response;
}

ControlResponse SliderBehaviour::key(VirtualKey key, const CButtonState& buttons,
                                     const Values& values) const {
    switch (key) {
    case VirtualKey::kUp:
    case VirtualKey::kRight:
        return wheel(1.0f, buttons, values);
    case VirtualKey::kDown:
    case VirtualKey::kLeft:
        return wheel(-1.0f, buttons, values);
    default:
        return {};
    }
}
