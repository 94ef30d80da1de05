#pragma once

#include "CColor.h"

#include <algorithm>
#include <utility>
#include <vector>

// Colour stops along a gradient axis, positions 0..1 (out-of-range positions are clamped).
class CGradient {
public:
    using ColorStop = std::pair<double, CColor>;

    CGradient(const CColor& startColor, const CColor& endColor) : stops{{0.0, startColor}, {1.0, endColor}} {}

    void addColorStop(double position, const CColor& color) {
        const ColorStop stop{std::clamp(position, 0.0, 1.0), color};
        stops.insert(
            std::upper_bound(stops.begin(), stops.end(), stop,
                             [](const ColorStop& a, const ColorStop& b) { return a.first < b.first; }),
            stop);
    }
    const std::vector<ColorStop>& getColorStops() const { return stops; }

private:
    std::vector<ColorStop> stops; // sorted by position
};
