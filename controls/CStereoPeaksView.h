#pragma once

#include "CControl.h"
#include "CFontDesc.h"
#include "ConfigGraphView.h"

#include <cstdint>

class CDrawContext;

// The panel's two-bar level meter. Levels arrive as power (squared amplitude) and are shown as
// amplitude; a shown bar falls by at most the fall-back (a tenth of the height) per redraw, and each
// bar's peak mark stays at the highest point reached, in the clip colour near the top, until a click
// or resetPeak. A mono meter uses and draws the left bar only. Colours from the ConfigGraphView
// record. Not a parameter: tag −1. [ui-thread]
class CStereoPeaksView : public CControl {
public:
    // alignment: a CHoriTxtAlign value.
    CStereoPeaksView(const CRect& size, const ConfigGraphView& config, bool drawBackground,
                     std::int32_t alignment);

    // Squared levels; NaN, infinite or negative ones count as silence.
    void setValues(float leftPower, float rightPower);
    void resetPeak();
    // Null gives the default "Arial"; the size is set while drawing.
    void setDisplayFont(const CFontDesc* font);
    void setMono(bool state);
    bool isMono() const { return mono; }
    // Same as the constructor's draw-background flag.
    void setSwitchBkground(bool state);
    void setFallBack(float amount);

    float getLeftLevel() const { return leftLevel; }
    float getRightLevel() const { return rightLevel; }
    float getLeftShown() const { return leftShown; }
    float getRightShown() const { return rightShown; }
    double getLeftPeakY() const { return leftPeakY; }
    double getRightPeakY() const { return rightPeakY; }
    // The two columns, in parent coordinates.
    CRect getLeftColumn() const;
    CRect getRightColumn() const;

    void setViewSize(const CRect& rect, bool invalidate = true) override;
    // Kept inside minimum..maximum; NaN ignored; repaints.
    void setValue(float newValue) override;
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    const char* getClassName() const override { return "CStereoPeaksView"; }
    // A new meter with the same settings, not attached anywhere (one reference).
    virtual CStereoPeaksView* newCopy() const;

private:
    // Draws one bar and its peak mark; returns the shown level after the fall-back.
    float drawBar(CDrawContext* context, const CRect& column, float level, float shown, double& peakY);

    const ConfigGraphView& config;
    float leftLevel = 0.0f;
    float rightLevel = 0.0f;
    float leftShown = 0.0f;
    float rightShown = 0.0f;
    float fallBack = 0.1f;
    double leftPeakY;
    double rightPeakY;
    bool mono = false;
    bool drawBackground;
    std::int32_t alignment;
    CFontDesc font{"Arial", 12.0};
};
