#pragma once

#include "CColor.h"

#include <array>
#include <cstddef>

// Drawing colours for the meters and plot displays: 0 graph background, 1 slider track back, 2 highlight
// frame, 3 graph signal, 4 graph peak, 5 graph clip, 6 label font, 7 control active. Owned by the appearance
// controller, which rewrites the slots in place when the theme changes; the controls keep a reference and
// read it when they draw. [ui-thread]
struct ConfigGraphView {
    static constexpr std::size_t kSlotCount = 8;
    std::array<CColor, kSlotCount> colours{};
};
