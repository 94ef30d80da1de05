#include "CSliderSpot.h"

#include "CDrawContext.h"
#include "FixedColours.h"

#include <algorithm>

namespace {
constexpr double kSpotInset = 0.3; // × handle size
} // namespace

CSliderSpot::CSliderSpot(const CRect& size, IControlListener* listener, std::int32_t tag,
                         const ConfigSlider& config, std::int32_t style)
    : CSliderNano(size, listener, tag, config, style) {
    setGradient(false);
}

void CSliderSpot::drawTrack(CDrawContext* context, const Layout& parts) {
    context->setFillColor(config.trackBack());
    context->drawRect(parts.track, kDrawFilled);
    // The value part: from the minimum end (or the middle) to the handle.
    CRect lit = parts.centreToHandle;
    if (!isCentreReferenced()) {
        const bool horizontal = SliderBehaviour::isHorizontal(getStyle());
        const bool flipped = SliderBehaviour::isFlipped(getStyle());
        lit = parts.track;
        // The minimum sits at the end of the axis for flipped styles.
        if (flipped)
            (horizontal ? lit.left : lit.top) = parts.handleCentre;
        else
            (horizontal ? lit.right : lit.bottom) = parts.handleCentre;
    }
    context->setFillColor(isActive() ? config.handle() : config.trackFront());
    context->drawRect(lit, kDrawFilled);
}

void CSliderSpot::drawHandle(CDrawContext* context, const Layout& parts) {
    CRect spot = parts.handle;
    const double size = spot.getWidth();
    spot.inset(kSpotInset * size, kSpotInset * size);
    context->setFillColor(isActive() ? config.handle() : FixedColours::kInactiveGrey);
    context->setFrameColor(config.handleRim());
    context->setLineWidth(std::max(1.5, parts.thickness * 0.05));
    context->drawEllipse(spot, kDrawFilledAndStroked);
}

CSliderSpot* CSliderSpot::newCopy() const {
    auto* copy = new CSliderSpot(getViewSize(), getListener(), getTag(), config, getStyle());
    copySliderSettings(*copy);
    return copy;
}
