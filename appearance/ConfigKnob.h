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

    // The slots by meaning (the controls read these; the controller writes colours[]).
    const CColor& fill() const { return colours[0]; }
    const CColor& fixedGrey() const { return colours[1]; }
    const CColor& rim() const { return colours[2]; }
    const CColor& activeArc() const { return colours[3]; }
    const CColor& indicator() const { return colours[4]; }
    const CColor& valueText() const { return colours[5]; }
    const CColor& inactive() const { return colours[6]; }
    CColor& fill() { return colours[0]; }
    CColor& fixedGrey() { return colours[1]; }
    CColor& rim() { return colours[2]; }
    CColor& activeArc() { return colours[3]; }
    CColor& indicator() { return colours[4]; }
    CColor& valueText() { return colours[5]; }
    CColor& inactive() { return colours[6]; }
};
