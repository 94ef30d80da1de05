#pragma once

#include <optional>

// What one input event asks of a control, in the order CControl::apply carries it out: open a gesture,
// take and report a new value, repaint, close the gesture. Behaviour parts return it; tests compare it.
struct ControlResponse {
    bool beginEdit = false;
    std::optional<float> value = std::nullopt; // set only when the value changes
    bool redraw = false;
    bool endEdit = false;

    bool isEmpty() const { return !beginEdit && !value && !redraw && !endEdit; }
    bool operator==(const ControlResponse&) const = default;
};
