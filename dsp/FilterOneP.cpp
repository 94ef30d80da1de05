/*
 * Turns a knob value or a frequency into the filter coefficient at the current sample rate, so
 * setSR comes first.
 */
#include "FilterOneP.h"

#include <algorithm>

namespace {
constexpr float kTwoPi = 6.2831855f;
}

void FilterOneP::setFreq(float norm) {
    f = std::clamp((norm * norm * norm + 0.03f) * kTwoPi / sampleRate * 6500.0f, 0.02f, 1.0f);
}

void FilterOneP::setPureFreq(float hz) {
    hz = std::clamp(hz, 0.5f, 7200.0f);
    f = kTwoPi / sampleRate * hz;
}
