#pragma once

#include "CSlider.h"
#include "ConfigSlider.h"

#include <cstdint>

class CDrawContext;

// The panel's flat slider: a thin track, the part of it beyond the handle in the track's back colour
// (or, centre-referenced, the part between the middle and the handle in its front colour) and a round
// handle. Input is the toolkit slider's (SliderBehaviour) in free-click mode with the fine divisor 10.2.
// Colours are read from the ConfigSlider record at every draw. Inactive, the handle is grey. [ui-thread]
//
// style: 66 (kVertical | kInverseStyle) vertical, rising with the value; 9 (kHorizontal | kRight)
// horizontal, growing to the right.
class CSliderNano : public CSlider {
public:
    static constexpr std::int32_t kVerticalStyle = kVertical | kInverseStyle;
    static constexpr std::int32_t kHorizontalStyle = kHorizontal | kRight;
    static constexpr double kFineDivisor = 10.2;

    // Where the parts are drawn, in the view's parent coordinates.
    struct Layout {
        CRect view;           // the view rectangle with its edges rounded to whole pixels
        double thickness;     // across the slider
        CRect track;          // the whole track
        CRect handle;         // the handle square (before its inset)
        double handleCentre;  // along the slider's axis
        CRect beyondHandle;   // normal slider: the track on the maximum side of the handle's centre
        CRect centreToHandle; // centre-referenced slider: the track between its middle and the handle
    };

    CSliderNano(const CRect& size, IControlListener* listener, std::int32_t tag, const ConfigSlider& config,
                std::int32_t style);

    // Zoom is carried by the view's size; kept for callers that announce it.
    virtual void setScaleGUIx(double /*factor*/) {}
    // A square handle instead of a round one.
    void setRectangularHandle(bool state);
    bool hasRectangularHandle() const { return rectangularHandle; }
    // Shading inside an active handle (on at construction; the panel turns it off).
    void setGradient(bool state);
    bool hasGradient() const { return gradient; }
    // Show the value from the middle of the track (the "mix" slider).
    void setCentreReferenced(bool state);
    bool isCentreReferenced() const { return centreReferenced; }

    Layout layout() const;
    const ConfigSlider& getConfig() const { return config; }

    // Kept inside minimum..maximum; NaN ignored; repaints.
    void setValue(float newValue) override;
    void draw(CDrawContext* context) override;
    const char* getClassName() const override { return "CSliderNano"; }
    // A new slider with the same settings and value, not attached anywhere (one reference).
    virtual CSliderNano* newCopy() const;

protected:
    // Thickness of the track for a slider this thick.
    virtual double trackThickness(double thickness) const;
    virtual void drawTrack(CDrawContext* context, const Layout& parts);
    virtual void drawHandle(CDrawContext* context, const Layout& parts);
    void copySliderSettings(CSliderNano& copy) const;

    const ConfigSlider& config;

private:
    CRect lastDrawnSize;
    bool rectangularHandle = false;
    bool gradient = true;
    bool centreReferenced = false;
};
