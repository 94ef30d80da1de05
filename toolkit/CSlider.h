#pragma once

#include "CColor.h"
#include "CControl.h"
#include "SliderBehaviour.h"

// A linear control: a handle moving along the view. Input handling is SliderBehaviour's (its header
// has the event table). By default the handle is a square as thick as the slider and travels the
// length minus its size; a size change of the view restores these defaults. [ui-thread]
class CSlider : public CControl {
public:
    static constexpr std::int32_t kHorizontal = SliderBehaviour::kHorizontal;
    static constexpr std::int32_t kVertical = SliderBehaviour::kVertical;
    static constexpr std::int32_t kLeft = SliderBehaviour::kLeft;
    static constexpr std::int32_t kRight = SliderBehaviour::kRight;
    static constexpr std::int32_t kTop = SliderBehaviour::kTop;
    static constexpr std::int32_t kBottom = SliderBehaviour::kBottom;
    static constexpr std::int32_t kInverseStyle = SliderBehaviour::kInverseStyle;
    using Mode = SliderBehaviour::Mode;

    CSlider(const CRect& size, IControlListener* listener, std::int32_t tag,
            std::int32_t style = kHorizontal | kLeft);

    void setStyle(std::int32_t newStyle);
    std::int32_t getStyle() const { return style; }
    void setSliderMode(Mode mode) { behaviour.mode = mode; }
    Mode getSliderMode() const { return behaviour.mode; }
    // The fine-adjust divisor: with Shift held a drag moves the value this many times slower.
    void setZoomFactor(double factor) { behaviour.zoomFactor = factor; }
    double getZoomFactor() const { return behaviour.zoomFactor; }

    void setHandleOffset(double offset);
    double getHandleOffset() const { return handleOffset; }
    void setHandleSize(double size);
    double getHandleSize() const { return handleSize; }
    void setHandleTravel(double travel);
    double getHandleTravel() const { return handleTravel; }
    // The handle at the current value, in parent coordinates.
    CRect getHandleRect() const;

    void setBackColor(const CColor& color) { backColor = color; }
    void setHandleColor(const CColor& color) { handleColor = color; }
    void setFrameColor(const CColor& color) { frameColor = color; }

    void setViewSize(const CRect& rect, bool invalidate = true) override;
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                 const CButtonState& buttons) override;
    std::int32_t onKeyDown(CKeyCode& key) override;
    const char* getClassName() const override { return "CSlider"; }

protected:
    SliderBehaviour::Geometry geometry() const;
    SliderBehaviour::Values values() const;
    void resetHandleGeometry();

private:
    std::int32_t style;
    double handleOffset = 0.0;
    double handleSize = 0.0;
    double handleTravel = 0.0;
    SliderBehaviour behaviour;
    CColor backColor{22, 22, 24, 255};
    CColor handleColor{200, 200, 200, 255};
    CColor frameColor{96, 96, 100, 255};
};
