#pragma once

#include "CSliderNano.h"

// A slider of the panel's family whose value part of the track is lit in the active colour, with a
// small spot for a handle (the panel itself uses CSliderNano only). [ui-thread]
class CSliderSpot : public CSliderNano {
public:
    CSliderSpot(const CRect& size, IControlListener* listener, std::int32_t tag, const ConfigSlider& config,
                std::int32_t style);

    const char* getClassName() const override { return "CSliderSpot"; }
    CSliderSpot* newCopy() const override;

protected:
    void drawTrack(CDrawContext* context, const Layout& parts) override;
    void drawHandle(CDrawContext* context, const Layout& parts) override;
};
