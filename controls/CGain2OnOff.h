#pragma once

#include "CControl.h"
#include "ConfigSwitch.h"

#include <cstdint>

class CDrawContext;

// The panel's three-state button (off, half, full): a framed square split into an upper and a lower
// stage, each with a small mark; half lights the lower stage, full lights both. Each left click moves
// on by 0.5 and wraps from 1 to 0 (SwitchBehaviour). Colours from the ConfigSwitch record (switch
// record B). Inactive, it draws the on colour faded. [ui-thread]
class CGain2OnOff : public CControl {
public:
    CGain2OnOff(const CRect& size, IControlListener* listener, std::int32_t tag, const ConfigSwitch& config);

    // Kept inside minimum..maximum; NaN ignored; repaints.
    void setValue(float newValue) override;
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    const char* getClassName() const override { return "CGain2OnOff"; }
    // A new button with the same settings and value, not attached anywhere (one reference).
    virtual CGain2OnOff* newCopy() const;

    // The unlit marks' colour: the background's channels × 8, capped at its grey level + 25.
    static CColor dimColour(const CColor& background);

private:
    const ConfigSwitch& config;
};
