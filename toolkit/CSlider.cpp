/*
 * Connects a view to SliderBehaviour, which decides what input does to the value. The handlers
 * give it fresh snapshots from geometry() and values() and pass the returned ControlResponse to
 * apply(). Drawing and dragging both read the handle's offset, size and travel through geometry().
 * resetHandleGeometry() overwrites these three on construction, style change and resize, so custom
 * handle settings have to be made after those calls.
 */
#include "CSlider.h"

#include "CDrawContext.h"
#include "CFrame.h"

#include <algorithm>

CSlider::CSlider(const CRect& size, IControlListener* listener, std::int32_t tag, std::int32_t sliderStyle)
    : CControl(size, listener, tag), style(sliderStyle) {
    resetHandleGeometry();
}

void CSlider::resetHandleGeometry() {
    const CRect& size = getViewSize();
    const bool horizontal = SliderBehaviour::isHorizontal(style);
    const double length = horizontal ? size.getWidth() : size.getHeight();
    handleOffset = 0.0;
    handleSize = horizontal ? size.getHeight() : size.getWidth();
    // A horizontal 100 by 20 view gets a handle size of 20 and a travel of 80; a view thicker than
    // it is long gets travel 0 instead of a negative one.
    handleTravel = std::max(0.0, length - handleSize);
}

void CSlider::setStyle(std::int32_t newStyle) {
    style = newStyle;
    resetHandleGeometry();
    invalid();
}

void CSlider::setHandleOffset(double offset) {
    handleOffset = offset;
    invalid();
}

void CSlider::setHandleSize(double size) {
    handleSize = std::max(0.0, size);
    invalid();
}

void CSlider::setHandleTravel(double travel) {
    handleTravel = std::max(0.0, travel);
    invalid();
}

void CSlider::setViewSize(const CRect& rect, bool invalidate) {
    // The base call comes first because the reset reads the new size through getViewSize().
    CControl::setViewSize(rect, invalidate);
    resetHandleGeometry();
}

SliderBehaviour::Geometry CSlider::geometry() const {
    return {getViewSize(), style, handleOffset, handleSize, handleTravel};
}

SliderBehaviour::Values CSlider::values() const {
    return {getValue(), getMin(), getMax(), getDefaultValue(), getWheelInc()};
}

CRect CSlider::getHandleRect() const {
    return SliderBehaviour::handleRect(geometry(), getValueNormalized());
}

void CSlider::draw(CDrawContext* context) {
    context->setDrawMode(kAliasing);
    context->setLineWidth(1.0);
    // A background bitmap replaces the filled box; with neither bitmap nor box, a transparent
    // slider draws just its handle.
    if (getBackground() != nullptr) {
        getBackground()->draw(context, getViewSize());
    } else if (!getTransparency()) {
        context->setFillColor(backColor);
        context->setFrameColor(frameColor);
        context->drawRect(getViewSize(), kDrawFilledAndStroked);
    }
    CRect handle = getHandleRect();
    handle.inset(2.0, 2.0);
    context->setFillColor(handleColor);
    context->setFrameColor(frameColor);
    context->drawRect(handle, kDrawFilledAndStroked);
    setDirty(false);
}

CMouseEventResult CSlider::onMouseDown(CPoint& where, const CButtonState& buttons) {
    const ControlResponse response = behaviour.press(where, buttons, geometry(), values());
    if (response.isEmpty()) return kMouseEventNotHandled;
    apply(response);
    // Asked after press(), since a press can yield a response without starting a drag; moves and
    // the release are then not requested.
    return behaviour.isDragging() ? kMouseEventHandled : kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

CMouseEventResult CSlider::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    if (!behaviour.isDragging()) return kMouseEventNotHandled;
    apply(behaviour.drag(where, buttons, geometry(), values()));
    return kMouseEventHandled;
}

CMouseEventResult CSlider::onMouseUp(CPoint& /*where*/, const CButtonState& /*buttons*/) {
    apply(behaviour.release());
    return kMouseEventHandled;
}

bool CSlider::onWheel(const CPoint& /*where*/, const CMouseWheelAxis& /*axis*/, const float& distance,
                      const CButtonState& buttons) {
    apply(behaviour.wheel(distance, buttons, values()));
    return true;
}

std::int32_t CSlider::onKeyDown(CKeyCode& key) {
    const ControlResponse response = behaviour.key(key.virt, key.modifiers, values());
    // Only the four arrow keys are consumed, even when their response is empty; for other keys the
    // response is dropped unapplied and -1 returned.
    if (key.virt != VirtualKey::kUp && key.virt != VirtualKey::kDown && key.virt != VirtualKey::kLeft &&
        key.virt != VirtualKey::kRight)
        return -1;
    apply(response);
    return 1;
}
