#pragma once

#include "Inline.h"
#include "Lanes.h"
#include "MultiButterworth.h"

#include <array>

// Two MultiButterworth sections run side by side (the same feedback filter of both echo lines), one per
// lane. Coefficients and state are copied in when the pair is built (once per segment of a block);
// `store` writes the state back. Bit for bit what each section computes alone.
class ButterworthPair {
public:
    explicit ButterworthPair(std::array<MultiButterworth, 2>& sections)
        : sections(sections), a0{sections[0].a0, sections[1].a0}, a1{sections[0].a1, sections[1].a1},
          a2{sections[0].a2, sections[1].a2}, b1{sections[0].b1, sections[1].b1},
          b2{sections[0].b2, sections[1].b2}, x1{sections[0].x1, sections[1].x1},
          x2{sections[0].x2, sections[1].x2}, y1{sections[0].y1, sections[1].y1}, y2{sections[0].y2,
                                                                                     sections[1].y2} {}
    ButterworthPair(const ButterworthPair&) = delete;
    ButterworthPair& operator=(const ButterworthPair&) = delete;

    // The state of the sections whose lane is set in which.
    void store(const std::array<bool, 2>& which) const {
        for (int lane = 0; lane < 2; ++lane) {
            if (!which[static_cast<std::size_t>(lane)]) continue;
            MultiButterworth& section = sections[static_cast<std::size_t>(lane)];
            section.x1 = x1[lane];
            section.x2 = x2[lane];
            section.y1 = y1[lane];
            section.y2 = y2[lane];
        }
    }

    // Lanes 0 and 1 in and out; lanes 2 and 3 of the result are 0.
    CALVANE_INLINE lanes::Float4 process(lanes::Float4 x) {
        using namespace lanes;
        const Double2 xd = toDouble(x);
        const Double2 y = a0 * xd + a1 * x1 + a2 * x2 - b1 * y1 - b2 * y2;
        x2 = x1;
        x1 = xd;
        y2 = y1;
        Float4 out = toFloat(y);
        out = zeroWhereSeldom(abs(out) < MultiButterworth::kFlush, out, 0b11);
        y1 = toDouble(out);
        return out;
    }

private:
    std::array<MultiButterworth, 2>& sections;
    lanes::Double2 a0, a1, a2, b1, b2;
    lanes::Double2 x1, x2, y1, y2;
};
