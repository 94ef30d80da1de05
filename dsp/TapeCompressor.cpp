#include "TapeCompressor.h"

TapeCompressor::TapeCompressor() {
    for (EnvelopeCompressor& comp : compressors) {
        comp.setSampleRate(44100.0);
        comp.setThresh(-26.020599913279625);
        comp.setRatio(0.1);
        comp.setAttack(0.01);
        comp.setRelease(2000.0);
    }
}

void TapeCompressor::setCurve(double thresholdDb, double ratio, double newMakeUp) {
    for (EnvelopeCompressor& comp : compressors) {
        comp.setThresh(thresholdDb);
        comp.setRatio(ratio);
    }
    makeUp = newMakeUp;
}

void TapeCompressor::setSampleRate(double hz) {
    for (EnvelopeCompressor& comp : compressors)
        comp.setSampleRate(hz);
}

void TapeCompressor::initRuntime() {
    for (EnvelopeCompressor& comp : compressors)
        comp.initRuntime();
}
