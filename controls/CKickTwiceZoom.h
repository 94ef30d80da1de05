#pragma once

#include "CKickButton.h"

#include <cstdint>

class CDrawContext;

// The toolbar's zoom button: a magnifier with a minus sign in the left half and one with a plus sign in
// the right half. Pressing a half lights it; releasing it lowers or raises the value by the step within
// minimum..maximum; moving off the pressed half lets go without a step (CKickButton). [ui-thread]
class CKickTwiceZoom : public CKickButton {
public:
    CKickTwiceZoom(const CRect& size, IControlListener* listener, std::int32_t tag);

    KickBehaviour::Half getPressedHalf() const { return behaviour.getPressedHalf(); }

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    const char* getClassName() const override { return "CKickTwiceZoom"; }
    // A new button with the same settings and value, not attached anywhere (one reference).
    virtual CKickTwiceZoom* newCopy() const;

private:
    void drawMagnifier(CDrawContext* context, const CRect& half, bool plus);
};
