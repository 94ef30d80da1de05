#pragma once

#include "CKickButton.h"

#include <cstdint>

class CDrawContext;

// The toolbar's previous/next stepper under a menu: a left half (previous) and a right half (next), each
// with three chevrons pointing outwards; the half under the pointer is highlighted. A left click in a
// half lowers or raises the value by the step within minimum..maximum (CKickButton). [ui-thread]
class CKickPreviousNext : public CKickButton {
public:
    CKickPreviousNext(const CRect& size, IControlListener* listener, std::int32_t tag);

    KickBehaviour::Half getHoveredHalf() const { return behaviour.getHoveredHalf(); }

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons) override;
    const char* getClassName() const override { return "CKickPreviousNext"; }
    // A new stepper with the same settings and value, not attached anywhere (one reference).
    virtual CKickPreviousNext* newCopy() const;

private:
    void drawChevrons(CDrawContext* context, const CRect& half, bool pointLeft);
};
