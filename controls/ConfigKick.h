#pragma once

#include "CColor.h"

#include <array>
#include <cstddef>

// Colours of the toolbar's two-half buttons: 0 hover (or pressed) fill, 1 base fill, 2 frame, 3 symbol.
// The buttons keep their own copy (CKickPreviousNext::ColoursAndConfig replaces it).
struct ConfigKick {
    static constexpr std::size_t kSlotCount = 4;
    std::array<CColor, kSlotCount> colours{CColor(122, 122, 122, 255), CColor(29, 29, 32, 255),
                                           CColor(32, 32, 32, 255), CColor(215, 215, 228, 255)};

    const CColor& hoverFill() const { return colours[0]; }
    const CColor& baseFill() const { return colours[1]; }
    const CColor& frame() const { return colours[2]; }
    const CColor& symbol() const { return colours[3]; }
    CColor& hoverFill() { return colours[0]; }
    CColor& baseFill() { return colours[1]; }
    CColor& frame() { return colours[2]; }
    CColor& symbol() { return colours[3]; }
};
