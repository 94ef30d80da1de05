#include "CRandWidget.h"

#include "CDrawContext.h"
#include "CFrame.h"
#include "ControlValue.h"
#include "FixedColours.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLineUnit = 0.00235; // × width: the strip's line unit
constexpr double kNoiseLineUnits = 9.0;
constexpr double kOutlineUnits = 5.0;
constexpr double kNoiseStroke = 1.6; // each noise point is a short stroke up and to the left
constexpr double kQuarterTurn = 1.57;
constexpr double kBarGrowth = 1.4; // the second outline of the bar, on every side

} // namespace

CRandWidget::CRandWidget(const CRect& size, IControlListener* listener, ScaledFontFactory* factory)
    : CControl(size, listener, -1), fontFactory(factory) {
    CControl::setValue(0.0f);
}

CRandWidget::CRandWidget(const CRect& size, IControlListener* listener, ScaledFontFactory& factory)
    : CRandWidget(size, listener, &factory) {}

CColor CRandWidget::barColour(double amount) {
    const double a = std::clamp(amount, 0.0, 1.0) * kQuarterTurn;
    const auto channel = [](double level) {
        return static_cast<std::uint8_t>(std::clamp(level, 0.0, 1.0) * 255.0 + 0.5);
    };
    return CColor(channel(std::sin(a)), channel(std::cos(a)), 0, FixedColours::kRandBarAlpha);
}

void CRandWidget::setValue(float newValue) {
    if (const auto accepted = ControlValue::accept(*this, newValue)) {
        CControl::setValue(*accepted);
        invalid();
    }
}

void CRandWidget::draw(CDrawContext* context) {
    const CRect& size = getViewSize();
    const double width = size.getWidth();
    const double height = size.getHeight();
    const double unit = kLineUnit * width;
    context->setDrawMode(kAntiAliasing | kNonIntegralMode);

    CRect background = size;
    background.bottom -= 0.5;
    context->setFillColor(FixedColours::kRandBackground);
    context->setFrameColor(FixedColours::kKitGrey);
    context->setLineWidth(kOutlineUnits * unit);
    context->drawRect(background, kDrawFilledAndStroked);

    // Steady in the middle at the left, fully random at the right.
    random.seed(noiseSeed);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    auto noise = context->createGraphicsPath();
    for (int i = 0; i <= static_cast<int>(width) - 2; ++i) {
        const double o = i / width;
        const double y = size.top + uniform(random) * height * o * o + 0.5 * height * (1.0 - o * o);
        const CPoint point(size.left + i, y);
        noise->beginSubpath(point);
        noise->addLine(point - CPoint(kNoiseStroke, kNoiseStroke));
    }
    context->setFrameColor(FixedColours::kRandNoise);
    context->setLineWidth(kNoiseLineUnits * unit);
    context->drawGraphicsPath(*noise, CDrawContext::kPathStroked);

    barLength = 0.0;
    if (behaviour.isDragging()) {
        // Inset so that the wider second outline, 1.4 larger, still lies inside the strip: drawn on
        // its edge it would be clipped away at the ends of the drag, where its colour matters most.
        const double inset = kBarGrowth + kOutlineUnits * unit / 2.0 + 0.5;
        CRect bar(size.left + inset, size.top + inset, size.left + inset, size.bottom - inset);
        bar.right = std::clamp(size.left + behaviour.getPointerX(), bar.left, size.right - inset);
        barLength = bar.right - size.left;
        context->setFrameColor(barColour(getValueNormalized()));
        context->setLineWidth(1.0);
        context->drawRect(bar, kDrawStroked);
        bar.extend(kBarGrowth, kBarGrowth);
        context->setLineWidth(kOutlineUnits * unit);
        context->drawRect(bar, kDrawStroked);
    }
    setDirty(false);
}

CMouseEventResult CRandWidget::onMouseDown(CPoint& where, const CButtonState& buttons) {
    const ControlResponse response = behaviour.press(where - getViewSize().getTopLeft(), buttons);
    if (response.isEmpty()) return kMouseEventNotHandled;
    if (CFrame* frame = getFrame()) frame->setCursor(CCursorType::kCursorSizeAll);
    noiseSeed = static_cast<std::uint32_t>(random());
    apply(response);
    return kMouseEventHandled;
}

CMouseEventResult CRandWidget::onMouseMoved(CPoint& where, const CButtonState& /*buttons*/) {
    const ControlResponse response = behaviour.move(where - getViewSize().getTopLeft(), getWidth());
    if (!response.isEmpty()) noiseSeed = static_cast<std::uint32_t>(random());
    apply(response);
    return kMouseEventHandled;
}

CMouseEventResult CRandWidget::onMouseUp(CPoint& /*where*/, const CButtonState& /*buttons*/) {
    const ControlResponse response = behaviour.release();
    if (!response.isEmpty())
        if (CFrame* frame = getFrame()) frame->setCursor(CCursorType::kCursorDefault);
    apply(response);
    return kMouseEventHandled;
}

void CRandWidget::removed(CViewContainer* parentView) {
    if (behaviour.isDragging()) {
        behaviour.release();
        if (CFrame* frame = getFrame()) frame->setCursor(CCursorType::kCursorDefault);
    }
    CControl::removed(parentView);
}

CRandWidget* CRandWidget::newCopy() const {
    auto* copy = new CRandWidget(getViewSize(), getListener(), fontFactory);
    ControlValue::copySettings(*this, *copy);
    copy->setTag(getTag());
    return copy;
}
