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

    // The slots by meaning (the controls read these; the controller writes colours[]).
    const CColor& background() const { return colours[0]; }
    const CColor& trackBack() const { return colours[1]; }
    const CColor& frame() const { return colours[2]; }
    const CColor& signal() const { return colours[3]; }
    const CColor& peak() const { return colours[4]; }
    const CColor& clip() const { return colours[5]; }
    const CColor& label() const { return colours[6]; }
    const CColor& active() const { return colours[7]; }
    CColor& background() { return colours[0]; }
    CColor& trackBack() { return colours[1]; }
    CColor& frame() { return colours[2]; }
    CColor& signal() { return colours[3]; }
    CColor& peak() { return colours[4]; }
    CColor& clip() { return colours[5]; }
    CColor& label() { return colours[6]; }
    CColor& active() { return colours[7]; }
};
