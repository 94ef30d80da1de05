#pragma once

#include "Inline.h"

#include <cmath>
#include <cstdint>

// Analogue-style drift: a triangle sweep (0..1) whose height is redrawn at random at the bottom of
// every cycle. The random draws come from the generator's own seed, so two instances drift alike and a
// render is repeatable.
class DriftGenerator {
public:
    void setFrequency(float hz) { increment = hz / sampleRate; }
    void setRandomness(float amount) { randomness = amount; }
    // Keeps the sweep frequency in Hz: the increment is rescaled to the new rate.
    void setSampleRate(float rateHz) {
        float cycles = increment * sampleRate;
        if (cycles < 1e-11f) cycles = 1e-11f;
        increment = cycles / rateHz;
        sampleRate = rateHz;
    }

    // [audio-thread] 0..1
    CALVANE_INLINE float tick() {
        float p = phase + increment;
        p = p - std::trunc(p + 0.5f);
        if (!(p > kFlush || p < -kFlush)) p = 0.0f;
        phase = p;
        const float t = std::fabs(2.0f * p);
        // The few samples around the bottom of the cycle each draw; the last draw holds for the cycle.
        if (t < 0.001f) {
            seed = seed * 214013u + 2531011u;
            const int r = static_cast<int>((seed >> 16) & 0x7FFFu) - 16384;
            float q = std::fabs(static_cast<float>(r) * 6.103515625e-05f);
            q = q < 0.5f ? q - 0.25f : q + 0.25f;
            if (q < 0.0f) q = 0.0f;
            if (q > 1.0f) q = 1.0f;
            amplitude = 1.0f - q * randomness;
        }
        output = amplitude * t;
        return output;
    }

    float getIncrement() const { return increment; }
    float getSampleRate() const { return sampleRate; }
    float getAmplitude() const { return amplitude; }

private:
    static constexpr float kFlush = 1.1754944e-29f;
    float increment = 0.0f; // cycles per sample
    float sampleRate = 48000.0f;
    float phase = 0.0f;
    float output = 0.0f;
    float amplitude = 1.0f;
    float randomness = 0.0f;
    std::uint32_t seed = 482748734u;
};
