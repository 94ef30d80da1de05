/*
 * Tunes a state-variable filter and runs it one sample at a time in several output shapes. The
 * tick methods share the same stage memory, so switching between them carries on from what the
 * last call left. The setters turn frequencies into coefficients with the sample rate of that
 * moment, so setSR has to come before them.
 */
#include "Filter.h"

#include <algorithm>

namespace {
constexpr float kTwoPi = 6.2831855f;
constexpr float kStateFlush = 1e-25f;

// Moves value one step towards target without overshooting it.
float walk(float value, float target, float step) {
    if (value < target) return std::min(value + step, target);
    return std::max(value - step, target);
}
} // namespace

void Filter::setFreq(float norm) {
    f = std::min(1.0f, kTwoPi / sampleRate * norm * norm * 6500.0f);
    if (f < 0.01f) f = 0.01f;
}

void Filter::setPureFreq(float hz) {
    hz = std::clamp(hz, 0.5f, 7200.0f);
    f = kTwoPi / sampleRate * hz;
}

void Filter::setRezo(float resonance) {
    resonance = std::clamp(resonance, 0.3f, 0.95f);
    q = 2.0f * (1.0f - resonance);
    // Resonance 0.3 gives a target of 0.68 and 0.95 gives 0.095, both just outside the clamp in
    // tick, so the gain settles at 0.67 or 0.103.
    gainTarget = 0.95f - 0.9f * resonance;
}

float Filter::outputOf(const Stage& stage, int selection) const {
    switch (selection) {
    case kHighPass:
        return stage.high;
    case kBandPass:
        return stage.band;
    case kBandReject:
        return stage.low + stage.high;
    default:
        return stage.low;
    }
}

float Filter::tick(float x) {
    first.step(x, f, q, kStateFlush);
    const float out1 = type == kHighPass ? first.high : first.low;
    // Leaves before smoothing and gain, so their state and the second stage stand still in
    // two-pole mode.
    if (pole == 2) return out1;
    second.step(out1, f, q, kStateFlush);
    float out = type == kLowPass ? second.low : second.high;
    if (smooth) {
        // At 0.01 per sample, a move from 0.9 to 0.2 takes about 70 samples.
        smoothCoefficient = std::clamp(walk(smoothCoefficient, f, 0.01f), 0.02f, 1.0f);
        smoothState += smoothCoefficient * (out - smoothState);
        out = smoothState;
    }
    gain = std::clamp(walk(gain, gainTarget, 0.001f), 0.103f, 0.67f);
    return out * gain;
}

float Filter::ticklow(float x) {
    first.step(x, f, q, kStateFlush);
    second.step(first.low, f, q, kStateFlush);
    return second.low;
}

float Filter::tickhbn(float x) {
    first.step(x, f, q, kStateFlush);
    second.step(outputOf(first, type), f, q, kStateFlush);
    return outputOf(second, type);
}

float Filter::tickBB(float x, float k) {
    first.step(x, f, q, kStateFlush);
    return x + q * first.band * k;
}

float Filter::tickhigh(float x) {
    first.step(x, f, q, 1.1754944e-29f);
    return first.high;
}
