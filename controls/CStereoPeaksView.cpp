#include "CStereoPeaksView.h"

#include "CDrawContext.h"
#include "ControlValue.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint8_t kColumnAlpha = 128;
constexpr double kClipZone = 10.0; // pixels below the top where a peak mark shows clipping
constexpr double kMarkHeight = 3.0;

float amplitude(float power) {
    return std::isfinite(power) && power > 0.0f ? std::sqrt(power) : 0.0f;
}

} // namespace

CStereoPeaksView::CStereoPeaksView(const CRect& size, const ConfigGraphView& graphConfig, bool background,
                                   std::int32_t textAlignment)
    : CControl(size, nullptr, -1), config(graphConfig), leftPeakY(size.bottom - 2.0),
      rightPeakY(size.bottom - 2.0), drawBackground(background), alignment(textAlignment) {}

void CStereoPeaksView::setValues(float leftPower, float rightPower) {
    leftLevel = amplitude(leftPower);
    if (!mono) rightLevel = amplitude(rightPower);
    invalid();
}

void CStereoPeaksView::resetPeak() {
    leftPeakY = rightPeakY = getViewSize().bottom - 2.0;
    invalid();
}

void CStereoPeaksView::setDisplayFont(const CFontDesc* newFont) {
    font = newFont != nullptr ? *newFont : CFontDesc("Arial", 12.0);
    invalid();
}

void CStereoPeaksView::setMono(bool state) {
    mono = state;
    invalid();
}

void CStereoPeaksView::setSwitchBkground(bool state) {
    drawBackground = state;
    invalid();
}

void CStereoPeaksView::setFallBack(float amount) {
    if (std::isfinite(amount) && amount >= 0.0f) fallBack = amount;
}

void CStereoPeaksView::setViewSize(const CRect& rect, bool invalidate) {
    CControl::setViewSize(rect, invalidate);
    // A mark kept at its old height would point at nothing on the new scale.
    leftPeakY = rightPeakY = rect.bottom - 2.0;
}

CRect CStereoPeaksView::getLeftColumn() const {
    CRect column = getViewSize();
    column.right = column.left + column.getWidth() * 5.0 / 11.0;
    return column;
}

CRect CStereoPeaksView::getRightColumn() const {
    CRect column = getViewSize();
    column.left = column.left + column.getWidth() * 6.0 / 11.0;
    return column;
}

float CStereoPeaksView::drawBar(CDrawContext* context, const CRect& column, float level, float shown,
                                double& peakY) {
    const CRect& size = getViewSize();
    const float newShown = std::max(std::clamp(level, 0.0f, 1.0f), shown - fallBack);
    const double shownHeight = std::max(0.0f, newShown) * size.getHeight();
    const double barTop = std::max(size.bottom - 1.0 - shownHeight, size.top + 1.0);
    if (newShown > 0.0f) {
        context->setFillColor(config.signal());
        context->drawRect(CRect(column.left + 1.0, barTop, column.right, size.bottom - 1.0), kDrawFilled);
    }
    if (barTop < peakY) peakY = barTop + 1.0;
    context->setFrameColor(peakY - size.top < kClipZone ? config.clip() : config.peak());
    context->drawRect(CRect(column.left + 0.5, peakY - 1.0, column.right - 0.5, peakY - 1.0 + kMarkHeight),
                      kDrawStroked);
    return newShown;
}

void CStereoPeaksView::setValue(float newValue) {
    if (const auto accepted = ControlValue::accept(*this, newValue)) {
        CControl::setValue(*accepted);
        invalid();
    }
}

void CStereoPeaksView::draw(CDrawContext* context) {
    const CRect& size = getViewSize();
    context->setDrawMode(kAliasing | kNonIntegralMode);
    context->setLineWidth(1.0);
    CFontDesc labelFont = font;
    labelFont.setSize(0.75 * (size.getHeight() - 2.0));
    labelFont.setStyle(kBoldFace);
    context->setFont(labelFont);
    context->setFontColor(config.label());
    if (drawBackground) {
        CColor columnFill = config.background();
        columnFill.alpha = kColumnAlpha;
        context->setFillColor(columnFill);
        context->drawRect(getLeftColumn(), kDrawFilled);
        if (!mono) context->drawRect(getRightColumn(), kDrawFilled);
    }
    leftShown = drawBar(context, getLeftColumn(), leftLevel, leftShown, leftPeakY);
    if (!mono) rightShown = drawBar(context, getRightColumn(), rightLevel, rightShown, rightPeakY);
    setDirty(false);
}

CMouseEventResult CStereoPeaksView::onMouseDown(CPoint& /*where*/, const CButtonState& buttons) {
    if (!buttons.isLeftButton() || buttons.isDoubleClick()) return kMouseEventNotHandled;
    resetPeak();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

CStereoPeaksView* CStereoPeaksView::newCopy() const {
    auto* copy = new CStereoPeaksView(getViewSize(), config, drawBackground, alignment);
    ControlValue::copySettings(*this, *copy);
    copy->leftLevel = leftLevel;
    copy->rightLevel = rightLevel;
    copy->fallBack = fallBack;
    copy->mono = mono;
    copy->font = font;
    return copy;
}
