#pragma once

#include "CColor.h"
#include "CControl.h"

// A scroll bar over a document longer than its visible part. The value, 0..1, is the scroll position
// (0: the start is visible, 1: the end is). Changes are reported to the listener, without edit gestures
// (a scroll position is no parameter). [ui-thread]
//
// Event → response (nothing when the whole document is visible):
//   left press on the scroller             → starts dragging it; moves shift the value by distance ÷ free
//   track left press on the track before/after   → value −/+ one visible page, reported release → ends
//   dragging
class CScrollbar : public CControl {
public:
    enum Direction { kHorizontal, kVertical };

    CScrollbar(const CRect& size, IControlListener* listener, std::int32_t tag, Direction direction);

    // Lengths along the bar's direction, in pixels.
    void setDocument(double totalLength, double visibleLength);
    double getTotalLength() const { return totalLength; }
    double getVisibleLength() const { return visibleLength; }
    bool canScroll() const { return totalLength > visibleLength; }
    Direction getDirection() const { return direction; }
    // The scroller's rectangle in parent coordinates.
    CRect getScrollerRect() const;

    void setScrollerColor(const CColor& color);
    void setBackgroundColor(const CColor& color);
    void setFrameColor(const CColor& color);

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    const char* getClassName() const override { return "CScrollbar"; }

private:
    double along(const CPoint& point) const { return direction == kHorizontal ? point.x : point.y; }
    double trackLength() const;
    double scrollerLength() const;
    void moveTo(double newValue);

    Direction direction;
    double totalLength = 0.0;
    double visibleLength = 0.0;
    CColor scrollerColor{150, 150, 156, 255};
    CColor backgroundColor{40, 40, 44, 255};
    CColor frameColor{20, 20, 22, 255};
    bool dragging = false;
    double dragAnchor = 0.0;
    float dragStartValue = 0.0f;
};
