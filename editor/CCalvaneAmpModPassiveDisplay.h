#pragma once

#include "CColor.h"
#include "CView.h"

// A tiny picture of a line's amplitude modulation, drawn from three numbers: the depth display shows
// one modulation cycle of the given depth as a curve with stems, the envelope display the envelope's
// rise or fall with a dot. Passive: never takes the mouse. [ui-thread]
class CCalvaneAmpModPassiveDisplay : public CView {
public:
    enum Kind : bool { kEnvelope = false, kDepth = true };

    CCalvaneAmpModPassiveDisplay(const CRect& size, Kind kind);

    // value 0..1; offset −0.45..0.45 (the envelope's direction and size); period: the cycle's share of
    // the view's width (1 ÷ the division).
    void setValue(float newValue) { value = newValue; }
    void setOffset(float newOffset) { offset = newOffset; }
    void setPeriod(float newPeriod) { period = newPeriod; }
    void setColour(const CColor& newColour) { colour = newColour; }
    float getValue() const { return value; }
    float getOffset() const { return offset; }
    float getPeriod() const { return period; }
    const CColor& getColour() const { return colour; }
    Kind getKind() const { return kind; }

    void setMouseEnabled(bool /*state*/) override {}
    void draw(CDrawContext* context) override;
    const char* getClassName() const override { return "CCalvaneAmpModPassiveDisplay"; }

private:
    void drawDepth(CDrawContext& context);
    void drawEnvelope(CDrawContext& context);

    float value = 1.0f;
    float offset = 0.5f;
    float period = 1.0f;
    Kind kind;
    CColor colour{255, 255, 255, 255};
};
