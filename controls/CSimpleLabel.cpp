#include "CSimpleLabel.h"

#include "CDrawContext.h"
#include "CFrame.h"
#include "ControlValue.h"
#include "FixedColours.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr double kFontScale = 0.8;
constexpr double kPopupWidths = 10.0; // label widths

CHoriTxtAlign alignmentOf(std::int32_t value) {
    return static_cast<CHoriTxtAlign>(std::clamp<std::int32_t>(value, kLeftText, kRightText));
}

} // namespace

CSimpleLabel::CSimpleLabel(const CRect& size, bool withLines, std::int32_t textAlignment)
    : CParamDisplay(size), lines(withLines), alignment(alignmentOf(textAlignment)),
      lineColour(FixedColours::kLabelLine), textColour(FixedColours::kLabelText),
      popup(owned(new CPopup(CRect()))) {
    popup->setVisible(false);
}

CSimpleLabel::~CSimpleLabel() {
    if (CViewContainer* parent = popup->getParentView()) parent->removeView(popup.get());
}

void CSimpleLabel::setString128(const char* newText) {
    if (newText == nullptr || *newText == '\0' || std::strlen(newText) > kMaxTextLength) return;
    text = newText;
    popup->setText(text);
    invalid();
}

void CSimpleLabel::setValint(int number) {
    if (number == lastInteger) return;
    lastInteger = number;
    text = std::to_string(number);
    popup->setText(text);
    invalid();
}

void CSimpleLabel::setFontColourOnly(const CColor& colour) {
    textColour = colour;
    invalid();
}

void CSimpleLabel::setDisplayFont(const CFontDesc* font) {
    hasDisplayFont = font != nullptr;
    if (font != nullptr) displayFont = *font;
    invalid();
}

CRect CSimpleLabel::popupRect() const {
    const CRect label = translateToFrame(getViewSize());
    return CRect(label.left - kPopupWidths * label.getWidth(), label.bottom, label.left,
                 label.bottom + label.getHeight() / 2.0);
}

void CSimpleLabel::showPopup() {
    CFrame* frame = getFrame();
    if (frame == nullptr) return;
    if (popupFrame != frame || popup->getParentView() == nullptr) {
        if (CViewContainer* parent = popup->getParentView()) parent->removeView(popup.get());
        popup->remember(); // the frame adopts a reference of its own
        if (!frame->addView(popup.get())) popup->forget();
        popupFrame = frame;
    }
    popup->setViewSize(popupRect());
    popup->setText(text);
    if (hasDisplayFont) popup->setFont(displayFont);
    popup->setVisible(true);
}

void CSimpleLabel::hidePopup() {
    popup->setVisible(false);
}

void CSimpleLabel::setValue(float newValue) {
    if (const auto accepted = ControlValue::accept(*this, newValue)) {
        CParamDisplay::setValue(*accepted);
        invalid();
    }
}

void CSimpleLabel::draw(CDrawContext* context) {
    const CRect& size = getViewSize();
    context->saveGlobalState();
    CRect clip;
    context->getClipRect(clip);
    CRect widened = size;
    widened.extend(2.0, 2.0);
    context->setClipRect(widened.bound(clip));
    context->setDrawMode(kAntiAliasing | kNonIntegralMode);
    const double lineWidth = std::max(1.5, 0.01 * size.getHeight());
    if (lines) {
        context->setLineWidth(lineWidth);
        context->setFrameColor(hovered ? textColour : lineColour);
        const double half = lineWidth / 2.0;
        const double top = size.top + half;
        const double bottom = size.bottom - 1.0 - half;
        context->drawLine(CPoint(size.left + half, top), CPoint(size.right - half, top));
        context->drawLine(CPoint(size.left + half, bottom), CPoint(size.right - half, bottom));
    }
    if (!text.empty() && hasDisplayFont) {
        CFontDesc font = displayFont;
        font.setSize(kFontScale * displayFont.getSize());
        font.setStyle(kBoldFace);
        context->setFont(font);
        context->setFontColor(textColour);
        if (popupMode) {
            if (popup->isVisible()) popup->setViewSize(popupRect());
        } else {
            // A text wider than the label (a long prompt, a big zoom) is set smaller rather than cut.
            const double room = size.getWidth() - 2.0;
            const double width = context->getStringWidth(text.c_str());
            if (width > room && room > 0.0) {
                font.setSize(font.getSize() * room / width);
                context->setFont(font);
            }
            context->drawString(text.c_str(), size, alignment);
        }
    }
    context->restoreGlobalState();
    setDirty(false);
}

CMouseEventResult CSimpleLabel::onMouseDown(CPoint& /*where*/, const CButtonState& buttons) {
    if (!buttons.isLeftButton() && !buttons.isRightButton()) return kMouseEventNotHandled;
    clicked = true;
    valueChanged();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

CMouseEventResult CSimpleLabel::onMouseEntered(CPoint& /*where*/, const CButtonState& buttons) {
    hovered = true;
    invalid();
    if (popupMode && buttons.getButtonState() == 0) showPopup();
    return kMouseEventHandled;
}

CMouseEventResult CSimpleLabel::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    if (!hovered) return onMouseEntered(where, buttons);
    return kMouseEventHandled;
}

CMouseEventResult CSimpleLabel::onMouseExited(CPoint& /*where*/, const CButtonState& /*buttons*/) {
    hovered = false;
    invalid();
    hidePopup();
    return kMouseEventHandled;
}

void CSimpleLabel::removed(CViewContainer* parentView) {
    // The pop-up lives on the frame, not in the label: take it away with the label.
    if (popupFrame != nullptr && popup->getParentView() == popupFrame) popupFrame->removeView(popup.get());
    popupFrame = nullptr;
    hovered = false;
    CParamDisplay::removed(parentView);
}

CSimpleLabel* CSimpleLabel::newCopy() const {
    auto* copy = new CSimpleLabel(getViewSize(), lines, alignment);
    copy->setListener(getListener());
    copy->setTag(getTag());
    ControlValue::copySettings(*this, *copy);
    copy->text = text;
    copy->popup->setText(text);
    copy->lineColour = lineColour;
    copy->textColour = textColour;
    copy->displayFont = displayFont;
    copy->hasDisplayFont = hasDisplayFont;
    copy->lastInteger = lastInteger;
    copy->popupMode = popupMode;
    return copy;
}
