#include "EnvelopeCompressor.h"

void EnvelopeCompressor::setThresh(double dB) {
    thresholdDb = dB;
    // 1e-9 below the linear threshold: the log there is at least 8.7e-9 dB under it, beyond any rounding.
    quietLevel = std::pow(10.0, dB / 20.0) * (1.0 - 1e-9);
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
