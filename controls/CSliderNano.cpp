#include "CSliderNano.h"

#include "CDrawContext.h"
#include "ControlValue.h"
#include "FixedColours.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTrackStart = 0.5 - 0.0625; // × thickness, from the side
constexpr double kHandleInset = 0.1;         // × handle size
constexpr double kHandleLineWidth = 0.05;    // × thickness, at least 2
constexpr std::uint8_t kInactiveBackAlpha = 128;

double snap(double x) {
    return std::floor(x + 0.5);
}

} // namespace

CSliderNano::CSliderNano(const CRect& size, IControlListener* listener, std::int32_t tag,
                         const ConfigSlider& sliderConfig, std::int32_t style)
    : CSlider(size, listener, tag, style), config(sliderConfig), lastDrawnSize(size) {
    setSliderMode(SliderBehaviour::kFreeClickMode);
    setZoomFactor(kFineDivisor);
}

void CSliderNano::setRectangularHandle(bool state) {
    rectangularHandle = state;
    invalid();
}

void CSliderNano::setGradient(bool state) {
    gradient = state;
    invalid();
}

void CSliderNano::setCentreReferenced(bool state) {
    centreReferenced = state;
    invalid();
}

void CSliderNano::setValue(float newValue) {
    if (const auto accepted = ControlValue::accept(*this, newValue)) {
        CSlider::setValue(*accepted);
        invalid();
    }
}

double CSliderNano::trackThickness(double thickness) const {
    const double track = std::max(2.0, thickness / 8.0);
    if (track < 2.0) return 1.0;
    if (track < 3.0) return 2.0;
    return track;
}

CSliderNano::Layout CSliderNano::layout() const {
    const CRect& size = getViewSize();
    Layout parts{};
    parts.view = CRect(snap(size.left), snap(size.top), snap(size.right), snap(size.bottom));
    const bool horizontal = SliderBehaviour::isHorizontal(getStyle());
    const CRect& view = parts.view;
    parts.thickness = horizontal ? view.getHeight() : view.getWidth();
    const double track = trackThickness(parts.thickness);
    const double across = parts.thickness * kTrackStart;
    parts.track = horizontal ? CRect(view.left, view.top + across, view.right, view.top + across + track)
                             : CRect(view.left + across, view.top, view.left + across + track, view.bottom);

    const bool flipped = SliderBehaviour::isFlipped(getStyle());
    const float normalized = getValueNormalized();
    const double position = flipped ? 1.0 - normalized : normalized;
    const double leading =
        (horizontal ? view.left : view.top) + getHandleOffset() + std::floor(position * getHandleTravel());
    const double handleSize = getHandleSize();
    parts.handle = horizontal ? CRect(leading, view.top, leading + handleSize, view.top + handleSize)
                              : CRect(view.left, leading, view.left + handleSize, leading + handleSize);
    parts.handleCentre = leading + handleSize / 2.0;

    // The maximum lies at the start of the axis for flipped styles (the top of a rising slider).
    const double middle = horizontal ? (view.left + view.right) / 2.0 : (view.top + view.bottom) / 2.0;
    const auto along = [&](double from, double to) {
        CRect part = parts.track;
        if (horizontal) {
            part.left = std::min(from, to);
            part.right = std::max(from, to);
        } else {
            part.top = std::min(from, to);
            part.bottom = std::max(from, to);
        }
        return part;
    };
    if (flipped)
        parts.beyondHandle = along(horizontal ? view.left : view.top, parts.handleCentre);
    else
        parts.beyondHandle = along(parts.handleCentre, (horizontal ? view.right : view.bottom) + 1.0);
    parts.centreToHandle = along(middle, parts.handleCentre);
    return parts;
}

void CSliderNano::drawTrack(CDrawContext* context, const Layout& parts) {
    context->setFillColor(centreReferenced ? config.trackBack() : config.trackFront());
    context->drawRect(parts.track, kDrawFilled);
    if (centreReferenced) {
        context->setFillColor(config.trackFront());
        context->drawRect(parts.centreToHandle, kDrawFilled);
    } else {
        CColor back = config.trackBack();
        if (!isActive() && !SliderBehaviour::isHorizontal(getStyle())) back.alpha = kInactiveBackAlpha;
        context->setFillColor(back);
        context->drawRect(parts.beyondHandle, kDrawFilled);
    }
}

void CSliderNano::drawHandle(CDrawContext* context, const Layout& parts) {
    const float value = getValueNormalized();
    const bool greyRectangle = rectangularHandle && (centreReferenced ? value == 0.5f : value < 0.01f);
    const CColor fill = isActive() && !greyRectangle ? config.handle() : FixedColours::kInactiveGrey;
    CRect handle = parts.handle;
    const double size = handle.getWidth();
    handle.inset(kHandleInset * size, kHandleInset * size);
    context->setFillColor(fill);
    context->setFrameColor(config.handleRim());
    context->setLineWidth(std::max(2.0, parts.thickness * kHandleLineWidth));
    CGraphicsPath outline;
    if (rectangularHandle)
        outline.addRect(handle);
    else
        outline.addEllipse(handle);
    context->drawGraphicsPath(outline, CDrawContext::kPathFilled);
    if (gradient && isActive()) {
        CGradient shade(CColor(0, 0, 0, 0), CColor(0, 0, 0, 110));
        context->fillLinearGradient(outline, shade, handle.getTopLeft(), handle.getBottomRight());
    }
    context->drawGraphicsPath(outline, CDrawContext::kPathStroked);
}

void CSliderNano::draw(CDrawContext* context) {
    const CRect& size = getViewSize();
    if (size.getWidth() != lastDrawnSize.getWidth() || size.getHeight() != lastDrawnSize.getHeight())
        resetHandleGeometry();
    lastDrawnSize = size;
    context->setDrawMode(kAntiAliasing | kNonIntegralMode);
    const Layout parts = layout();
    drawTrack(context, parts);
    drawHandle(context, parts);
    setDirty(false);
}

void CSliderNano::copySliderSettings(CSliderNano& copy) const {
    ControlValue::copySettings(*this, copy);
    copy.setSliderMode(getSliderMode());
    copy.setZoomFactor(getZoomFactor());
    copy.setHandleOffset(getHandleOffset());
    copy.setHandleSize(getHandleSize());
    copy.setHandleTravel(getHandleTravel());
    copy.rectangularHandle = rectangularHandle;
    copy.setActive(isActive());
    copy.gradient = gradient;
    copy.centreReferenced = centreReferenced;
}

CSliderNano* CSliderNano::newCopy() const {
    auto* copy = new CSliderNano(getViewSize(), getListener(), getTag(), config, getStyle());
    copySliderSettings(*copy);
    return copy;
}
