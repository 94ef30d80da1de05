#include "TapeCompressor.h"

#include <initializer_list>

TapeCompressor::TapeCompressor() {
    for (EnvelopeCompressor* comp : {&first, &second}) {
        comp->setSampleRate(44100.0);
        comp->setThresh(-26.020599913279625);
        comp->setRatio(0.1);
        comp->setAttack(0.01);
        comp->setRelease(2000.0);
    }
}

void TapeCompressor::setCurve(double thresholdDb, double ratio, double newMakeUp) {
    first.setThresh(thresholdDb);
    second.setThresh(thresholdDb);
    first.setRatio(ratio);
    second.setRatio(ratio);
    makeUp = newMakeUp;
}

void TapeCompressor::setSampleRate(double hz) {
    first.setSampleRate(hz);
    second.setSampleRate(hz);
}

void TapeCompressor::initRuntime() {
    first.initRuntime();
    second.initRuntime();
}
