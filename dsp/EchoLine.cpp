#include "EchoLine.h"

void EchoLine::setSampleRate(double rateHz) {
    sampleRate = rateHz;
    sampleRateInt = static_cast<int>(rateHz);
    compensation = pitchOn ? 0.196 * sampleRate : 0.0;
}

void EchoLine::setDepth(float newDepth, int cyclesPerPeriod) {
    depth = newDepth;
    h = static_cast<float>(static_cast<double>(newDepth * 0.5f) * 0.95);
    oneMinusH = 1.0f - h;
    divisions = cyclesPerPeriod;
    inverseDivisions = 1.0 / divisions;
    modulated = h != 0.0f || bendDepth != 0.0;
    updateLoopFactor();
}

void EchoLine::setBendDepth(float samples) {
    bendDepth = samples;
    modulated = h != 0.0f || bendDepth != 0.0;
}

void EchoLine::setPitchOn(bool on) {
    pitchOn = on;
    compensation = pitchOn ? 0.196 * sampleRate : 0.0;
    updateLoopFactor();
}

void EchoLine::setCrossFeed(float amount) {
    crossFeed = amount;
    phaseFlipsOwnFeedback = amount < 0.25f;
    updateLoopFactor();
}

void EchoLine::updateLoopFactor() {
    loopFactor = loopFactorOf(depth, pitchOn, crossFeed);
}
