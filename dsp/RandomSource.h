#pragma once

#include <cstdint>

// Per-instance pseudo-random integers, uniform over 0 .. 2^31 - 1 like the C library's rand(), without
// its process-wide lock and without sharing a sequence between instances. A 64-bit linear congruential
// step; only the top 31 bits, the well-mixed ones, are returned. Same seed, same sequence.
class RandomSource {
public:
    static constexpr std::int32_t kMax = 0x7FFFFFFF;

    explicit RandomSource(std::uint64_t seed = 1) : state(seed) {}
    void seed(std::uint64_t value) { state = value; }

    std::int32_t next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::int32_t>(state >> 33);
    }

private:
    std::uint64_t state;
};
