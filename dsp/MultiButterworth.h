#pragma once

#include "Inline.h"

#include <cmath>

// Second-order Butterworth section in direct form I: double arithmetic over single-precision state.
// Every design overwrites the five coefficients, so the section has the response of the last design made.
// Frequencies and widths in Hz, relative to the section's own sample rate.
class MultiButterworth {
public:
    void setLowPass(float cutoffHz);
    void setHighPass(float cutoffHz);
    void setBandPass(float centreHz, float widthHz);
    void setBandReject(float centreHz, float widthHz);
    // Clears the state, then redoes the four designs in the order low-pass, high-pass, band-pass,
    // band-reject: the owner designs the response it wants right after.
    void setSampleRate(float rateHz);
    void reset() { x1 = x2 = y1 = y2 = 0.0; }

    CALVANE_INLINE float process(float x) {
        const double xd = x;
        const double y = a0 * xd + a1 * x1 + a2 * x2 - b1 * y1 - b2 * y2;
        x2 = x1;
        x1 = xd;
        y2 = y1;
        float out = static_cast<float>(y);
        // Below 1e-30 the recursion is let go, so a decaying tail never reaches subnormal floats.
        if (std::fabs(out) < kFlush) out = 0.0f;
        y1 = out;
        return out;
    }

    // Magnitude of the current design at frequencyHz, for tests and drawing.
    double response(double frequencyHz) const;

    float getSampleRate() const { return sampleRate; }

    double a0 = 0.0, a1 = 0.0, a2 = 0.0, b1 = 0.0, b2 = 0.0;

    static constexpr float kFlush = 1e-30f;

private:
    friend class ButterworthPair;
    // Single-precision state, held in doubles so the arithmetic needs no conversions: every value
    // stored is a float (the input, or the output rounded to float).
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    float sampleRate = 44100.0f;
    float highPassHz = 20.0f;
    float lowPassHz = 19000.0f;
    float bandPassCentreHz = 1500.0f;
    float bandRejectCentreHz = 1500.0f;
    float bandPassWidthHz = 1500.0f;
    float bandRejectWidthHz = 1500.0f;
};
