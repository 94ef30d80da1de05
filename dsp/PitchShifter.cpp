#include "PitchShifter.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {
constexpr float kTwoPi = 6.2831855f;
// Grain timing and tap delays are never computed for less than 22050 Hz.
constexpr double kMinimumRate = 22050.0;
} // namespace

PitchShifter::PitchShifter()
    : lowPass(Biquad::kLowPass, 10000.0 / 48000.0, 0.707, 1.0),
      highPass(Biquad::kHighPass, 90.0 / 48000.0, 0.707, 1.0) {}

void PitchShifter::updateSteps(double rPrime) {
    stageB.setStep(static_cast<float>(rateB * kTwoPi / rPrime));
    stageA.setStep(static_cast<float>(rateA * kTwoPi / rPrime));
}

void PitchShifter::setInterval(float semitones, double sampleRateHz) {
    const double rPrime = std::max(kMinimumRate, sampleRateHz);
    // 1.0594631 is the twelfth root of 2 in single precision.
    const float ratio = std::pow(1.0594631f, semitones * 0.5f);
    const float increment = static_cast<float>((1.0f - ratio) / rPrime);
    const double baseDelay = static_cast<double>(0.1f);
    for (GrainShifter* stage : {&stageA, &stageB}) {
        stage->setIncrement(increment);
        stage->setBaseDelay(baseDelay);
        stage->setScale(rPrime);
    }
    updateSteps(rPrime);
}

void PitchShifter::setRate(float grainRateHz, double sampleRateHz) {
    const double rPrime = std::max(kMinimumRate, sampleRateHz);
    rateB = 0.98f * grainRateHz;
    rateA = grainRateHz;
    stageA.setScale(rPrime);
    stageB.setScale(rPrime);
    updateSteps(rPrime);
}
