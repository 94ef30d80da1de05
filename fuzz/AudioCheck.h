#pragma once

#include "FuzzCheck.h"

#include <cmath>
#include <cstddef>

namespace fuzzing {

// With input inside -1..1 the echo's output stays far below this: +12 dB of input gain, two saturating
// lines and the dry path add up to well under 20. A value beyond it is a runaway, not music.
inline constexpr float kOutputBound = 64.0f;

inline void checkAudio(const float* samples, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        FUZZ_CHECK(std::isfinite(samples[i]), "output is finite");
        FUZZ_CHECK(std::fabs(samples[i]) <= kOutputBound, "output is bounded");
    }
}

} // namespace fuzzing
