#include "CParamDisplay.h"

#include "CDrawContext.h"

#include <cstdio>

CParamDisplay::CParamDisplay(const CRect& size, CBitmap* background, std::int32_t displayStyle)
    : CControl(size, nullptr, -1, background), style(displayStyle) {}

void CParamDisplay::setFont(const CFontDesc& newFont) {
    font = newFont;
    invalid();
}

void CParamDisplay::setFontColor(const CColor& color) {
    fontColor = color;
    invalid();
}

void CParamDisplay::setBackColor(const CColor& color) {
    backColor = color;
    invalid();
}

void CParamDisplay::setFrameColor(const CColor& color) {
    frameColor = color;
    invalid();
}

void CParamDisplay::setHoriAlign(CHoriTxtAlign align) {
    horiAlign = align;
    invalid();
}

void CParamDisplay::setStyle(std::int32_t newStyle) {
    style = newStyle;
    invalid();
}

void CParamDisplay::setTextInset(double inset) {
    textInset = inset;
    invalid();
}

void CParamDisplay::setRoundRectRadius(double radius) {
    roundRectRadius = radius;
    invalid();
}

std::string CParamDisplay::getDisplayString() {
    std::string text;
    if (valueToString && valueToString(getValue(), text, this)) return text;
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.*f", precision, static_cast<double>(getValue()));
    return buffer;
}

void CParamDisplay::drawBack(CDrawContext* context) {
    const CRect& size = getViewSize();
    if (getBackground() != nullptr) {
        getBackground()->draw(context, size);
    } else if (!getTransparency() && backColor.alpha > 0) {
        context->setFillColor(backColor);
        if ((style & kRoundRectStyle) != 0) {
            CGraphicsPath path;
            path.addRoundRect(size, roundRectRadius);
            context->setDrawMode(kAntiAliasing | kNonIntegralMode);
            context->drawGraphicsPath(path, CDrawContext::kPathFilled);
        } else {
            context->drawRect(size, kDrawFilled);
        }
    }
    if ((style & kNoFrame) == 0) {
        context->setFrameColor(frameColor);
        context->setLineWidth(1.0);
        if ((style & kRoundRectStyle) != 0) {
            CRect inner = size;
            inner.inset(0.5, 0.5);
            CGraphicsPath path;
            path.addRoundRect(inner, roundRectRadius);
            context->setDrawMode(kAntiAliasing | kNonIntegralMode);
            context->drawGraphicsPath(path, CDrawContext::kPathStroked);
        } else {
            context->setDrawMode(kAliasing);
            context->drawRect(size, kDrawStroked);
        }
    }
}

void CParamDisplay::drawText(CDrawContext* context, const std::string& text) {
    if ((style & kNoTextStyle) != 0 || text.empty()) return;
    CRect box = getViewSize();
    box.inset(textInset, 0.0);
    context->setFont(font);
    context->setFontColor(fontColor);
    context->drawString(text.c_str(), box, horiAlign);
}

void CParamDisplay::draw(CDrawContext* context) {
    if ((style & kNoDrawStyle) == 0) {
        drawBack(context);
        drawText(context, getDisplayString());
    }
    setDirty(false);
}
