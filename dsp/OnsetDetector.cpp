#include "OnsetDetector.h"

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
    coefficient = std::exp(-1000.0 / (rPrime * timeMs));
    lowPass.setBiquad(Biquad::kLowPass, 40.0 / rate, 0.5, 1.0);
    designRate = rateHz;
}

void OnsetDetector::process(const float* x, std::uint8_t* onsets, std::uint8_t bits, int n, int rateHz) {
    if (rateHz != designRate) redesign(rateHz);
    // The detector runs on a local copy, kept in registers: the flag stores could alias its members.
    OnsetDetector local = *this;
    for (int i = 0; i < n; ++i)
        if (local.step(x[i])) onsets[i] |= bits;
    *this = local;
}

namespace {
bool same(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}
} // namespace

bool OnsetDetector::sameAs(const OnsetDetector& other) const {
    const Biquad& a = lowPass;
    const Biquad& b = other.lowPass;
    return designRate == other.designRate && same(rPrime, other.rPrime) && same(timeMs, other.timeMs) &&
           same(coefficient, other.coefficient) && same(envelope, other.envelope) &&
           std::bit_cast<std::uint32_t>(previous) == std::bit_cast<std::uint32_t>(other.previous) &&
           state == other.state && same(a.a0, b.a0) && same(a.a1, b.a1) && same(a.a2, b.a2) &&
           same(a.b1, b.b1) && same(a.b2, b.b2) && same(a.z1, b.z1) && same(a.z2, b.z2);
}
