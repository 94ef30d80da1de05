#pragma once

#include "CColor.h"
#include "CControl.h"
#include "CFontDesc.h"

#include <functional>
#include <string>

// A control that shows its value as text over a filled, framed background. [ui-thread]
class CParamDisplay : public CControl {
public:
    // Style bits.
    static constexpr std::int32_t kCheckStyle = 1 << 10;     // menus: tick the current entry in the list
    static constexpr std::int32_t kNoDrawStyle = 1 << 11;    // draws nothing (a shape painted elsewhere)
    static constexpr std::int32_t kNoTextStyle = 1 << 12;    // background and frame only
    static constexpr std::int32_t kRoundRectStyle = 1 << 13; // rounded background and frame
    static constexpr std::int32_t kNoFrame = 1 << 14;

    // Writes the text for a value; false falls back to the number with the display's precision.
    using ValueToStringFunction = std::function<bool(float value, std::string& text, CParamDisplay* display)>;

    explicit CParamDisplay(const CRect& size, CBitmap* background = nullptr, std::int32_t style = 0);

    void setFont(const CFontDesc& newFont);
    const CFontDesc& getFont() const { return font; }
    void setFontColor(const CColor& color);
    const CColor& getFontColor() const { return fontColor; }
    void setBackColor(const CColor& color);
    const CColor& getBackColor() const { return backColor; }
    void setFrameColor(const CColor& color);
    const CColor& getFrameColor() const { return frameColor; }
    void setHoriAlign(CHoriTxtAlign align);
    CHoriTxtAlign getHoriAlign() const { return horiAlign; }
    void setStyle(std::int32_t newStyle);
    std::int32_t getStyle() const { return style; }
    // Left and right distance of the text from the edges.
    void setTextInset(double inset);
    double getTextInset() const { return textInset; }
    void setRoundRectRadius(double radius);
    // Long texts: a text that would reach into the last `reserveRight` pixels (where a menu shows its
    // mark) is drawn left of them, smaller down to `smallestScale` of the font's size, and if it is still
    // too wide cut at a character with an ellipsis. Short texts keep their place. Off by default.
    void setTextFit(double reserveRight, double smallestScale);
    void setPrecision(int digits) { precision = digits; }
    void setValueToStringFunction(ValueToStringFunction function) { valueToString = std::move(function); }

    void draw(CDrawContext* context) override;
    const char* getClassName() const override { return "CParamDisplay"; }

protected:
    // The text drawn for the current state.
    virtual std::string getDisplayString();
    void drawBack(CDrawContext* context);
    void drawText(CDrawContext* context, const std::string& text);

private:
    CFontDesc font = kNormalFont;
    CColor fontColor = kWhiteCColor;
    CColor backColor = kBlackCColor;
    CColor frameColor = kGreyCColor;
    CHoriTxtAlign horiAlign = kCenterText;
    std::int32_t style;
    double textInset = 2.0;
    bool fitText = false;
    double fitReserve = 0.0;
    double fitSmallestScale = 1.0;
    double roundRectRadius = 4.0;
    int precision = 2;
    ValueToStringFunction valueToString;
};
