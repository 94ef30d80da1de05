#include "CKickTwiceZoom.h"

#include "CDrawContext.h"

#include <algorithm>
#include <numbers>

namespace {

constexpr double kSignLineWidth = 0.09; // × height, at least 1
constexpr double kLensRadius = 0.3;     // × half height
constexpr double kSignReach = 0.55;     // × lens radius

} // namespace

CKickTwiceZoom::CKickTwiceZoom(const CRect& size, IControlListener* listener, std::int32_t tag)
    : CKickButton(size, listener, tag) {}

void CKickTwiceZoom::drawMagnifier(CDrawContext* context, const CRect& half, bool plus) {
    const double radius = kLensRadius * half.getHeight();
    // The lens sits a little up and left of the centre so lens and handle together are centred.
    const CPoint centre = half.getCenter() - CPoint(0.18 * radius, 0.18 * radius);
    const double signWidth = std::max(1.0, kSignLineWidth * getHeight());
    CColor lensColour = colours.symbol();
    lensColour.alpha = static_cast<std::uint8_t>(lensColour.alpha / 2);
    context->setFrameColor(lensColour);
    context->setLineWidth(std::max(1.0, 0.6 * signWidth));
    context->drawEllipse(CRect(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius),
                         kDrawStroked);
    const double diagonal = std::numbers::sqrt2 / 2.0;
    context->setLineStyle(kLineRound);
    context->setLineWidth(signWidth * 1.2);
    context->drawLine(centre + CPoint(radius * diagonal, radius * diagonal),
                      centre + CPoint(radius * 1.75 * diagonal, radius * 1.75 * diagonal));
    context->setFrameColor(colours.symbol());
    context->setLineWidth(signWidth);
    const double reach = kSignReach * radius;
    context->drawLine(centre - CPoint(reach, 0.0), centre + CPoint(reach, 0.0));
    if (plus) context->drawLine(centre - CPoint(0.0, reach), centre + CPoint(0.0, reach));
    context->setLineStyle(kLineSolid);
}

void CKickTwiceZoom::draw(CDrawContext* context) {
    context->setDrawMode(kAntiAliasing | kNonIntegralMode);
    const KickBehaviour::Half pressed = behaviour.getPressedHalf();
    const CRect halves[] = {getLeftHalf(), getRightHalf()};
    context->setLineWidth(1.0);
    context->setFrameColor(colours.frame());
    for (int i = 0; i < 2; ++i) {
        const bool isPressed = pressed == (i == 0 ? KickBehaviour::kLeftHalf : KickBehaviour::kRightHalf);
        context->setFillColor(isPressed ? colours.hoverFill() : colours.baseFill());
        CRect outline = halves[i];
        outline.inset(0.5, 0.5);
        context->drawRect(outline, kDrawFilledAndStroked);
    }
    drawMagnifier(context, halves[0], false);
    drawMagnifier(context, halves[1], true);
    setDirty(false);
}

CMouseEventResult CKickTwiceZoom::onMouseDown(CPoint& where, const CButtonState& buttons) {
    const ControlResponse response =
        behaviour.pressHold(where - getViewSize().getTopLeft(), getViewSize().getSize(), buttons);
    if (response.isEmpty()) return kMouseEventNotHandled;
    apply(response);
    return kMouseEventHandled;
}

CMouseEventResult CKickTwiceZoom::onMouseMoved(CPoint& where, const CButtonState& /*buttons*/) {
    apply(behaviour.moveHold(where - getViewSize().getTopLeft(), getViewSize().getSize()));
    return kMouseEventHandled;
}

CMouseEventResult CKickTwiceZoom::onMouseUp(CPoint& /*where*/, const CButtonState& /*buttons*/) {
    apply(behaviour.releaseHold(values()));
    return kMouseEventHandled;
}

CKickTwiceZoom* CKickTwiceZoom::newCopy() const {
    auto* copy = new CKickTwiceZoom(getViewSize(), getListener(), getTag());
    copyKickSettings(*copy);
    return copy;
}
