#include "CKnobFlatSwitch.h"

#include "CDrawContext.h"
#include "CFrame.h"
#include "COffscreenContext.h"
#include "ControlText.h"
#include "ControlValue.h"
#include "FixedColours.h"

#include <algorithm>
#include <cmath>

// Index: construction and settings · the angle mapping · drawing · input · copy

namespace {

// The handle line width is the editor frame's width over this (about 3.2 px at zoom 1.0).
constexpr double kHandleLineDivisor = 233.0;
constexpr double kBodyInset = 0.0714;
constexpr double kBodyLineWidth = 0.1;
constexpr double kTickOffset = 12.0;
constexpr double kIndicatorExtraOffset = 1.0;

double referenceScale(double width, double referenceSize) {
    return referenceSize > 0.0 ? width / referenceSize : width / ConfigKnob::kReferenceSize;
}

} // namespace

CKnobFlatSwitch::CKnobFlatSwitch(const CRect& size, IControlListener* listener, std::int32_t tag,
                                 const ConfigKnob& knobConfig, int knobSteps)
    : CControl(size, listener, tag), config(knobConfig), steps(knobSteps),
      litHalfWidth(knobSteps == 2  ? 51.0
                   : knobSteps > 2 ? 104.0 / (knobSteps + 2)
                                   : 0.0),
      geometry(KnobGeometry::forSteps(knobSteps)), radius(size.getWidth() / 2.0),
      inset(std::floor(size.getWidth() / 14.0)),
      scale(referenceScale(size.getWidth(), knobConfig.referenceSize)),
      indicatorOffset(0.8 * size.getWidth() * 0.25 + 0.5), lastDrawnSize(size) {}

void CKnobFlatSwitch::setString32(const char* newText) {
    std::string limited = ControlText::limited(newText, kMaxTextLength);
    if (limited == text) return;
    text = std::move(limited);
    invalid();
}

void CKnobFlatSwitch::setValue(float newValue) {
    if (const auto accepted = ControlValue::accept(*this, newValue)) {
        CControl::setValue(*accepted);
        invalid();
    }
}

void CKnobFlatSwitch::setMin(float minimum) {
    CControl::setMin(minimum);
    compute();
}

void CKnobFlatSwitch::setMax(float maximum) {
    CControl::setMax(maximum);
    compute();
}

float CKnobFlatSwitch::quantizeValue(float value) const {
    if (!isStepped()) return value;
    const int intervals = steps - 1;
    return static_cast<float>(static_cast<int>(value * intervals + 0.5f)) / static_cast<float>(intervals);
}

// ---------------------------------------------------------------------------------------------------
// The angle mapping
// ---------------------------------------------------------------------------------------------------

void CKnobFlatSwitch::setStartAngle(double angle) {
    geometry.startAngle = angle;
    compute();
}

void CKnobFlatSwitch::setRangeAngle(double angle) {
    geometry.rangeAngle = angle;
    compute();
}

void CKnobFlatSwitch::compute() {
    geometry.minimum = getMin();
    geometry.maximum = getMax();
    geometry.compute();
    invalid();
}

void CKnobFlatSwitch::valueToPointOffset(float value, double offset, CPoint& outer, CPoint& inner) const {
    const double angle = geometry.angleOf(value);
    const double c = offset != 0.0 ? std::floor(offset / 9.0 + 0.5) : 0.0;
    const double outerRadius = radius - inset - c;
    const double innerRadius = radius - scale - offset;
    const CPoint origin = getViewSize().getTopLeft() - CPoint(1.0, 1.0);
    outer = origin + CPoint(radius + outerRadius * std::cos(angle) + 0.5,
                            radius - outerRadius * std::sin(angle) + 0.5);
    inner = origin + CPoint(radius + innerRadius * std::cos(angle) + 0.5,
                            radius - innerRadius * std::sin(angle) + 0.5);
}

void CKnobFlatSwitch::valueToPoint(CPoint& point) const {
    CPoint inner;
    valueToPointOffset(getValue(), 0.0, point, inner);
}

