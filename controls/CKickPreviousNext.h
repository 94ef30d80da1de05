#pragma once

#include "CControl.h"
#include "ConfigKick.h"
#include "KickBehaviour.h"

#include <cstdint>

class CDrawContext;

// The toolbar's previous/next stepper under a menu: a left half (previous) and a right half (next), each
// with three chevrons pointing outwards; the half under the pointer is highlighted. A left click in a
// half lowers or raises the value by the step within minimum..maximum (KickBehaviour). [ui-thread]
class CKickPreviousNext : public CControl {
public:
    CKickPreviousNext(const CRect& size, IControlListener* listener, std::int32_t tag);

    void ColoursAndConfig(const ConfigKick& colours);
    const ConfigKick& getColours() const { return colours; }
    void setStep(float newStep) { step = newStep; }
    float getStep() const { return step; }
    KickBehaviour::Half getHoveredHalf() const { return behaviour.getHoveredHalf(); }
    // Both halves, in parent coordinates.
    CRect getLeftHalf() const;
    CRect getRightHalf() const;

    // Kept inside minimum..maximum; NaN ignored; repaints.
    void setValue(float newValue) override;
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons) override;
    const char* getClassName() const override { return "CKickPreviousNext"; }
    // A new stepper with the same settings and value, not attached anywhere (one reference).
    virtual CKickPreviousNext* newCopy() const;

private:
    void drawChevrons(CDrawContext* context, const CRect& half, bool pointLeft);
    KickBehaviour::Values values() const;

    ConfigKick colours;
    float step = 1.0f;
    KickBehaviour behaviour;
};
