#pragma once

#include "CButtonState.h"
#include "CPoint.h"
#include "ControlResponse.h"

// How the randomise strip answers input, apart from how it looks. The amount (the control's value,
// 0..1) is how far right of the strip's left edge the pointer is dragged, over the width less a
// margin of 1.5 on each side. Points are relative to the strip's top-left.
//
// Event → response:
//   single left press (not a double click) → begin, dragging, redraw
//   move while dragging                    → v = amount at the pointer, always told (every move
//                                            randomises again), redraw
//   release while dragging                 → redraw, end
//   anything else                          → nothing
class RandBehaviour {
public:
    static constexpr double kMargin = 1.5;

    static double amountAt(double localX, double width);

    ControlResponse press(const CPoint& local, const CButtonState& buttons);
    ControlResponse move(const CPoint& local, double width);
    ControlResponse release();

    bool isDragging() const { return dragging; }
    // The pointer's last x while dragging, relative to the strip.
    double getPointerX() const { return pointerX; }

private:
    bool dragging = false;
    double pointerX = 0.0;
};
