#pragma once

#include "CControl.h"

#include <optional>

// Values that reach a control from outside (host automation, program changes, the editor's refresh)
// stay inside the control's range, and a NaN or infinite value is ignored: a host can send one, and the
// drawing maths must never see it. A new value also repaints the control at the frame's next idle.
namespace ControlValue {

// The value to store for a requested one, or nothing when it is not a number or changes nothing.
std::optional<float> accept(const CControl& control, float requested);

// Range, value, default, wheel step and view state from one control to its copy (newCopy).
void copySettings(const CControl& from, CControl& to);

} // namespace ControlValue
