#pragma once

#include "CButtonState.h"
#include "CPoint.h"
#include "ControlResponse.h"
#include "KnobGeometry.h"

#include <cstdint>

// How a knob answers input, apart from how it looks. v is the value (minimum..maximum), s one step of
// a stepped knob (range / (steps − 1)); points are relative to the knob's top-left; knobMode is the
// frame's (CKnobMode). Pointer distances are device pixels, so a drag keeps its feel at every zoom.
//
// Event → response ("changed": only when the value differs):
//   stepped knob (steps ≥ 2):
//     left press                         → begin, v + s (the minimum when v was at the maximum), redraw, end
//     right press                        → begin, v − s (the maximum when v was at the minimum), redraw, end
//     other presses                      → nothing (and no drag follows)
//   continuous knob (steps 1, or −1 centre-referenced):
//     left press, Ctrl or double click   → begin, v = default, redraw, end (no drag follows)
//     left press, linear (knob mode linear without Alt, or circular with Alt)
//                                        → begin, hover on, redraw; later moves: v = v at the press
//                                          + (dx − dy) × range / 200 (/ 520 with Shift); a change of the
//                                          buttons re-anchors so the value never jumps; changed + redraw
//     left press, circular               → begin, hover on, v = value under the pointer (changed), redraw;
//                                          later moves: v = value under the pointer, except that a jump of
//                                          more than half the range (across the gap at the bottom) keeps
//                                          the end the pointer came from; changed + redraw
//     other presses                      → nothing
//     move that does not move the pointer → nothing
//   move without buttons                 → hover on (redraw when it was off)
//   release after a press                → hover off, redraw, end
//   pointer leaves                       → hover off (redraw when it was on)
//   wheel by d notches (positive up)     → begin, v + d × wheel increment × range (× 0.1 with Shift),
//                                          redraw, end; nothing when the value is already at that end
//                                          (up raises, as it raises a slider: the toolkit's wheel
//                                          distances are positive for a notch up)
// Results stay inside minimum..maximum.
class KnobBehaviour {
public:
    static constexpr double kDragRange = 200.0; // pixels for the whole range
    static constexpr double kFineFactor = 2.6;  // Shift: the drag range times this

    struct Values {
        float value = 0.0f;
        float minimum = 0.0f;
        float maximum = 1.0f;
        float defaultValue = 0.5f;
        float wheelIncrement = 0.1f; // normalised
    };

    struct Shape {
        int steps = 1;
        KnobGeometry geometry;
        double radius = 0.0; // half the knob's width
    };

    static bool isStepped(int steps) { return steps >= 2; }

    ControlResponse press(const CPoint& local, const CButtonState& buttons, std::int32_t knobMode,
                          const Shape& shape, const Values& values);
    ControlResponse move(const CPoint& local, const CButtonState& buttons, const Shape& shape,
                         const Values& values);
    ControlResponse release();
    ControlResponse exit();
    ControlResponse wheel(float distance, const CButtonState& buttons, const Values& values) const;

    bool isHovered() const { return hovered; }
    bool isDragging() const { return dragging; }

private:
    ControlResponse drag(const CPoint& local, const CButtonState& buttons, const Shape& shape,
                         const Values& values);

    bool hovered = false;
    bool dragging = false;
    bool linear = true;
    CPoint firstPoint;
    CPoint lastPoint;
    bool hasLastPoint = false;
    float startValue = 0.0f; // circular: the value the pointer last stood for
    double entryValue = 0.0; // linear: the value at diff 0
    double coefficient = 0.0;
    CButtonState lastButtons;
};
