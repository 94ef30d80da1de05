#pragma once

#include "CBitmap.h"
#include "CControl.h"
#include "CFontDesc.h"
#include "ConfigKnob.h"
#include "KnobBehaviour.h"
#include "KnobGeometry.h"
#include "SharedPointer.h"

#include <cstdint>
#include <string>

class CDrawContext;

// A flat, vector-drawn rotary control: the mouse, wheel and angle behaviour of every knob on the panel
// (KnobBehaviour has the event table), with a plain face: body, detent ticks, indicator and value text.
// CKnobFlatLumen adds the value arc. Colours are read from the ConfigKnob record at every draw, so a
// theme change shows at the next repaint. Inactive, the arc and indicator take the inactive colour.
// [ui-thread]
//
// steps: 1 continuous, −1 continuous and centre-referenced, 2 or more detent positions.
class CKnobFlatSwitch : public CControl {
public:
    static constexpr std::size_t kMaxTextLength = 32;

    CKnobFlatSwitch(const CRect& size, IControlListener* listener, std::int32_t tag, const ConfigKnob& config,
                    int steps);

    // The formatted value shown on the knob (at most 32 bytes); an empty text shows nothing.
    virtual void setString32(const char* text);
    const std::string& getString() const { return text; }
    // What moves with the value: the indicator (the ticks of stepped knobs are part of the face).
    virtual void drawHandle(CDrawContext* context);
    // The outer and inner ends of a line at a value, offset inwards; parent coordinates.
    virtual void valueToPointOffset(float value, double offset, CPoint& outer, CPoint& inner) const;
    virtual void drawString(CDrawContext* context);
    virtual void setStartAngle(double angle);
    virtual void setRangeAngle(double angle);
    virtual double getStartAngle() const { return geometry.startAngle; }
    virtual double getRangeAngle() const { return geometry.rangeAngle; }
    // Recomputes the angle mapping from the angles and the value range.
    virtual void compute();
    // The outer end of the line at the current value / at the minimum; parent coordinates.
    virtual void valueToPoint(CPoint& point) const;
    virtual void zeroToPoint(CPoint& point) const;
    // The value under a point in parent coordinates / relative to the knob's top-left; the gap at the
    // bottom gives the nearer end.
    virtual float pointToValue(const CPoint& where) const;
    virtual float valueFromPoint(const CPoint& local) const;

    // The value on the detent grid: int(v × (steps − 1) + 0.5) / (steps − 1); continuous knobs keep v.
    float quantizeValue(float value) const;
    int getSteps() const { return steps; }
    bool isStepped() const { return KnobBehaviour::isStepped(steps); }
    bool isHovered() const { return behaviour.isHovered(); }
    const ConfigKnob& getConfig() const { return config; }

    // Kept inside minimum..maximum; NaN ignored; repaints.
    void setValue(float newValue) override;
    void setMin(float minimum) override;
    void setMax(float maximum) override;
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                 const CButtonState& buttons) override;
    const char* getClassName() const override { return "CKnobFlatSwitch"; }
    // A new knob with the same settings, value and text, not attached anywhere (one reference).
    virtual CKnobFlatSwitch* newCopy() const;

protected:
    // Line width of ticks and indicator: follows the editor frame's width, so it follows the zoom.
    double handleLineWidth() const;
    // The face: body and, on stepped knobs, the detent ticks; painted through a cached image.
    void drawFace(CDrawContext* context);
    void paintFace(CDrawContext* context);
    void drawTicks(CDrawContext* context);
    void drawIndicator(CDrawContext* context, float value);
    // The value as drawn: quantised for stepped knobs, normalised to 0..1.
    float drawnValue() const;
    KnobBehaviour::Shape shape() const;
    KnobBehaviour::Values values() const;
    void copyKnobSettings(CKnobFlatSwitch& copy) const;

    const ConfigKnob& config;
    int steps;
    double litHalfWidth; // stepped knobs: half the lit part of the arc, in arc units
    std::string text;
    CFontDesc font{"Arial", 12.0};
    KnobGeometry geometry;
    // From the size: r = width / 2, the inset of line ends, drawing scale and the indicator offset base.
    double radius;
    double inset;
    double scale;
    double indicatorOffset;

private:
    // What the cached face was painted for.
    struct FaceKey {
        CRect device;
        CColor fill;
        CColor rim;
        double tickWidth = 0.0;
        bool operator==(const FaceKey&) const = default;
    };

    CRect lastDrawnSize;
    KnobBehaviour behaviour;
    SharedPointer<CBitmap> faceImage;
    FaceKey faceKey;
};