void CKnobFlatSwitch::zeroToPoint(CPoint& point) const {
    CPoint inner;
    valueToPointOffset(getMin(), 0.0, point, inner);
}

float CKnobFlatSwitch::pointToValue(const CPoint& where) const {
    return valueFromPoint(where - getViewSize().getTopLeft());
}

float CKnobFlatSwitch::valueFromPoint(const CPoint& local) const {
    return static_cast<float>(geometry.valueFromPoint(local, radius));
}

// ---------------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------------

double CKnobFlatSwitch::handleLineWidth() const {
    if (const CFrame* frame = getFrame()) return frame->getWidth() / kHandleLineDivisor;
    return std::max(1.0, getWidth() / 14.0); // detached: about the panel's proportion
}

float CKnobFlatSwitch::drawnValue() const {
    const float range = getRange();
    const float normalized = range != 0.0f ? (getValue() - getMin()) / range : 0.0f;
    return quantizeValue(std::clamp(normalized, 0.0f, 1.0f));
}

void CKnobFlatSwitch::draw(CDrawContext* context) {
    const CRect& size = getViewSize();
    if (size.getWidth() != lastDrawnSize.getWidth() || size.getHeight() != lastDrawnSize.getHeight()) {
        radius = size.getWidth() / 2.0;
        scale = referenceScale(size.getWidth(), config.referenceSize);
    }
    lastDrawnSize = size;
    context->setDrawMode(kAntiAliasing | kNonIntegralMode);
    drawFace(context);
    drawHandle(context);
    drawString(context);
    setDirty(false);
}

void CKnobFlatSwitch::paintFace(CDrawContext* context) {
    context->setDrawMode(kAntiAliasing | kNonIntegralMode);
    const double width = getWidth();
    CRect body = getViewSize();
    body.inset(kBodyInset * width, kBodyInset * width);
    context->setLineWidth(width * kBodyLineWidth);
    context->setLineStyle(kLineSolid);
    context->setFrameColor(config.rim());
    context->setFillColor(config.fill());
    context->drawEllipse(body, kDrawFilledAndStroked);
    drawTicks(context);
}

// The body and the ticks change only with the size, the colours and the zoom, and filling and stroking
// a large circle is most of a knob's drawing time: they are drawn once into an image of the knob's own
// device pixels (at the same fraction of a pixel) and copied, pixel for pixel, at every redraw.
void CKnobFlatSwitch::drawFace(CDrawContext* context) {
    CRect device = getViewSize();
    device.offset(context->getOffset());
    const FaceKey key{device, config.fill(), config.rim(), handleLineWidth()};
    const double originX = std::floor(device.left) - 1.0;
    const double originY = std::floor(device.top) - 1.0;
    if (!faceImage || !(key == faceKey)) {
        const double width = std::ceil(device.right) + 1.0 - originX;
        const double height = std::ceil(device.bottom) + 1.0 - originY;
        auto offscreen = COffscreenContext::create(nullptr, width, height);
        offscreen->beginDraw();
        offscreen->setOffset(context->getOffset() - CPoint(originX, originY));
        paintFace(offscreen);
        offscreen->endDraw();
        faceImage = offscreen->getBitmap();
        faceKey = key;
    }
    const CPoint place = CPoint(originX, originY) - context->getOffset();
    context->drawBitmap(*faceImage, CRect(place, CPoint(faceImage->getWidth(), faceImage->getHeight())));
}

void CKnobFlatSwitch::drawTicks(CDrawContext* context) {
    if (!isStepped()) return;
    context->setLineWidth(handleLineWidth());
    context->setLineStyle(kLineSolid);
    context->setFrameColor(config.rim());
    const int intervals = steps - 1;
    for (int i = 0; i <= intervals; ++i) {
        CPoint outer;
        CPoint inner;
        valueToPointOffset(getMin() + getRange() * static_cast<float>(i) / static_cast<float>(intervals),
                           indicatorOffset + kTickOffset, outer, inner);
        context->drawLine(outer, inner);
    }
}

