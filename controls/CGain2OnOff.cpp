#include "CGain2OnOff.h"

#include "CDrawContext.h"
#include "ControlValue.h"
#include "FixedColours.h"
#include "SwitchBehaviour.h"

#include <algorithm>

namespace {

constexpr double kMarkInsetX = 0.32; // × inner width
constexpr double kMarkInsetY = 0.23; // × half height

void drawMark(CDrawContext* context, CRect mark, double grow, const CColor& fill, const CColor& outline) {
    mark.extend(grow, grow);
    context->setFillColor(fill);
    context->setFrameColor(outline);
    context->drawRect(mark, kDrawFilledAndStroked);
}

} // namespace

CGain2OnOff::CGain2OnOff(const CRect& size, IControlListener* listener, std::int32_t tag,
                         const ConfigSwitch& switchConfig)
    : CControl(size, listener, tag), config(switchConfig) {}

void CGain2OnOff::setValue(float newValue) {
    if (const auto accepted = ControlValue::accept(*this, newValue)) {
        CControl::setValue(*accepted);
        invalid();
    }
}

CColor CGain2OnOff::dimColour(const CColor& background) {
    const int cap = std::min(255, (background.red + background.green + background.blue) / 3 + 25);
    const auto dim = [cap](std::uint8_t channel) {
        return static_cast<std::uint8_t>(std::min(channel * 8, cap));
    };
    return CColor(dim(background.red), dim(background.green), dim(background.blue), background.alpha);
}

void CGain2OnOff::draw(CDrawContext* context) {
    CRect size = getViewSize();
    if (size.getHeight() != size.getWidth()) {
        size.bottom = size.top + size.getWidth();
        setViewSize(size, false);
    }
    context->setDrawMode(kAntiAliasing | kNonIntegralMode);
    const double border = std::max(0.05 * size.getWidth(), 2.0);
    context->setFillColor(config.frame());
    context->drawRect(size, kDrawFilled);
    context->setLineWidth(border / 2.0);

    CRect inner = size;
    inner.inset(border, border);
    const double half = inner.getHeight() / 2.0;
    CRect lowerHalf = inner;
    lowerHalf.top = inner.top + half;
    CRect upperMark(inner.left, inner.top, inner.right, inner.top + half);
    upperMark.inset(kMarkInsetX * inner.getWidth(), kMarkInsetY * half);
    CRect lowerMark = upperMark;
    lowerMark.offset(0.0, half);

    CColor on = config.on();
    on.alpha = isActive() ? 255 : FixedColours::kInactiveOnAlpha;
    const CColor dim = dimColour(config.background());
    const float value = getValueNormalized();
    if (value >= 0.75f) {
        context->setFillColor(on);
        context->drawRect(inner, kDrawFilled);
        drawMark(context, upperMark, 1.0, on, on);
        drawMark(context, lowerMark, 1.0, on, on);
    } else if (value > 0.25f) {
        context->setFillColor(on);
        context->drawRect(lowerHalf, kDrawFilled);
        drawMark(context, lowerMark, 1.0, on, on);
        drawMark(context, upperMark, 0.0, dim, dim);
    } else {
        context->setFillColor(config.background());
        context->drawRect(inner, kDrawFilled);
        drawMark(context, lowerMark, 1.0, dim, dim);
        drawMark(context, upperMark, 0.0, dim, dim);
    }
    setDirty(false);
}

CMouseEventResult CGain2OnOff::onMouseDown(CPoint& /*where*/, const CButtonState& buttons) {
    const ControlResponse response = SwitchBehaviour::cycleThreeStates(buttons, getValueNormalized());
    if (response.isEmpty()) return kMouseEventNotHandled;
    apply(response);
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

CGain2OnOff* CGain2OnOff::newCopy() const {
    auto* copy = new CGain2OnOff(getViewSize(), getListener(), getTag(), config);
    ControlValue::copySettings(*this, *copy);
    copy->setActive(isActive());
    return copy;
}
