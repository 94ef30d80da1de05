#pragma once

#include "CControl.h"
#include "ConfigSwitch.h"

#include <cstdint>
#include <string>

class CDrawContext;

// The panel's on/off switch: a framed square, filled with the on colour when on, with a white mark when
// on and a smaller grey one when off; or, with a text, the text on the filled face. A left click
// toggles it (SwitchBehaviour). Colours from the ConfigSwitch record (switch record B). Inactive, the on
// colour is faded. [ui-thread]
class CSimpleOnOff : public CControl {
public:
    static constexpr std::size_t kMaxTextLength = 31;

    CSimpleOnOff(const CRect& size, IControlListener* listener, std::int32_t tag, const ConfigSwitch& config);

    // At most 31 bytes; an empty text returns to the square switch with a mark.
    virtual void setString32(const char* text);
    const std::string& getString() const { return text; }

    // Kept inside minimum..maximum; NaN ignored; repaints.
    void setValue(float newValue) override;
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    const char* getClassName() const override { return "CSimpleOnOff"; }
    // A new switch with the same settings and value, not attached anywhere (one reference).
    virtual CSimpleOnOff* newCopy() const;

private:
    void makeSquare();

    const ConfigSwitch& config;
    std::string text;
};