void CKnobFlatSwitch::drawIndicator(CDrawContext* context, float normalized) {
    CPoint outer;
    CPoint inner;
    valueToPointOffset(getMin() + getRange() * normalized, indicatorOffset + kIndicatorExtraOffset, outer,
                       inner);
    context->setLineWidth(handleLineWidth());
    context->setLineStyle(kLineRound);
    context->setFrameColor(isActive() ? config.indicator() : config.inactive());
    context->drawLine(outer, inner);
    context->setLineStyle(kLineSolid);
}

void CKnobFlatSwitch::drawHandle(CDrawContext* context) {
    drawIndicator(context, drawnValue());
}

void CKnobFlatSwitch::drawString(CDrawContext* context) {
    const CRect& size = getViewSize();
    const bool visible = isStepped() || (isHovered() && size.getWidth() >= 32.0);
    if (!visible || text.empty() || text == " ") return;
    const double height = size.getHeight();
    CRect box =
        height < 52.0
            ? CRect(size.left + 1.0, size.top + 0.38 * height, size.right - 1.0, size.bottom - 0.38 * height)
            : CRect(size.left + 2.0, size.top + 0.41 * height, size.right - 2.0, size.bottom - 0.41 * height);
    if (!isStepped()) {
        context->setFillColor(FixedColours::kValueTextShade);
        context->drawRect(box, kDrawFilled);
    }
    CFontDesc textFont = font;
    textFont.setSize(box.getHeight());
    textFont.setStyle(kBoldFace);
    context->setFont(textFont);
    context->setFontColor(config.valueText());
    const bool fits = context->getStringWidth(text.c_str()) < size.getWidth() - 1.0;
    context->drawString(text.c_str(), box, fits ? kCenterText : kLeftText);
}

// ---------------------------------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------------------------------

KnobBehaviour::Shape CKnobFlatSwitch::shape() const {
    return {steps, geometry, radius};
}

KnobBehaviour::Values CKnobFlatSwitch::values() const {
    return {getValue(), getMin(), getMax(), getDefaultValue(), getWheelInc()};
}

CMouseEventResult CKnobFlatSwitch::onMouseDown(CPoint& where, const CButtonState& buttons) {
    const std::int32_t knobMode = getFrame() != nullptr ? getFrame()->getKnobMode() : kCircularMode;
    const ControlResponse response =
        behaviour.press(where - getViewSize().getTopLeft(), buttons, knobMode, shape(), values());
    if (response.isEmpty()) return kMouseEventNotHandled;
    apply(response);
    return behaviour.isDragging() ? kMouseEventHandled : kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

CMouseEventResult CKnobFlatSwitch::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    apply(behaviour.move(where - getViewSize().getTopLeft(), buttons, shape(), values()));
    return kMouseEventHandled;
}

CMouseEventResult CKnobFlatSwitch::onMouseUp(CPoint& /*where*/, const CButtonState& /*buttons*/) {
    apply(behaviour.release());
    return kMouseEventHandled;
}

CMouseEventResult CKnobFlatSwitch::onMouseExited(CPoint& /*where*/, const CButtonState& /*buttons*/) {
    apply(behaviour.exit());
    return kMouseEventHandled;
}

bool CKnobFlatSwitch::onWheel(const CPoint& /*where*/, const CMouseWheelAxis& /*axis*/, const float& distance,
                              const CButtonState& buttons) {
    apply(behaviour.wheel(distance, buttons, values()));
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Copy
// ---------------------------------------------------------------------------------------------------

void CKnobFlatSwitch::copyKnobSettings(CKnobFlatSwitch& copy) const {
    ControlValue::copySettings(*this, copy);
    copy.geometry = geometry;
    copy.text = text;
    copy.font = font;
    copy.setActive(isActive());
    copy.compute();
}

CKnobFlatSwitch* CKnobFlatSwitch::newCopy() const {
    auto* copy = new CKnobFlatSwitch(getViewSize(), getListener(), getTag(), config, steps);
    copyKnobSettings(*copy);
    return copy;
}
