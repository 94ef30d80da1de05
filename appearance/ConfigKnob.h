#pragma once

#include "CColor.h"

#include <array>
#include <cstddef>

// Drawing colours and scale for knobs: 0 fill (control background), 1 fixed grey 122/122/122 that themes
// never change, 2 rim, 3 active arc (control active), 4 indicator, 5 value text, 6 inactive.
// Knobs scale their drawing by their width divided by referenceSize (pixels at which drawing is
// unscaled). Owned by the appearance controller, which rewrites the slots in place when the theme
// changes; the controls keep a reference and read it when they draw. [ui-thread]
struct ConfigKnob {
    static constexpr std::size_t kSlotCount = 7;
    static constexpr double kReferenceSize = 19.0;
    std::array<CColor, kSlotCount> colours{};
    bool flag = false;
    double referenceSize = kReferenceSize;
};
