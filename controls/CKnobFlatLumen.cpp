#include "CKnobFlatLumen.h"

#include "CDrawContext.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kArcUnitsPerWidth = 2.5;
constexpr double kArcRadius = 0.446;   // × width
constexpr double kArcShiftX = 0.041;   // × width
constexpr double kArcShiftY = 0.057;   // × width
constexpr double kArcLineWidth = 0.04; // × width, at least 1

} // namespace

CKnobFlatLumen::CKnobFlatLumen(const CRect& size, IControlListener* listener, std::int32_t tag,
                               const ConfigKnob& config, int steps)
    : CKnobFlatSwitch(size, listener, tag, config, steps) {
    scale = size.getWidth() / ConfigKnob::kReferenceSize;
    text.assign(1, ' '); // a single blank: nothing to show yet
    CControl::setValue(0.0f);
}

void CKnobFlatLumen::DoCurve(bool drawArc, bool inverseArc) {
    drawArcFlag = drawArc;
    inverseArcFlag = inverseArc;
    invalid();
}

void CKnobFlatLumen::SeeValue(bool showValue) {
    showValueFlag = showValue;
    invalid();
}

CKnobFlatLumen::ArcSpan CKnobFlatLumen::litArc(float normalizedValue, double width, int steps, bool inverse,
                                               double litHalfWidth) {
    const double units = kArcUnitsPerWidth * width;
    const double d = normalizedValue * units;
    if (KnobBehaviour::isStepped(steps)) return {d - litHalfWidth, d + litHalfWidth, units};
    if (steps == -1) {
        const double middle = 0.5 * units;
        return normalizedValue > 0.5f ? ArcSpan{middle, d - 1.0, units} : ArcSpan{d, middle - 1.0, units};
    }
    if (inverse) return {std::floor(normalizedValue * (units + 0.5) + 0.5), std::floor(units + 0.5), units};
    return {0.0, d, units};
}

CPoint CKnobFlatLumen::arcPoint(double t) const {
    const double width = getWidth();
    const double arcRadius = kArcRadius * width;
    const double angle = geometry.angleOf(getMin() + t * getRange());
    const double reach = arcRadius - inset;
    return getViewSize().getTopLeft() + CPoint(kArcShiftX * width, kArcShiftY * width) +
           CPoint(arcRadius + reach * std::cos(angle) + 0.5, arcRadius - reach * std::sin(angle) + 0.5);
}

void CKnobFlatLumen::drawValueArc(CDrawContext* context, float normalized) {
    const ArcSpan span = litArc(normalized, getWidth(), steps, inverseArcFlag, litHalfWidth);
    if (span.isEmpty() || !(span.units > 0.0)) return;
    auto path = context->createGraphicsPath();
    if (!path) return;
    // Every arc point lies on one circle (arcPoint at a quarter turn apart gives its centre and
    // radius), so the lit units are one circular arc between their angles: the same curve as a line
    // through the points, at half the cost of stroking one.
    const double reach = kArcRadius * getWidth() - inset;
    const CPoint right = arcPoint(0.0) - CPoint(reach * std::cos(geometry.angleOf(getMin())),
                                                -reach * std::sin(geometry.angleOf(getMin())));
    const CRect circle(right.x - reach, right.y - reach, right.x + reach, right.y + reach);
    const auto screenDegrees = [&](double units) {
        return -geometry.angleOf(getMin() + units / span.units * getRange()) * 180.0 / std::numbers::pi;
    };
    path->beginSubpath(arcPoint(span.from / span.units));
    path->addArc(circle, screenDegrees(span.from), screenDegrees(span.to), geometry.rangeAngle < 0.0);
    context->setLineStyle(kLineSolid);
    context->setLineWidth(std::max(1.0, kArcLineWidth * getWidth()));
    context->setFrameColor(isActive() ? config.activeArc() : config.inactive());
    context->drawGraphicsPath(*path, CDrawContext::kPathStroked);
}

void CKnobFlatLumen::drawHandle(CDrawContext* context) {
    const float value = drawnValue();
    if (drawArcFlag || isStepped()) drawValueArc(context, value);
    drawIndicator(context, value);
}

void CKnobFlatLumen::drawString(CDrawContext* context) {
    if (showValueFlag) CKnobFlatSwitch::drawString(context);
}

CKnobFlatLumen* CKnobFlatLumen::newCopy() const {
    auto* copy = new CKnobFlatLumen(getViewSize(), getListener(), getTag(), config, steps);
    copyKnobSettings(*copy);
    copy->drawArcFlag = drawArcFlag;
    copy->inverseArcFlag = inverseArcFlag;
    copy->showValueFlag = showValueFlag;
    return copy;
}
