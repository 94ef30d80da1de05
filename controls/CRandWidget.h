#pragma once

#include "CColor.h"
#include "CControl.h"
#include "RandBehaviour.h"
#include "ScaledFontFactory.h"

#include <cstdint>
#include <random>

class CDrawContext;

// The toolbar's randomise strip: noise that is steady at the left and wild at the right. Dragging
// along it sets the amount (the value, 0..1) and tells the listener at every move; a bar from the left
// to the pointer shows the amount in a colour from green (none) to red (all) (RandBehaviour). [ui-thread]
class CRandWidget : public CControl {
public:
    CRandWidget(const CRect& size, IControlListener* listener, ScaledFontFactory* fontFactory);
    CRandWidget(const CRect& size, IControlListener* listener, ScaledFontFactory& fontFactory);

    // The drag amount the toolbar reads when told: 0..1.
    float getAmount() const { return getValue(); }
    bool isDragging() const { return behaviour.isDragging(); }
    // The bar's length at the last draw while dragging.
    double getBarLength() const { return barLength; }
    // Restarts the noise from a seed (for pictures that must come out the same).
    void setRandomSeed(std::uint32_t seed) { noiseSeed = seed; }

    // The bar's colour for an amount: red = sin(a × 1.57), green = cos(a × 1.57), blue 0, alpha 189.
    static CColor barColour(double amount);

    // Kept inside minimum..maximum; NaN ignored; repaints.
    void setValue(float newValue) override;
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    void removed(CViewContainer* parentView) override;
    const char* getClassName() const override { return "CRandWidget"; }
    // A new strip with the same settings and value, not attached anywhere (one reference).
    virtual CRandWidget* newCopy() const;

private:
    ScaledFontFactory* fontFactory;
    RandBehaviour behaviour;
    // The noise is new at every step of a drag and the same at every other redraw, so that a window
    // repainted by the host (or under a closing menu list) shows the picture it showed before.
    std::uint32_t noiseSeed = 0x5eed;
    std::minstd_rand random{0x5eed};
    double barLength = 0.0;
};
