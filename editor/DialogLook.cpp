#include "DialogLook.h"

#include "CDrawContext.h"
#include "CFrame.h"

namespace DialogLook {

CPoint unitOf(const CRect& rect) {
    return {rect.getWidth() / 25.0, rect.getHeight() / 25.0};
}

CRect standardBox(const CRect& rect) {
    const CPoint u = unitOf(rect);
    return CRect(rect).inset(2.3 * u.x, 3.9 * u.y);
}

double zoomOf(const CView& view) {
    const CFrame* frame = view.getFrame();
    if (frame == nullptr || frame->getHeight() <= 0.0) return 1.0;
    return frame->getHeight() / kReferenceHeight;
}

CFontDesc dialogueFont(double referenceSize, double zoom) {
    CFontDesc font = kNormalFontVeryBig;
    font.setSize(referenceSize * zoom);
    return font;
}

CFontDesc fitted(CFontDesc font, const char* text, double width) {
    const double textWidth = font.getStringWidth(text);
    if (textWidth > width && width > 0.0) font.setSize(font.getSize() * width / textWidth);
    return font;
}

void drawVeilAndBox(CDrawContext& context, const CRect& veil, const CRect& box) {
    context.setDrawMode(kAntiAliasing);
    context.setFillColor(kVeilColour);
    context.drawRect(veil, kDrawFilled);
    context.setLineWidth(kFrameLineWidth);
    context.setFillColor(kBoxColour);
    context.setFrameColor(kBoxColour);
    context.drawRect(box, kDrawFilledAndStroked);
}

void drawButton(CDrawContext& context, const CRect& rect, const char* title, double textDrop) {
    context.setFillColor(kButtonColour);
    context.drawRect(rect, kDrawFilled);
    context.setFontColor(kTextColour);
    context.drawString(title, CRect(rect).offset(0.0, textDrop), kCenterText);
}

std::string bracketed(const std::string& text) {
    return "[   " + text + "   ]";
}

} // namespace DialogLook
