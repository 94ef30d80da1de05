#include "OnsetDetector.h"

#include "Lanes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

OnsetDetector::OnsetDetector() {
    redesign(44100);
}

void OnsetDetector::redesign(int rateHz) {
    const int rate = std::max(1, rateHz);
    rPrime = std::max(22050.0, static_cast<double>(rate));
    // Decay per sample for a 20 ms time constant: 0.99887 at 44100 Hz.
    coefficient = std::exp(-1000.0 / (rPrime * timeMs));
    lowPass.setBiquad(Biquad::kLowPass, 40.0 / rate, 0.5, 1.0);
    // Keeps the rate as passed, not the floored one, so the next call with it compares equal and
    // does not redesign.
    designRate = rateHz;
}

namespace {
// step compares the float level with 1e-6 in double: y < 1e-6 is y <= 1e-6f (the float just below) and
// y > 1e-6 is y > 1e-6f, so four floats compare at once.
constexpr float kBelowMicro = 1e-6f;
static_assert(static_cast<double>(kBelowMicro) < 1e-6 &&
              static_cast<double>(std::bit_cast<float>(std::bit_cast<std::uint32_t>(kBelowMicro) + 1)) >
                  1e-6);
} // namespace

void OnsetDetector::process(const float* x, std::uint8_t* onsets, std::uint8_t bits, int n, int rateHz) {
    prepare(rateHz);
    // The detector runs on a local copy, kept in registers: the stores of the levels could alias its
    // members.
    OnsetDetector local = *this;
    constexpr int kChunk = 256;
    alignas(16) float levels[kChunk + 4];
    for (int start = 0; start < n; start += kChunk) {
        const int count = std::min(kChunk, n - start);
        for (int i = 0; i < count; ++i)
            levels[1 + i] = local.level(x[start + i]);
        local.mark(levels, onsets + start, bits, count);
    }
    *this = local;
}

void OnsetDetector::mark(float* levels, std::uint8_t* onsets, std::uint8_t bits, int n) {
    using namespace lanes;
    // step's state machine, four samples at a time: d is the fall from the level before.
    levels[0] = previous;
    for (int i = n; i < n + 3; ++i)
        levels[1 + i] = 0.0f; // the last group of four
    previous = levels[n];
    const Float4 below{kBelowMicro, kBelowMicro, kBelowMicro, kBelowMicro};
    const Float4 zero{};
    int s = state;
    for (int start = 0; start < n; start += 64) {
        // Per sample of up to 64: settled (below 1e-6 and not rising: state 0) and rising (above 1e-6
        // and rising: state 1), one bit each.
        const int count = std::min(64, n - start);
        std::uint64_t down = 0;
        std::uint64_t up = 0;
        for (int j = 0; j < count; j += 4) {
            const Float4 y = load4(levels + 1 + start + j);
            const Float4 d = load4(levels + start + j) - y;
            down |= static_cast<std::uint64_t>(bitsOf((y <= below) & (d >= zero))) << j;
            up |= static_cast<std::uint64_t>(bitsOf((y > below) & (d < zero))) << j;
        }
        const std::uint64_t valid = count == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
        down &= valid;
        up &= valid;
        // An onset is a rising sample whose last settled or rising sample before it was a settled one
        // (or, with none, which follows state 0). A mark one past every settled sample (and one at the
        // start in state 0), added to the bits of the samples that are neither, carries on to the next
        // sample that is either; where that one is rising, it is an onset.
        const std::uint64_t either = up | down;
        std::uint64_t found = (~either + ((down << 1) | (s == 0 ? 1u : 0u))) & up;
        if (either != 0) s = static_cast<int>((up >> (63 - std::countl_zero(either))) & 1u);
        while (found != 0) {
            onsets[start + std::countr_zero(found)] |= bits;
            found &= found - 1;
        }
    }
    state = s;
}

namespace {
bool same(double a, double b) {
    // Comparing bits tells 0.0 from -0.0 and lets a NaN match itself, unlike ==.
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}
} // namespace

bool OnsetDetector::sameAs(const OnsetDetector& other) const {
    const Biquad& a = lowPass;
    const Biquad& b = other.lowPass;
    return designRate == other.designRate && same(rPrime, other.rPrime) && same(timeMs, other.timeMs) &&
           same(coefficient, other.coefficient) && same(envelopeLevel, other.envelopeLevel) &&
           std::bit_cast<std::uint32_t>(previous) == std::bit_cast<std::uint32_t>(other.previous) &&
           state == other.state && same(a.a0, b.a0) && same(a.a1, b.a1) && same(a.a2, b.a2) &&
           same(a.b1, b.b1) && same(a.b2, b.b2) && same(a.z1, b.z1) && same(a.z2, b.z2);
}
