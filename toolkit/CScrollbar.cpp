/*
 * Turns a total and a visible length into a draggable scroller on a track. setDocument() stores
 * the lengths; scrollerLength() and getScrollerRect() derive the scroller from them and the value,
 * so drawing and hit testing share one geometry. Presses and drags reach the value through
 * moveTo(), which clamps it and calls apply() only on a real change. onMouseDown() records where a
 * drag began, onMouseMoved() works from that record and onMouseUp() ends it.
 */
#include "CScrollbar.h"

#include "CDrawContext.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kMinimumScrollerLength = 12.0;
}

CScrollbar::CScrollbar(const CRect& size, IControlListener* listener, std::int32_t tag,
                       Direction barDirection)
    : CControl(size, listener, tag), direction(barDirection) {
    setValue(0.0f);
}

void CScrollbar::setDocument(double total, double visible) {
    totalLength = std::max(0.0, total);
    visibleLength = std::max(0.0, visible);
    // The value is a fraction, so it survives a length change but the distance it stands for does
    // not: 0.5 of 300 hidden pixels is 150, of 500 it is 250.
    if (!canScroll()) setValue(0.0f);
    invalid();
}

double CScrollbar::trackLength() const {
    return direction == kHorizontal ? getWidth() : getHeight();
}

double CScrollbar::scrollerLength() const {
    const double track = trackLength();
    if (!canScroll()) return track;
    // canScroll() implies totalLength > 0, so the division is defined. A 100-pixel track showing
    // 100 of 400 gives 25; 100 of 2000 would give 5 and is raised to 12, while a track shorter
    // than 12 caps the result.
    return std::min(track, std::max(kMinimumScrollerLength, track * visibleLength / totalLength));
}

CRect CScrollbar::getScrollerRect() const {
    CRect scroller = getViewSize();
    const double length = scrollerLength();
    const double start = (trackLength() - length) * getValueNormalized();
    if (direction == kHorizontal) {
        scroller.left += start;
        scroller.right = scroller.left + length;
    } else {
        scroller.top += start;
        scroller.bottom = scroller.top + length;
    }
    return scroller;
}

void CScrollbar::setScrollerColor(const CColor& color) {
    scrollerColor = color;
    invalid();
}

void CScrollbar::setBackgroundColor(const CColor& color) {
    backgroundColor = color;
    invalid();
}

void CScrollbar::setFrameColor(const CColor& color) {
    frameColor = color;
    invalid();
}

void CScrollbar::moveTo(double newValue) {
    const float bounded = static_cast<float>(std::clamp(newValue, 0.0, 1.0));
    if (bounded != getValue()) apply({.value = bounded, .redraw = true});
}

void CScrollbar::draw(CDrawContext* context) {
    context->setDrawMode(kAliasing);
    context->setFillColor(backgroundColor);
    context->drawRect(getViewSize(), kDrawFilled);
    context->setFrameColor(frameColor);
    context->setLineWidth(1.0);
    context->drawRect(getViewSize(), kDrawStroked);
    if (canScroll()) {
        CRect scroller = getScrollerRect();
        scroller.inset(2.0, 2.0);
        const double radius = std::min(scroller.getWidth(), scroller.getHeight()) / 2.0;
        CGraphicsPath path;
        path.addRoundRect(scroller, radius);
        context->setDrawMode(kAntiAliasing | kNonIntegralMode);
        context->setFillColor(scrollerColor);
        context->drawGraphicsPath(path, CDrawContext::kPathFilled);
    }
    setDirty(false);
}

CMouseEventResult CScrollbar::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (!buttons.isLeftButton() || !canScroll()) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    const CRect scroller = getScrollerRect();
    if (scroller.pointInside(where)) {
        dragging = true;
        dragAnchor = along(where);
        dragStartValue = getValue();
        return kMouseEventHandled;
    }
    // Value 1 stands for the hidden length, so a page is measured against that: 100 visible of 400
    // gives 100 / 300, about 0.33. The canScroll() test above keeps the divisor positive.
    const double page = visibleLength / (totalLength - visibleLength);
    const bool before = along(where) < along(scroller.getTopLeft());
    moveTo(getValue() + (before ? -page : page));
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

CMouseEventResult CScrollbar::onMouseMoved(CPoint& where, const CButtonState& /*buttons*/) {
    if (!dragging) return kMouseEventNotHandled;
    const double freeTrack = trackLength() - scrollerLength();
    // Measured from the press, not from the last move, so a pointer that overshoots an end has to
    // come back before the scroller follows. With 75 free pixels, 30 pixels of travel add 0.4.
    if (freeTrack > 0.0) moveTo(dragStartValue + (along(where) - dragAnchor) / freeTrack);
    return kMouseEventHandled;
}

CMouseEventResult CScrollbar::onMouseUp(CPoint& /*where*/, const CButtonState& /*buttons*/) {
    dragging = false;
    return kMouseEventHandled;
}
