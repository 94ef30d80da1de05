#include "CKickButton.h"

#include "ControlValue.h"

CKickButton::CKickButton(const CRect& size, IControlListener* listener, std::int32_t tag)
    : CControl(size, listener, tag) {}

void CKickButton::ColoursAndConfig(const ConfigKick& newColours) {
    colours = newColours;
    invalid();
}

void CKickButton::setValue(float newValue) {
    if (const auto accepted = ControlValue::accept(*this, newValue)) {
        CControl::setValue(*accepted);
        invalid();
    }
}

CRect CKickButton::getLeftHalf() const {
    CRect half = getViewSize();
    half.right = half.left + half.getWidth() / 2.0;
    return half;
}

CRect CKickButton::getRightHalf() const {
    CRect half = getViewSize();
    half.left = half.left + half.getWidth() / 2.0;
    return half;
}

KickBehaviour::Values CKickButton::values() const {
    return {getValue(), getMin(), getMax(), step};
}

void CKickButton::copyKickSettings(CKickButton& copy) const {
    ControlValue::copySettings(*this, copy);
    copy.colours = colours;
    copy.step = step;
}
