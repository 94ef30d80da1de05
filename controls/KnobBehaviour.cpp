#include "KnobBehaviour.h"

#include "ToolkitTypes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

float bounded(double value, const KnobBehaviour::Values& values) {
    const double low = std::min(values.minimum, values.maximum);
    const double high = std::max(values.minimum, values.maximum);
    return static_cast<float>(std::clamp(value, low, high));
}

void setIfChanged(ControlResponse& response, const KnobBehaviour::Values& values, float newValue) {
    if (newValue != values.value) {
        response.value = newValue;
        response.redraw = true;
    }
}

// Near enough to an end to count as being there (sums of float steps land a hair short).
constexpr float kEndTolerance = 1e-5f;

} // namespace

ControlResponse KnobBehaviour::press(const CPoint& local, const CButtonState& buttons, std::int32_t knobMode,
                                     const Shape& shape, const Values& values) {
    dragging = false;
    const float range = values.maximum - values.minimum;
    if (isStepped(shape.steps)) {
        const float step = range / static_cast<float>(shape.steps - 1);
        float newValue;
        if (buttons.isLeftButton())
            newValue = values.value >= values.maximum - kEndTolerance * std::abs(range) ? values.minimum
                                                                                        : values.value + step;
        else if (buttons.isRightButton())
            newValue = values.value <= values.minimum + kEndTolerance * std::abs(range) ? values.maximum
                                                                                        : values.value - step;
        else
            return {};
        ControlResponse response{.beginEdit = true, .redraw = true, .endEdit = true};
        setIfChanged(response, values, bounded(newValue, values));
        return response;
    }

    if (!buttons.isLeftButton()) return {};
    hovered = true;
    if (buttons.has(kControl) || buttons.isDoubleClick()) {
        ControlResponse response{.beginEdit = true, .redraw = true, .endEdit = true};
        setIfChanged(response, values, bounded(values.defaultValue, values));
        return response;
    }
    dragging = true;
    linear = (knobMode == kLinearMode) != buttons.has(kAlt);
    firstPoint = local;
    hasLastPoint = false;
    lastButtons = buttons;
    const double dragRange = kDragRange * (buttons.has(kShift) && linear ? kFineFactor : 1.0);
    coefficient = range / dragRange;
    entryValue = values.value;
    if (!linear) startValue = static_cast<float>(shape.geometry.valueFromPoint(local, shape.radius));
    ControlResponse response = drag(local, buttons, shape, values);
    response.beginEdit = true;
    response.redraw = true;
    return response;
}

ControlResponse KnobBehaviour::move(const CPoint& local, const CButtonState& buttons, const Shape& shape,
                                    const Values& values) {
    if (dragging) return buttons.isLeftButton() ? drag(local, buttons, shape, values) : ControlResponse{};
    if (buttons.getButtonState() != 0 || hovered) return {};
    hovered = true;
    return {.redraw = true};
}

ControlResponse KnobBehaviour::drag(const CPoint& local, const CButtonState& buttons, const Shape& shape,
                                    const Values& values) {
    if (hasLastPoint && local == lastPoint) return {};
    lastPoint = local;
    hasLastPoint = true;
    ControlResponse response;
    if (linear) {
        const double diff = (local.x - firstPoint.x) + (firstPoint.y - local.y);
        if (buttons != lastButtons) {
            const double dragRange = kDragRange * (buttons.has(kShift) ? kFineFactor : 1.0);
            const double newCoefficient = (values.maximum - values.minimum) / dragRange;
            entryValue += (coefficient - newCoefficient) * diff;
            coefficient = newCoefficient;
            lastButtons = buttons;
        }
        setIfChanged(response, values, bounded(entryValue + diff * coefficient, values));
        return response;
    }
    float newValue = static_cast<float>(shape.geometry.valueFromPoint(local, shape.radius));
    const float range = values.maximum - values.minimum;
    if (std::abs(newValue - startValue) > std::abs(range) / 2.0f)
        newValue = startValue > newValue ? values.maximum : values.minimum; // no wrap across the gap
    else
        startValue = newValue;
    setIfChanged(response, values, bounded(newValue, values));
    return response;
}

ControlResponse KnobBehaviour::release() {
    const bool wasDragging = std::exchange(dragging, false);
    const bool wasHovered = std::exchange(hovered, false);
    if (!wasDragging) return wasHovered ? ControlResponse{.redraw = true} : ControlResponse{};
    return {.redraw = true, .endEdit = true};
}

ControlResponse KnobBehaviour::exit() {
    if (!std::exchange(hovered, false)) return {};
    return {.redraw = true};
}

ControlResponse KnobBehaviour::wheel(float distance, const CButtonState& buttons,
                                     const Values& values) const {
    if (!std::isfinite(distance) || distance == 0.0f) return {};
    const double range = values.maximum - values.minimum;
    if (range == 0.0) return {};
    double step = static_cast<double>(distance) * values.wheelIncrement;
    if (buttons.has(kShift)) step *= 0.1;
    const double normalized = std::clamp((values.value - values.minimum) / range, 0.0, 1.0) + step;
    ControlResponse response;
    setIfChanged(response, values,
                 bounded(values.minimum + std::clamp(normalized, 0.0, 1.0) * range, values));
    if (response.value) response.beginEdit = response.endEdit = true;
    return response;
}
