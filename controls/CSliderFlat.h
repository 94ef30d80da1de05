#pragma once

#include "CSliderNano.h"

// A slider of the panel's family with a broad flat track and a square handle (the panel itself uses
// CSliderNano only). [ui-thread]
class CSliderFlat : public CSliderNano {
public:
    CSliderFlat(const CRect& size, IControlListener* listener, std::int32_t tag, const ConfigSlider& config,
                std::int32_t style);

    const char* getClassName() const override { return "CSliderFlat"; }
    CSliderFlat* newCopy() const override;

protected:
    double trackThickness(double thickness) const override;
};
