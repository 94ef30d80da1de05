#pragma once

#include "CControl.h"
#include "ConfigKick.h"
#include "KickBehaviour.h"

#include <cstdint>

// What the toolbar's two-half buttons share: a left half that lowers the value by the step and a right
// half that raises it within minimum..maximum, their four colours, and the behaviour that turns input
// into responses (KickBehaviour). CKickPreviousNext steps at the press, CKickTwiceZoom at the release.
// [ui-thread]
class CKickButton : public CControl {
public:
    CKickButton(const CRect& size, IControlListener* listener, std::int32_t tag);

    void ColoursAndConfig(const ConfigKick& colours);
    const ConfigKick& getColours() const { return colours; }
    void setStep(float newStep) { step = newStep; }
    float getStep() const { return step; }
    // Both halves, in parent coordinates.
    CRect getLeftHalf() const;
    CRect getRightHalf() const;

    // Kept inside minimum..maximum; NaN ignored; repaints.
    void setValue(float newValue) override;

protected:
    KickBehaviour::Values values() const;
    // Range, value, view state, colours and step, onto a copy.
    void copyKickSettings(CKickButton& copy) const;

    ConfigKick colours;
    KickBehaviour behaviour;

private:
    float step = 1.0f;
};
