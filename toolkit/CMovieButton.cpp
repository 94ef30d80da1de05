#include "CMovieButton.h"

#include "CDrawContext.h"

CMovieButton::CMovieButton(const CRect& size, IControlListener* listener, std::int32_t tag, double height,
                           CBitmap* background, const CPoint& offset)
    : CControl(size, listener, tag, background), heightOfOneImage(height), backgroundOffset(offset) {
    setValue(getMin());
}

void CMovieButton::setHeightOfOneImage(double height) {
    heightOfOneImage = height;
    invalid();
}

void CMovieButton::setBackgroundOffset(const CPoint& offset) {
    backgroundOffset = offset;
    invalid();
}

void CMovieButton::draw(CDrawContext* context) {
    if (CBitmap* image = getBackground()) {
        CPoint offset = backgroundOffset;
        if (isOn()) offset.y += heightOfOneImage;
        image->draw(context, getViewSize(), offset);
    }
    setDirty(false);
}

CMouseEventResult CMovieButton::onMouseDown(CPoint& /*where*/, const CButtonState& buttons) {
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    pressed = true;
    apply({.beginEdit = true, .value = isOn() ? getMin() : getMax(), .redraw = true});
    return kMouseEventHandled;
}

CMouseEventResult CMovieButton::onMouseUp(CPoint& /*where*/, const CButtonState& /*buttons*/) {
    if (!pressed) return kMouseEventNotHandled;
    pressed = false;
    apply({.endEdit = true});
    return kMouseEventHandled;
}
