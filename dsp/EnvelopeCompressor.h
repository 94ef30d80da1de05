#pragma once

#include "Inline.h"
#include "PreciseMath.h"

#include <cmath>

// Peak-sensing compressor working in dB: the level above the threshold is followed by an attack/release
// envelope, and the gain is (ratio - 1) times that envelope in dB. Ratio is the output slope above the
// threshold (0.1 for 10:1). Stands in for the envelope compressor kit the tape stage was first built on,
// with the same setter names.
class EnvelopeCompressor {
public:
    EnvelopeCompressor() { recompute(); }

    void setThresh(double dB);
    void setRatio(double slope) { ratio = slope; }
    void setAttack(double ms);
    void setRelease(double ms);
    void setSampleRate(double hz);
    // Envelope back to rest.
    void initRuntime() { envelopeDb = 1e-25; }

    // [audio-thread] linear gain for this sample of x.
    CALVANE_INLINE double gain(float x) {
        const double level = std::fabs(static_cast<double>(x)) + 1e-25;
        // At rest and below the threshold the envelope stays exactly 0 and the gain exactly 1.
        if (envelopeDb == 0.0 && level < quietLevel) return 1.0;
        double over = 0.0;
        // Below the threshold (with a margin far larger than the log's rounding) "over" is exactly 0,
        // so the log is only taken near and above the threshold.
        if (level >= quietLevel) {
            const double key = std::log(level) * 8.685889638065037;
            over = key - thresholdDb;
            if (over < 0.0) over = 0.0;
        }
        const double c = over > envelopeDb ? attackCoefficient : releaseCoefficient;
        double env = over + c * (envelopeDb - over);
        // Below 1e-17 dB the gain rounds to exactly 1 in double; letting the envelope rest at 0 there
        // keeps it out of the subnormal range and skips the exponential while nothing is compressed.
        if (env < 1e-17) env = 0.0;
        envelopeDb = env;
        if (env == 0.0) return 1.0;
        return PreciseMath::exp((ratio - 1.0) * env * 0.11512925464970228);
    }

    double getThresh() const { return thresholdDb; }
    double getRatio() const { return ratio; }
    double getAttackCoefficient() const { return attackCoefficient; }
    double getReleaseCoefficient() const { return releaseCoefficient; }
    double getEnvelope() const { return envelopeDb; }

private:
    friend class TapeCompressorPair;

    void recompute();

    double thresholdDb = 0.0;
    double quietLevel = 1.0;
    // Any value of at most this magnitude is below quietLevel (set with the threshold).
    float quietFloat = 0.0f;
    double ratio = 1.0;
    double attackMs = 10.0;
    double releaseMs = 100.0;
    double sampleRate = 44100.0;
    double attackCoefficient = 0.0;
    double releaseCoefficient = 0.0;
    double envelopeDb = 1e-25;
};
