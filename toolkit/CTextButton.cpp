/*
 * Draws a titled button and turns presses into value changes, in one of two styles. A kick button
 * opens an edit gesture in onMouseDown() and closes it in onMouseUp(), with pressed and
 * pointerInside carrying the state between them. An on/off button does everything in the press and
 * leaves both flags alone. isHighlighted() hides this difference from draw().
 */
#include "CTextButton.h"

#include "CDrawContext.h"

CTextButton::CTextButton(const CRect& size, IControlListener* listener, std::int32_t tag,
                         const char* buttonTitle, Style buttonStyle)
    : CControl(size, listener, tag), title(buttonTitle != nullptr ? buttonTitle : ""), style(buttonStyle) {
    setValue(getMin());
}

void CTextButton::setTitle(const std::string& newTitle) {
    title = newTitle;
    invalid();
}

void CTextButton::setFont(const CFontDesc& newFont) {
    font = newFont;
    invalid();
}

void CTextButton::setTextColor(const CColor& color) {
    textColor = color;
    invalid();
}

void CTextButton::setTextColorHighlighted(const CColor& color) {
    textColorHighlighted = color;
    invalid();
}

void CTextButton::setBackgroundColor(const CColor& color) {
    backgroundColor = color;
    invalid();
}

void CTextButton::setBackgroundColorHighlighted(const CColor& color) {
    backgroundColorHighlighted = color;
    invalid();
}

void CTextButton::setFrameColor(const CColor& color) {
    frameColor = color;
    invalid();
}

void CTextButton::setRoundRadius(double radius) {
    roundRadius = radius;
    invalid();
}

bool CTextButton::isHighlighted() const {
    // A kick button dragged off its area looks released, though its value stays at maximum until
    // the button goes up.
    return style == kOnOffStyle ? getValue() >= getMax() : pressed && pointerInside;
}

void CTextButton::draw(CDrawContext* context) {
    const bool highlighted = isHighlighted();
    CRect box = getViewSize();
    // Half a pixel in, the one-pixel outline centred on the path stays within the view: at width
    // 100 it covers 0 to 100 instead of -0.5 to 100.5.
    box.inset(0.5, 0.5);
    CGraphicsPath path;
    path.addRoundRect(box, roundRadius);
    context->setDrawMode(kAntiAliasing | kNonIntegralMode);
    context->setFillColor(highlighted ? backgroundColorHighlighted : backgroundColor);
    context->drawGraphicsPath(path, CDrawContext::kPathFilled);
    context->setFrameColor(frameColor);
    context->setLineWidth(1.0);
    context->drawGraphicsPath(path, CDrawContext::kPathStroked);
    if (!title.empty()) {
        context->setFont(font);
        context->setFontColor(highlighted ? textColorHighlighted : textColor);
        context->drawString(title.c_str(), getViewSize(), kCenterText);
    }
    setDirty(false);
}

CMouseEventResult CTextButton::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    if (style == kOnOffStyle) {
        // A value anywhere below maximum goes to maximum, in-between ones included. The gesture
        // also ends here, so no release is needed.
        apply({.beginEdit = true, .value = getValue() >= getMax() ? getMin() : getMax(), .endEdit = true});
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    // Both flags are set before apply(), so anything that draws from then on sees the pressed
    // look.
    pressed = true;
    pointerInside = getViewSize().pointInside(where);
    apply({.beginEdit = true, .value = getMax(), .redraw = true});
    return kMouseEventHandled;
}

CMouseEventResult CTextButton::onMouseMoved(CPoint& where, const CButtonState& /*buttons*/) {
    if (!pressed) return kMouseEventNotHandled;
    const bool inside = getViewSize().pointInside(where);
    // Only crossing the edge changes the look, so moves within one side cause no redraw.
    if (inside != pointerInside) {
        pointerInside = inside;
        invalid();
    }
    return kMouseEventHandled;
}

CMouseEventResult CTextButton::onMouseUp(CPoint& where, const CButtonState& /*buttons*/) {
    if (!pressed) return kMouseEventNotHandled;
    pressed = false;
    const bool inside = getViewSize().pointInside(where);
    if (inside) {
        apply({.value = getMin(), .redraw = true, .endEdit = true});
    } else {
        // The minimum is stored directly and left out of the response, which still has to end the
        // gesture begun by the press.
        setValue(getMin());
        apply({.redraw = true, .endEdit = true});
    }
    return kMouseEventHandled;
}
