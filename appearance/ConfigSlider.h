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
};
