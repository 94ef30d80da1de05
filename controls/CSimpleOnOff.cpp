#include "CSimpleOnOff.h"

#include "CDrawContext.h"
#include "ControlText.h"
#include "ControlValue.h"
#include "FixedColours.h"
#include "SwitchBehaviour.h"

#include <algorithm>

namespace {
constexpr double kOnMarkInset = 0.23;  // × inner width
constexpr double kOffMarkInset = 0.32; // × inner width
} // namespace

CSimpleOnOff::CSimpleOnOff(const CRect& size, IControlListener* listener, std::int32_t tag,
                           const ConfigSwitch& switchConfig)
    : CControl(size, listener, tag), config(switchConfig) {}

void CSimpleOnOff::makeSquare() {
    CRect size = getViewSize();
    if (!text.empty() || size.getHeight() == size.getWidth()) return;
    size.bottom = size.top + size.getWidth();
    setViewSize(size, false);
}

void CSimpleOnOff::setString32(const char* newText) {
    text = ControlText::limited(newText, kMaxTextLength);
    invalid();
}

void CSimpleOnOff::setValue(float newValue) {
    if (const auto accepted = ControlValue::accept(*this, newValue)) {
        CControl::setValue(*accepted);
        invalid();
    }
}

void CSimpleOnOff::draw(CDrawContext* context) {
    makeSquare();
    const CRect& size = getViewSize();
    context->setDrawMode(kAntiAliasing | kNonIntegralMode);
    const double border = std::max(0.05 * size.getWidth(), 2.0);
    const bool on = getValueNormalized() >= 0.5f;
    context->setFillColor(config.frame());
    context->drawRect(size, kDrawFilled);
    CRect inner = size;
    inner.inset(border, border);
    CColor face = config.background();
    if (on) {
        face = config.on();
        face.alpha = isActive() ? 255 : FixedColours::kInactiveOnAlpha;
    }
    context->setFillColor(face);
    context->drawRect(inner, kDrawFilled);

    if (text.empty()) {
        CRect mark = inner;
        const double markInset = (on ? kOnMarkInset : kOffMarkInset) * inner.getWidth();
        mark.inset(markInset, markInset);
        context->setLineWidth(border / 2.0);
        context->setFrameColor(FixedColours::kKitGrey);
        context->setFillColor(on ? FixedColours::kOnMark : FixedColours::kKitGrey);
        context->drawRect(mark, kDrawFilledAndStroked);
    } else {
        CRect box(size.left + 2.2, size.top + 3.5, size.right - 2.2, size.bottom - 1.5);
        CFontDesc font = kNormalFontSmaller;
        font.setSize(0.8 * box.getHeight());
        font.setStyle(kBoldFace);
        context->setFont(font);
        context->setFontColor(on && isActive() ? config.inactiveText() : config.activeText());
        box.offset(0.2 * border, 0.5 * border);
        context->drawString(text.c_str(), box, kCenterText);
    }
    setDirty(false);
}

CMouseEventResult CSimpleOnOff::onMouseDown(CPoint& /*where*/, const CButtonState& buttons) {
    const ControlResponse response = SwitchBehaviour::toggle(buttons, getValueNormalized());
    if (response.isEmpty()) return kMouseEventNotHandled;
    apply(response);
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

CSimpleOnOff* CSimpleOnOff::newCopy() const {
    auto* copy = new CSimpleOnOff(getViewSize(), getListener(), getTag(), config);
    copy->text = text;
    ControlValue::copySettings(*this, *copy);
    copy->setActive(isActive());
    return copy;
}
