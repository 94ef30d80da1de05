#pragma once

#include "Inline.h"
#include "Lanes.h"
#include "MultiButterworth.h"

// Two MultiButterworth sections run side by side (the same feedback filter of both echo lines), one per
// lane. Coefficients and state are copied in when the pair is built (once per segment of a block);
// `store` writes the state back. Bit for bit what each section computes alone.
class ButterworthPair {
public:
    ButterworthPair(MultiButterworth& first, MultiButterworth& second)
        : first(first), second(second), a0{first.a0, second.a0}, a1{first.a1, second.a1},
          a2{first.a2, second.a2}, b1{first.b1, second.b1}, b2{first.b2, second.b2}, x1{first.x1, second.x1},
          x2{first.x2, second.x2}, y1{first.y1, second.y1}, y2{first.y2, second.y2} {}
    ButterworthPair(const ButterworthPair&) = delete;
    ButterworthPair& operator=(const ButterworthPair&) = delete;

    void store() const {
        first.x1 = x1[0];
        first.x2 = x2[0];
        first.y1 = y1[0];
        first.y2 = y2[0];
        second.x1 = x1[1];
        second.x2 = x2[1];
        second.y1 = y1[1];
        second.y2 = y2[1];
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
        out = zeroWhere(abs(out) < MultiButterworth::kFlush, out);
        y1 = toDouble(out);
        return out;
    }

private:
    MultiButterworth& first;
    MultiButterworth& second;
    lanes::Double2 a0, a1, a2, b1, b2;
    lanes::Double2 x1, x2, y1, y2;
};
