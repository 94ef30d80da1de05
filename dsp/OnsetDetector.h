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
        if (rateHz != designRate) redesign(rateHz);
        return step(x);
    }

    // [audio-thread] n samples of x at once: bits are set in onsets[i] where sample i is an onset (the
    // other bits are left as they are, so several detectors can mark one array).
    void process(const float* x, std::uint8_t* onsets, std::uint8_t bits, int n, int rateHz);

    // Bit for bit the same state and design: two detectors fed the same input from here on report
    // the same onsets.
    bool sameAs(const OnsetDetector& other) const;

    int getDesignRate() const { return designRate; }
    double getCoefficient() const { return coefficient; }
    int getState() const { return state; }

private:
    void redesign(int rateHz);

    CALVANE_INLINE bool step(double x) {
        // |4x| without a branch: the sign of the input is anybody's guess, and a mispredicted branch
        // every other sample cost more than the rest of the detector. fabs turns -0 into +0, which the
        // envelope step below cannot tell apart (envelope - r and r + ... give the same bits).
        double r = std::fabs(4.0 * x);
        if (r > 0.9999999) r = 0.9999999;
        double env = r + (envelope - r) * coefficient;
        // The echo input always carries dither, so this only matters for a detector fed exact zeros.
        if (env < 1e-30) env = 0.0;
        envelope = env;
        const float y = static_cast<float>(lowPass.process(static_cast<float>(env)));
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
    double envelope = 0.0;
    float previous = 0.0f;
    int state = 0;
    Biquad lowPass;
};
