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
        state = state * kMultiplier + kIncrement;
        return static_cast<std::int32_t>(state >> 33);
    }

    // n calls of next into out. Four steps of the recurrence are one step with other constants (the
    // arithmetic is modulo 2^64, so exactly the same states), which lets four draws run side by side.
    void next(std::int32_t* out, int n) {
        std::uint64_t s0 = state * kMultiplier + kIncrement;
        std::uint64_t s1 = s0 * kMultiplier + kIncrement;
        std::uint64_t s2 = s1 * kMultiplier + kIncrement;
        std::uint64_t s3 = s2 * kMultiplier + kIncrement;
        int i = 0;
        for (; i + 4 <= n; i += 4) {
            out[i] = static_cast<std::int32_t>(s0 >> 33);
            out[i + 1] = static_cast<std::int32_t>(s1 >> 33);
            out[i + 2] = static_cast<std::int32_t>(s2 >> 33);
            out[i + 3] = static_cast<std::int32_t>(s3 >> 33);
            state = s3;
            s0 = s0 * kMultiplier4 + kIncrement4;
            s1 = s1 * kMultiplier4 + kIncrement4;
            s2 = s2 * kMultiplier4 + kIncrement4;
            s3 = s3 * kMultiplier4 + kIncrement4;
        }
        for (; i < n; ++i)
            out[i] = next();
    }

private:
    static constexpr std::uint64_t kMultiplier = 6364136223846793005ull;
    static constexpr std::uint64_t kIncrement = 1442695040888963407ull;
    // Four steps at once: s -> a^4 s + (a^3 + a^2 + a + 1) c.
    static constexpr std::uint64_t kMultiplier4 = kMultiplier * kMultiplier * kMultiplier * kMultiplier;
    static constexpr std::uint64_t kIncrement4 =
        (kMultiplier * kMultiplier * kMultiplier + kMultiplier * kMultiplier + kMultiplier + 1) * kIncrement;

    std::uint64_t state;
};
