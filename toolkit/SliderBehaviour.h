#pragma once

#include "CButtonState.h"
#include "CKeyCode.h"
#include "CPoint.h"
#include "CRect.h"
#include "ControlResponse.h"

#include <cstdint>

// How a slider answers input, apart from how it looks. Positions are measured along the slider's axis
// (x for horizontal styles, y for vertical ones); the handle's leading edge sits at
// handleOffset + v' × travel from the view's start, where v' is the normalised value, or 1 − it for
// the kTop and kInverseStyle styles (a vertical slider with kInverseStyle rises with its value).
//
// Event → response (value v in minimum..maximum, n its normalised value; "changed" = only when different):
//   left press, Ctrl held or double click  → begin, v = default, redraw, end (no drag follows)
//   left press, free-click mode            → begin, v = value under the pointer (handle centred on it),
//                                            redraw
//   left press, relative-touch mode        → begin (the value follows later moves, no jump)
//   left press, touch mode                 → as relative touch on the handle, nothing elsewhere
//   other button presses                   → nothing
//   move while pressed                     → v follows the pointer's distance from the press: travel ↔ full
//                                            range; with Shift the distance counts 1 / zoomFactor; a change
//                                            of Shift re-anchors, so the value never jumps; changed + redraw
//   release after a press                  → redraw, end
//   wheel by d notches                     → begin, n += d × wheel increment (× 0.1 with Shift), redraw, end;
//                                            nothing when the value is already at that end
//   arrow keys (up/right +1, down/left −1) → as a wheel notch
// Results stay inside minimum..maximum.
class SliderBehaviour {
public:
    enum Mode { kTouchMode = 0, kRelativeTouchMode = 1, kFreeClickMode = 2 };

    // Style bits (CSlider's styles).
    static constexpr std::int32_t kHorizontal = 1 << 0;
    static constexpr std::int32_t kVertical = 1 << 1;
    static constexpr std::int32_t kLeft = 1 << 2;
    static constexpr std::int32_t kRight = 1 << 3;
    static constexpr std::int32_t kTop = 1 << 4;
    static constexpr std::int32_t kBottom = 1 << 5;
    static constexpr std::int32_t kInverseStyle = 1 << 6;

    struct Geometry {
        CRect viewSize;
        std::int32_t style = kHorizontal;
        double handleOffset = 0.0; // from the view's start to the start of the travel
        double handleSize = 0.0;   // along the axis
        double travel = 0.0;       // how far the handle's leading edge moves
    };

    struct Values {
        float value = 0.0f;
        float minimum = 0.0f;
        float maximum = 1.0f;
        float defaultValue = 0.5f;
        float wheelIncrement = 0.1f; // normalised
    };

    Mode mode = kFreeClickMode;
    double zoomFactor = 10.0; // fine-adjust divisor

    ControlResponse press(const CPoint& where, const CButtonState& buttons, const Geometry& geometry,
                          const Values& values);
    ControlResponse drag(const CPoint& where, const CButtonState& buttons, const Geometry& geometry,
                         const Values& values);
    ControlResponse release();
    ControlResponse wheel(float distance, const CButtonState& buttons, const Values& values) const;
    ControlResponse key(VirtualKey key, const CButtonState& buttons, const Values& values) const;

    bool isDragging() const { return dragging; }

    static bool isHorizontal(std::int32_t style) { return (style & kVertical) == 0; }
    static bool isFlipped(std::int32_t style) { return (style & (kTop | kInverseStyle)) != 0; }
    // The handle's rectangle for a normalised value.
    static CRect handleRect(const Geometry& geometry, float normalized);

private:
    static double along(const CPoint& point, std::int32_t style);
    static double start(const CRect& rect, std::int32_t style);

    bool dragging = false;
    double anchorPosition = 0.0;
    float anchorNormalized = 0.0f;
    bool anchorFine = false;
};
