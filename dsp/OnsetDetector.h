#pragma once

#include "Inline.h"

#include "Biquad.h"

#include <cmath>
#include <cstdint>

// Reports the start of a phrase: the moment a low-passed level envelope of the echo input starts to
// rise after it had settled below 1e-6 (about -120 dB).
class OnsetDetector {
public:
    OnsetDetector();

    // [audio-thread] one sample; rateHz is the running integer sample rate, and a change of it redesigns
    // the envelope and its 40 Hz low-pass (the filter keeps its memory). True on an onset.
    CALVANE_INLINE bool process(double x, int rateHz) {
        prepare(rateHz);
        return step(x);
    }

    // [audio-thread] n samples of x at once: bits are set in onsets[i] where sample i is an onset (the
    // other bits are left as they are, so several detectors can mark one array).
    void process(const float* x, std::uint8_t* onsets, std::uint8_t bits, int n, int rateHz);

    // [audio-thread] the block form in two steps, for callers that run the recursive part inside a loop
    // of their own: prepare for the running rate, level for every sample in order into levels[1 + i],
    // then mark (levels holds n + 4 floats; mark uses levels[0] and the three after the last).
    void prepare(int rateHz) {
        if (rateHz != designRate) redesign(rateHz);
    }
    CALVANE_INLINE float level(double x) { return lowPassed(envelope(x)); }
    // level in two steps, two recursions: the envelope (rounded to float), then its low-pass.
    CALVANE_INLINE float envelope(double x) {
        // |4x| without a branch: the sign of the input is anybody's guess, and a mispredicted branch
        // every other sample cost more than the rest of the detector. fabs turns -0 into +0, which the
        // envelope step below cannot tell apart (envelope - r and r + ... give the same bits).
        double r = std::fabs(4.0 * x);
        if (r > 0.9999999) r = 0.9999999;
        double env = r + (envelopeLevel - r) * coefficient;
        // The echo input always carries dither, so this only matters for a detector fed exact zeros.
        if (env < 1e-30) env = 0.0;
        envelopeLevel = env;
        return static_cast<float>(env);
    }
    CALVANE_INLINE float lowPassed(float envelopeValue) {
        // Biquad::process, the state let go by branches rather than masks: they are as good as never
        // taken (and predicted so), which keeps the compares off the recursion.
        const double in = envelopeValue;
        const double y = lowPass.a0 * in + lowPass.z1;
        double z1 = lowPass.a1 * in + lowPass.z2 - lowPass.b1 * y;
        double z2 = lowPass.a2 * in - lowPass.b2 * y;
        if (std::fabs(z1) < Biquad::kFlush) [[unlikely]] {
            z1 = 0.0;
            asm volatile(""); // a branch, not a select
        }
        if (std::fabs(z2) < Biquad::kFlush) [[unlikely]] {
            z2 = 0.0;
            asm volatile("");
        }
        lowPass.z1 = z1;
        lowPass.z2 = z2;
        return static_cast<float>(y);
    }
    void mark(float* levels, std::uint8_t* onsets, std::uint8_t bits, int n);

    // Bit for bit the same state and design: two detectors fed the same input from here on report
    // the same onsets.
    bool sameAs(const OnsetDetector& other) const;

    int getDesignRate() const { return designRate; }
    double getCoefficient() const { return coefficient; }
    int getState() const { return state; }

private:
    void redesign(int rateHz);

    CALVANE_INLINE bool step(double x) {
        const float y = level(x);
        const float d = previous - y;
        previous = y;
        int newState = state;
        if (y < 1e-6 && d >= 0.0f)
            newState = 0;
        else if (y > 1e-6 && d < 0.0f)
            newState = 1;
        const bool onset = state == 0 && newState == 1;
        state = newState;
        return onset;
    }

    int designRate = 44100;
    double rPrime = 44100.0;
    double timeMs = 20.0;
    double coefficient = 0.0;
    double envelopeLevel = 0.0;
    float previous = 0.0f;
    int state = 0;
    Biquad lowPass;
};
