#include "CPopup.h"

#include "CDrawContext.h"
#include "FixedColours.h"

namespace {
constexpr double kTextHeight = 0.8; // × the box's height
} // namespace

CPopup::CPopup(const CRect& size) : CView(size) {
    setMouseEnabled(false);
}

void CPopup::setText(const std::string& newText) {
    if (newText == text) return;
    text = newText;
    invalid();
}

void CPopup::setFont(const CFontDesc& newFont) {
    font = newFont;
    invalid();
}

void CPopup::draw(CDrawContext* context) {
    const CRect& size = getViewSize();
    context->setDrawMode(kAntiAliasing | kNonIntegralMode);
    context->setFillColor(FixedColours::kPopupBackground);
    context->drawRect(size, kDrawFilled);
    CFontDesc textFont = font;
    textFont.setSize(kTextHeight * size.getHeight());
    context->setFont(textFont);
    context->setFontColor(FixedColours::kPopupText);
    context->drawString(text.c_str(), size, kCenterText);
    setDirty(false);
}

CPopup* CPopup::newCopy() const {
    auto* copy = new CPopup(getViewSize());
    copy->text = text;
    copy->font = font;
    copy->setVisible(isVisible());
    return copy;
}
