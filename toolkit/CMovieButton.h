#pragma once

#include "CControl.h"

// An on/off button drawn from one image holding its states stacked vertically: the off state at the
// top, the on state heightOfOneImage below it. [ui-thread]
//
// Event → response: a left press flips the value between minimum and maximum (begin, reported, redraw);
// its release ends the gesture. The value counts as on from halfway between minimum and maximum.
class CMovieButton : public CControl {
public:
    CMovieButton(const CRect& size, IControlListener* listener, std::int32_t tag, double heightOfOneImage,
                 CBitmap* background, const CPoint& offset = CPoint(0, 0));

    void setHeightOfOneImage(double height);
    double getHeightOfOneImage() const { return heightOfOneImage; }
    // Where the off state starts in the image.
    void setBackgroundOffset(const CPoint& offset);
    bool isOn() const { return getValue() >= (getMin() + getMax()) / 2.0f; }

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    const char* getClassName() const override { return "CMovieButton"; }

private:
    double heightOfOneImage;
    CPoint backgroundOffset;
    bool pressed = false;
};
