#include "EnvelopeCompressor.h"

void EnvelopeCompressor::setThresh(double dB) {
    thresholdDb = dB;
    // 1e-9 below the linear threshold: the log there is at least 8.7e-9 dB under it, beyond any rounding.
    quietLevel = std::pow(10.0, dB / 20.0) * (1.0 - 1e-9);
    // The level |x| + 1e-25 grows with |x|: the largest float whose level stays below quietLevel, or -1
    // when not even 0 is (then no value passes the quick test).
    quietFloat = static_cast<float>(quietLevel);
    while (quietFloat > 0.0f && static_cast<double>(quietFloat) + 1e-25 >= quietLevel)
        quietFloat = std::nextafter(quietFloat, 0.0f);
    if (!(static_cast<double>(quietFloat) + 1e-25 < quietLevel)) quietFloat = -1.0f;
}

void EnvelopeCompressor::setAttack(double ms) {
    attackMs = ms;
    recompute();
}

void EnvelopeCompressor::setRelease(double ms) {
    releaseMs = ms;
    recompute();
}

void EnvelopeCompressor::setSampleRate(double hz) {
    sampleRate = hz;
    recompute();
}

void EnvelopeCompressor::recompute() {
    attackCoefficient = std::exp(-1000.0 / (attackMs * sampleRate));
    releaseCoefficient = std::exp(-1000.0 / (releaseMs * sampleRate));
}
