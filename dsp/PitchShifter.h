#pragma once

#include "Inline.h"

#include "Biquad.h"
#include "GrainShifter.h"

// Two grain stages in series, each shifting by half the interval, then a fixed 10 kHz low-pass and
// 90 Hz high-pass (designed for 48 kHz whatever the running rate).
class PitchShifter {
public:
    PitchShifter();

    // Semitones in -12..12; each stage shifts by half.
    void setInterval(float semitones, double sampleRateHz);
    // Grain rate in Hz for stage A; stage B runs at 0.98 of it so the two stages' grains drift apart.
    void setRate(float grainRateHz, double sampleRateHz);

    CALVANE_INLINE float process(float x) {
        const float shifted = stageB.process(stageA.process(x));
        return static_cast<float>(highPass.process(lowPass.process(shifted)));
    }

    const GrainShifter& getStageA() const { return stageA; }
    const GrainShifter& getStageB() const { return stageB; }

private:
    friend class PitchShifterPair;

    void updateSteps(double rPrime);

    GrainShifter stageB;
    GrainShifter stageA;
    Biquad lowPass;
    Biquad highPass;
    float rateB = 14.0f;
    float rateA = 14.0f;
};
