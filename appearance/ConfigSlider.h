#pragma once

#include "CColor.h"

#include <array>
#include <cstddef>

// Drawing colours for the sliders: 0 control background, 1 highlight frame, 2 control active (handle), 3 knob
// rim (handle outline), 4 active value font, 5 inactive value font, 6 slider track back, 7 slider track
// front. Owned by the appearance controller, which rewrites the slots in place when the theme changes; the
// controls keep a reference and read it when they draw. [ui-thread]
struct ConfigSlider {
    static constexpr std::size_t kSlotCount = 8;
    std::array<CColor, kSlotCount> colours{};

    // The slots by meaning (the controls read these; the controller writes colours[]).
    const CColor& background() const { return colours[0]; }
    const CColor& frame() const { return colours[1]; }
    const CColor& handle() const { return colours[2]; }
    const CColor& handleRim() const { return colours[3]; }
    const CColor& activeValueText() const { return colours[4]; }
    const CColor& inactiveValueText() const { return colours[5]; }
    const CColor& trackBack() const { return colours[6]; }
    const CColor& trackFront() const { return colours[7]; }
    CColor& background() { return colours[0]; }
    CColor& frame() { return colours[1]; }
    CColor& handle() { return colours[2]; }
    CColor& handleRim() { return colours[3]; }
    CColor& activeValueText() { return colours[4]; }
    CColor& inactiveValueText() { return colours[5]; }
    CColor& trackBack() { return colours[6]; }
    CColor& trackFront() { return colours[7]; }
};
