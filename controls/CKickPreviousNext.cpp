#include "CKickPreviousNext.h"

#include "CDrawContext.h"
#include "CFrame.h"
#include "PanelLayout.h"

#include <algorithm>

namespace {

constexpr double kChevronGroupWidth = 0.014; // × toolbar width: three chevrons from tip to tip
constexpr double kChevronSpacing = 0.005;    // × toolbar width
constexpr double kChevronHeight = 0.56;      // × half height

CColor lightened(const CColor& colour, int amount) {
    const auto up = [amount](std::uint8_t channel) {
        return static_cast<std::uint8_t>(std::min(255, channel + amount));
    };
    return CColor(up(colour.red), up(colour.green), up(colour.blue), colour.alpha);
}

} // namespace

CKickPreviousNext::CKickPreviousNext(const CRect& size, IControlListener* listener, std::int32_t tag)
    : CKickButton(size, listener, tag) {}

void CKickPreviousNext::drawChevrons(CDrawContext* context, const CRect& half, bool pointLeft) {
    // The chevrons' size follows the toolbar (the frame's width), not the stepper's own width.
    const double toolbarWidth = getFrame() != nullptr
                                    ? getFrame()->getWidth()
                                    : PanelLayout::kReferenceWidth * half.getHeight() /
                                          (PanelLayout::kStepperBottom - PanelLayout::kStepperTop);
    const double spacing = kChevronSpacing * toolbarWidth;
    const double groupWidth = kChevronGroupWidth * toolbarWidth;
    const double depth = std::max(1.0, groupWidth - 2.0 * spacing);
    const double reach = std::min(kChevronHeight * half.getHeight(), 2.2 * depth) / 2.0;
    const CPoint centre = half.getCenter();
    const double firstTip = pointLeft ? centre.x - groupWidth / 2.0 : centre.x + groupWidth / 2.0;
    const double direction = pointLeft ? 1.0 : -1.0; // from the tip towards the chevron's open side
    for (int i = 0; i < 3; ++i) {
        const double tip = firstTip + direction * spacing * i;
        const double back = tip + direction * depth;
        context->drawPolygon(
            {CPoint(back, centre.y - reach), CPoint(tip, centre.y), CPoint(back, centre.y + reach)},
            kDrawStroked);
    }
}

void CKickPreviousNext::draw(CDrawContext* context) {
    context->setDrawMode(kAntiAliasing | kNonIntegralMode);
    const KickBehaviour::Half hovered = behaviour.getHoveredHalf();
    const CColor rest = lightened(colours.baseFill(), 10);
    const CRect halves[] = {getLeftHalf(), getRightHalf()};
    for (int i = 0; i < 2; ++i) {
        const bool isHovered = hovered == (i == 0 ? KickBehaviour::kLeftHalf : KickBehaviour::kRightHalf);
        context->setFillColor(isHovered ? colours.hoverFill() : rest);
        context->drawRect(halves[i], kDrawFilled);
    }
    context->setLineWidth(std::max(1.0, 0.1 * getHeight()));
    context->setLineStyle(kLineRound);
    context->setFrameColor(colours.symbol());
    drawChevrons(context, halves[0], true);
    drawChevrons(context, halves[1], false);
    context->setLineStyle(kLineSolid);
    setDirty(false);
}

CMouseEventResult CKickPreviousNext::onMouseDown(CPoint& where, const CButtonState& buttons) {
    const ControlResponse response =
        behaviour.pressStep(where - getViewSize().getTopLeft(), getViewSize().getSize(), buttons, values());
    if (response.isEmpty()) return kMouseEventNotHandled;
    apply(response);
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

CMouseEventResult CKickPreviousNext::onMouseMoved(CPoint& where, const CButtonState& /*buttons*/) {
    apply(behaviour.hover(where - getViewSize().getTopLeft(), getViewSize().getSize()));
    return kMouseEventHandled;
}

CMouseEventResult CKickPreviousNext::onMouseExited(CPoint& /*where*/, const CButtonState& /*buttons*/) {
    apply(behaviour.leave());
    return kMouseEventHandled;
}

CKickPreviousNext* CKickPreviousNext::newCopy() const {
    auto* copy = new CKickPreviousNext(getViewSize(), getListener(), getTag());
    copyKickSettings(*copy);
    return copy;
}
