#pragma once

#include "CButtonState.h"
#include "CPoint.h"
#include "ControlResponse.h"

// How the toolbar's two-half buttons answer input, apart from how they look. The left half lowers the
// value by the step, the right half raises it, never past the minimum or maximum. Points are relative
// to the button's top-left, size is its width and height.
//
// Event → response:
//   previous/next button (steps at the press):
//     left press in a half                → begin, v ∓ step, redraw, end; only redraw at the end of the range
//     move over a half (no buttons)       → that half highlighted (redraw when it changes)
//     pointer leaves                      → no highlight (redraw when there was one)
//   zoom button (steps at the release):
//     left press in a half                → begin, that half pressed, redraw
//     move out of the pressed half        → released without a step: redraw, end
//     release while a half is pressed     → v ∓ step when that changes v, redraw, end
//   other presses                         → nothing
class KickBehaviour {
public:
    enum Half { kNoHalf, kLeftHalf, kRightHalf };

    struct Values {
        float value = 0.0f;
        float minimum = 0.0f;
        float maximum = 1.0f;
        float step = 1.0f;
    };

    static Half halfAt(const CPoint& local, const CPoint& size);

    // Previous/next.
    ControlResponse pressStep(const CPoint& local, const CPoint& size, const CButtonState& buttons,
                              const Values& values) const;
    ControlResponse hover(const CPoint& local, const CPoint& size);
    ControlResponse leave();
    Half getHoveredHalf() const { return hovered; }

    // Zoom.
    ControlResponse pressHold(const CPoint& local, const CPoint& size, const CButtonState& buttons);
    ControlResponse moveHold(const CPoint& local, const CPoint& size);
    ControlResponse releaseHold(const Values& values);
    Half getPressedHalf() const { return pressed; }

private:
    static ControlResponse stepped(Half half, const Values& values);

    Half hovered = kNoHalf;
    Half pressed = kNoHalf;
};
