#pragma once

#include "Biquad.h"
#include "Inline.h"
#include "Lanes.h"

#include <array>

// Two Biquads run side by side, one per lane: the output low-passes of both channels, the pitch
// shifters' filters of both lines. Coefficients and state are copied in when the pair is built (once
// per segment of a block); `store` writes the state back. Bit for bit what each Biquad computes alone.
class BiquadPair {
public:
    BiquadPair(Biquad& first, Biquad& second)
        : sections{&first, &second}, a0{first.a0, second.a0}, a1{first.a1, second.a1}, a2{first.a2,
                                                                                          second.a2},
          b1{first.b1, second.b1}, b2{first.b2, second.b2}, z1{first.z1, second.z1}, z2{first.z2, second.z2} {
    }
    BiquadPair(const BiquadPair&) = delete;
    BiquadPair& operator=(const BiquadPair&) = delete;

    void store() const {
        for (int lane = 0; lane < 2; ++lane) {
            sections[static_cast<std::size_t>(lane)]->z1 = z1[lane];
            sections[static_cast<std::size_t>(lane)]->z2 = z2[lane];
        }
    }

    CALVANE_INLINE lanes::Double2 process(lanes::Double2 x) {
        using namespace lanes;
        const Double2 y = a0 * x + z1;
        z1 = a1 * x + z2 - b1 * y;
        z2 = a2 * x - b2 * y;
        z1 = zeroWhereSeldom(abs(z1) < Biquad::kFlush, z1);
        z2 = zeroWhereSeldom(abs(z2) < Biquad::kFlush, z2);
        return y;
    }

private:
    std::array<Biquad*, 2> sections;
    lanes::Double2 a0, a1, a2, b1, b2;
    lanes::Double2 z1, z2;
};
