#include "CParamDisplay.h"

#include "CDrawContext.h"

#include <algorithm>
#include <cstdio>

namespace {

// The text without its last character (UTF-8), so a cut never splits one.
void dropLastCharacter(std::string& text) {
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((byte & 0xC0) != 0x80) return;
    }
}

constexpr const char* kEllipsis = "\u2026";

} // namespace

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

void CParamDisplay::setTextFit(double reserveRight, double smallestScale) {
    fitText = true;
    fitReserve = std::max(0.0, reserveRight);
    fitSmallestScale = std::clamp(smallestScale, 0.1, 1.0);
    invalid();
}

void CParamDisplay::drawText(CDrawContext* context, const std::string& text) {
    if ((style & kNoTextStyle) != 0 || text.empty()) return;
    CRect box = getViewSize();
    box.inset(textInset, 0.0);
    CFontDesc shownFont = font;
    std::string shown = text;
    if (fitText) {
        const double limit = getViewSize().right - fitReserve;
        const double width = font.getStringWidth(text.c_str());
        const double reach = horiAlign == kLeftText    ? box.left + width
                             : horiAlign == kRightText ? box.right
                                                       : box.getCenter().x + width / 2.0;
        if (reach > limit) {
            box.right = std::max(box.left, limit);
            const double room = box.getWidth();
            const double smallest = font.getSize() * fitSmallestScale;
            // Smaller in small steps (hinted widths do not scale exactly), then cut.
            double size = font.getSize() * std::max(fitSmallestScale, std::min(1.0, room / width));
            shownFont.setSize(size);
            while (size > smallest && shownFont.getStringWidth(shown.c_str()) > room) {
                size = std::max(smallest, size * 0.98);
                shownFont.setSize(size);
            }
            if (shownFont.getStringWidth(shown.c_str()) > room) {
                std::string cut = shown;
                do {
                    dropLastCharacter(cut);
                    while (!cut.empty() && cut.back() == ' ')
                        cut.pop_back();
                    shown = cut + kEllipsis;
                } while (!cut.empty() && shownFont.getStringWidth(shown.c_str()) > room);
            }
        }
    }
    context->setFont(shownFont);
    context->setFontColor(fontColor);
    context->drawString(shown.c_str(), box, horiAlign);
}

void CParamDisplay::draw(CDrawContext* context) {
    if ((style & kNoDrawStyle) == 0) {
        drawBack(context);
        drawText(context, getDisplayString());
    }
    setDirty(false);
}
