#pragma once

#include "CButtonState.h"
#include "CPoint.h"
#include "ControlResponse.h"

// How the panel's switches answer a press, apart from how they look. Values are 0..1; every press that
// changes the value sits inside one gesture. A double click is two presses.
//
// Event → response:
//   on/off switch, left press               → begin, v = 0 when v ≥ 0.5 else 1, redraw, end
//   labelled switch of 0 or 1 positions     → as the on/off switch
//   labelled switch of n ≥ 2 positions      → begin, v = i / (n − 1) for the cell i under the pointer
//                                             (cells split the width, or the height when vertical)
//                                             when it moves v by more than 0.0001, redraw, end
//   three-state button, left press          → begin, v + 0.5, or 0 when that passes 1 (0, 0.5, 1, 0 …),
//                                             redraw, end
//   any other press                         → nothing
class SwitchBehaviour {
public:
    static ControlResponse toggle(const CButtonState& buttons, float value);
    static ControlResponse select(const CPoint& local, const CPoint& size, bool horizontal, int count,
                                  const CButtonState& buttons, float value);
    static ControlResponse cycleThreeStates(const CButtonState& buttons, float value);

    // The cell under a point relative to the switch's top-left, 0..count − 1.
    static int cellAt(const CPoint& local, const CPoint& size, bool horizontal, int count);
};
