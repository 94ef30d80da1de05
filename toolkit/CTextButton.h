#pragma once

#include "CColor.h"
#include "CControl.h"
#include "CFontDesc.h"

#include <string>

// A push button with a title. [ui-thread]
//
// Event → response (kick style):
//   left press                    → begin, value = maximum (reported), drawn pressed
//   move while pressed            → drawn pressed only while the pointer is inside
//   release inside                → value = minimum (reported), end
//   release outside               → value = minimum (not reported: the press was abandoned), end
// On/off style: a left press toggles between minimum and maximum inside one gesture and reports it.
// Other buttons do nothing.
class CTextButton : public CControl {
public:
    enum Style { kKickStyle = 0, kOnOffStyle };

    CTextButton(const CRect& size, IControlListener* listener = nullptr, std::int32_t tag = -1,
                const char* title = nullptr, Style style = kKickStyle);

    void setTitle(const std::string& newTitle);
    const std::string& getTitle() const { return title; }
    void setStyle(Style newStyle) { style = newStyle; }
    Style getStyle() const { return style; }
    void setFont(const CFontDesc& newFont);
    const CFontDesc& getFont() const { return font; }
    void setTextColor(const CColor& color);
    void setTextColorHighlighted(const CColor& color);
    void setBackgroundColor(const CColor& color);
    void setBackgroundColorHighlighted(const CColor& color);
    void setFrameColor(const CColor& color);
    void setRoundRadius(double radius);

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    const char* getClassName() const override { return "CTextButton"; }

private:
    bool isHighlighted() const;

    std::string title;
    Style style;
    CFontDesc font = kNormalFont;
    CColor textColor{230, 230, 230, 255};
    CColor textColorHighlighted{255, 255, 255, 255};
    CColor backgroundColor{70, 70, 74, 255};
    CColor backgroundColorHighlighted{110, 110, 118, 255};
    CColor frameColor{30, 30, 30, 255};
    double roundRadius = 4.0;
    bool pressed = false;
    bool pointerInside = false;
};
