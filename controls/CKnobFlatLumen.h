#pragma once

#include "CKnobFlatSwitch.h"

// The panel's knob: CKnobFlatSwitch plus the value arc around the inside of the rim. The arc runs from
// the start to the value, from the top centre for centre-referenced knobs, from the value to the end
// with the inverse flag (the "HP" knobs), and as a lit segment around the detent of stepped knobs.
// [ui-thread]
class CKnobFlatLumen : public CKnobFlatSwitch {
public:
    // The lit part of the arc in arc units (units: 2.5 × width over the whole sweep); nothing is lit
    // unless from < to.
    struct ArcSpan {
        double from = 0.0;
        double to = 0.0;
        double units = 0.0;
        bool isEmpty() const { return !(from < to); }
    };
    static ArcSpan litArc(float normalizedValue, double width, int steps, bool inverse, double litHalfWidth);

    CKnobFlatLumen(const CRect& size, IControlListener* listener, std::int32_t tag, const ConfigKnob& config,
                   int steps);

    // drawArc: show the value arc; inverseArc: light the part above the value instead.
    void DoCurve(bool drawArc, bool inverseArc);
    // Whether the value text may show at all.
    void SeeValue(bool showValue);
    bool drawsArc() const { return drawArcFlag; }
    bool drawsInverseArc() const { return inverseArcFlag; }
    bool showsValue() const { return showValueFlag; }

    void drawHandle(CDrawContext* context) override;
    void drawString(CDrawContext* context) override;
    const char* getClassName() const override { return "CKnobFlatLumen"; }
    CKnobFlatLumen* newCopy() const override;

private:
    void drawValueArc(CDrawContext* context, float normalized);
    CPoint arcPoint(double t) const;

    bool drawArcFlag = true;
    bool inverseArcFlag = false;
    bool showValueFlag = true;
};
