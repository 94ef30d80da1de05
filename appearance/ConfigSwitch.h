#pragma once

#include "CColor.h"

#include <array>
#include <cstddef>

// Drawing colours for switches: 0 control active (on), 1 control background, 2 frame (highlight frame in
// record A for multi-position switches, plain frame in record B for on/off switches and buttons),
// 3 inactive value font, 4 active value font.
// Owned by the appearance controller, which rewrites the slots in place when the theme changes; the
// controls keep a reference and read it when they draw. [ui-thread]
struct ConfigSwitch {
    static constexpr std::size_t kSlotCount = 5;
    std::array<CColor, kSlotCount> colours{};

    // The slots by meaning (the controls read these; the controller writes colours[]).
    const CColor& on() const { return colours[0]; }
    const CColor& background() const { return colours[1]; }
    const CColor& frame() const { return colours[2]; }
    const CColor& inactiveText() const { return colours[3]; }
    const CColor& activeText() const { return colours[4]; }
    CColor& on() { return colours[0]; }
    CColor& background() { return colours[1]; }
    CColor& frame() { return colours[2]; }
    CColor& inactiveText() { return colours[3]; }
    CColor& activeText() { return colours[4]; }
};
