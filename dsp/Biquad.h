#pragma once

#include "Inline.h"

#include <cmath>

// Second-order section in transposed direct form II, double precision throughout.
// Fc is the cut-off as a fraction of the sample rate (0 < Fc < 0.5), peak gain in dB (used by the peak
// and shelf types only). Designs may be redone while the section runs; the state is kept unless the type
// changes.
class Biquad {
public:
    enum Type { kLowPass = 0, kHighPass, kBandPass, kNotch, kPeak, kLowShelf, kHighShelf };

    Biquad() = default;
    Biquad(int type, double Fc, double Q, double peakGainDb);

    void setBiquad(int type, double Fc, double Q, double peakGainDb);
    // A new type starts from silence: the old state belongs to a different response.
    void setType(int type);
    void setQ(double Q);
    void setFc(double Fc);
    void setPeakGain(double peakGainDb);
    void calcBiquad();
    void reset() { z1 = z2 = 0.0; }

    CALVANE_INLINE double process(double x) {
        const double y = a0 * x + z1;
        z1 = a1 * x + z2 - b1 * y;
        z2 = a2 * x - b2 * y;
        // Flushed below kFlush, the state never enters the subnormal range and cannot sit in a
        // rounding limit cycle there.
        if (std::fabs(z1) < kFlush) z1 = 0.0;
        if (std::fabs(z2) < kFlush) z2 = 0.0;
        return y;
    }

    // Magnitude of the designed response at frequency fraction f (0..0.5), for tests and drawing.
    double response(double f) const;

    int getType() const { return type; }
    double getFc() const { return Fc; }
    double getQ() const { return Q; }

    double a0 = 1.0, a1 = 0.0, a2 = 0.0, b1 = 0.0, b2 = 0.0;
    double z1 = 0.0, z2 = 0.0;

    // With silent input the state decays geometrically; below this (600 dB down) it is let go.
    static constexpr double kFlush = 1e-30;

private:
    int type = kLowPass;
    double Fc = 0.5;
    double Q = 0.707;
    double peakGain = 0.0;
};
