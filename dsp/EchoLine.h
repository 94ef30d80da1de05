#pragma once

#include "DelayMemory.h"
#include "Inline.h"
#include "MultiButterworth.h"
#include "OnsetDetector.h"
#include "PitchShifter.h"
#include "PreciseMath.h"

#include <cmath>

// One delay line of the echo. Each sample it reads at a slowly gliding delay (4-point Hermite), scales
// the read by the amplitude-modulation gain and returns it; then it writes the new input plus the
// filtered, optionally pitch-shifted, saturated feedback and the cross-feed from the other line.
//
// Sections: settings · per-sample tick · read · state.
class EchoLine {
public:
    static constexpr int kMemorySize = 524288;
    static constexpr int kMask = kMemorySize - 1;
    static constexpr double kLongestDelay = 524287.0;
    static constexpr double kShortestDelay = 4.0;

    EchoLine() = default;
    EchoLine(const EchoLine&) = delete;
    EchoLine& operator=(const EchoLine&) = delete;

    // Settings, kept until changed. Rates in Hz, times in samples.
    void setSampleRate(double rateHz);
    // Delay target in samples, rounded to single precision as the line uses it.
    void setDelayTarget(float samples) { delayTarget = samples; }
    // Modulation depth 0..1 and its cycles per delay period (1 to 6).
    void setDepth(float depth, int cyclesPerPeriod);
    // Delay-time bend depth in samples.
    void setBendDepth(float samples);
    void setPitchOn(bool on);
    void setCrossFeed(float amount);
    // A memory nothing was written to since it was last zeroed (at construction, say) is not zeroed
    // again: the engine's first resume and a line switched off twice cost nothing.
    void clearMemory() {
        if (memoryWritten) memory.clear();
        memoryWritten = false;
    }

    // [audio-thread] one sample: e is the echo input, other the other line's output, feed, the phase
    // sign (±1) and this line's share of the input as the block loop reads them. Returns the output.
    CALVANE_INLINE float tick(float e, float other, double driftOffset, float feed, float phaseSign,
                              float share, MultiButterworth& lowPass, MultiButterworth& highPass,
                              PitchShifter& shifter) {
        return tickAfterOnset(onset.process(e, sampleRateInt), e, other, driftOffset, feed, phaseSign, share,
                              lowPass, highPass, shifter);
    }

    // The same step with the onset result given: the core lets two lines share one detector while
    // theirs are in the same state (both hear the same input).
    CALVANE_INLINE float tickAfterOnset(bool onsetNow, float e, float other, double driftOffset, float feed,
                                        float phaseSign, float share, MultiButterworth& lowPass,
                                        MultiButterworth& highPass, PitchShifter& shifter) {
        restart = onsetNow;

        const float ownSign = phaseFlipsOwnFeedback ? phaseSign : 1.0f;
        const float y = read(static_cast<double>(delayTarget) + driftOffset - compensation);

        const float g = loopGain(feed, loopFactor);

        float w = ownSign * g * y + share * e;
        if (pitchOn) w = shifter.process(w);
        w = highPass.process(lowPass.process(w));
        w = saturate(w);
        w = w + phaseSign * (crossFeed * other * -0.5f);
        // The cross-fed part is not saturated, so two lines feeding each other in silence would decay
        // towards subnormal numbers; 1e-30 is far below anything audible.
        if (w < 1e-30f && w > -1e-30f) w = 0.0f;

        memory.set(writeIndex, w);
        memoryWritten = true;
        writeIndex = writeIndex < kMask ? writeIndex + 1 : 0;
        return y;
    }

    // Feedback gain per unit of feed: 0.5 depth² + 0.98, +0.5 with pitch on, -0.25 cross-feed.
    static float loopFactorOf(float depth, bool pitchOn, float crossFeed) {
        const float boost = pitchOn ? 0.5f : 0.0f;
        return 0.5f * depth * depth + 0.98f + boost - 0.25f * crossFeed;
    }
    // The gain of one round through the line's own loop before the saturation, which only lowers it.
    static float loopGain(float feed, float factor) {
        float g = feed * factor;
        if (g < 0.0f) g = 0.0f;
        if (g > 1.0f) g = 1.0f;
        return g;
    }

    // tanh(w) as (1 - e^-2w) / (1 + e^-2w) in double. Beyond |w| = 20 the result rounds to ±1 in single
    // precision anyway; limiting w there keeps e^-2w finite for any input (it overflows below w = -354).
    static float saturate(float w) {
        double x = w;
        if (x > 20.0) x = 20.0;
        if (x < -20.0) x = -20.0;
        const double e = PreciseMath::exp(-2.0 * x);
        return static_cast<float>((1.0 - e) / (1.0 + e));
    }

    double getSmoothedDelay() const { return smoothedDelay; }
    double getModulationPhase() const { return modulationPhase; }
    float getLastGain() const { return lastGain; }
    int getWriteIndex() const { return writeIndex; }
    int getDivisions() const { return divisions; }
    const float* memoryData() const { return memory.data(); }
    const OnsetDetector& getOnsetDetector() const { return onset; }
    OnsetDetector& getOnsetDetector() { return onset; }
    int getSampleRateInt() const { return sampleRateInt; }

private:
    friend class EchoLinePair;

    void updateLoopFactor();

    // Reads at `target` samples back (double), gliding towards it; advances the modulation cycle.
    CALVANE_INLINE float read(double target) {
        double ds =
            smoothedDelay + ((target > kShortestDelay ? target : kShortestDelay) - smoothedDelay) * 0.0001;
        if (ds > kLongestDelay)
            ds = kLongestDelay;
        else if (ds < kShortestDelay)
            ds = kShortestDelay;
        smoothedDelay = ds;

        double cycle = ds * inverseDivisions - 1.0;
        if (cycle < 1e-23) cycle = 1e-23;
        // With no modulation and no bend the cosine cannot change the result (a = 1, position + 0), so it
        // is only computed when one of them is active; the cycle position advances either way.
        float c = 0.0f;
        if (modulated) c = std::cos(static_cast<float>(6.283185307179586 * modulationPhase / cycle));
        double phase = modulationPhase + 1.0;
        if (phase > cycle - 1.0 || restart) {
            phase = 0.0;
            restart = false;
        }
        modulationPhase = phase;

        const float a = oneMinusH - h * c;
        lastGain = a;

        float p = static_cast<float>(static_cast<double>(c) * bendDepth + (writeIndex - ds));
        if (p < 0.0f) p += 524288.0f;
        if (!(p < 524288.0f)) p = 0.0f;
        const int i = static_cast<int>(p);
        const float f = p - static_cast<float>(i);
        const float ym1 = memory.at(i - 1);
        const float y0 = memory.at(i);
        const float y1 = memory.at(i + 1);
        const float y2 = memory.at(i + 2);
        const float c1 = 0.5f * (y1 - ym1);
        const float u = y0 - y1;
        const float v = c1 + u;
        const float a3 = v + u + 0.5f * (y2 - y0);
        const float b = v + a3;
        const float value = ((a3 * f - b) * f + c1) * f + y0;
        return value * a;
    }

    DelayMemory<kMemorySize> memory;
    // False while every sample of the memory is zero for sure; set by every writer (tick, EchoLinePair).
    bool memoryWritten = false;
    int writeIndex = 0;
    float delayTarget = 4.0f;
    double sampleRate = 44100.0;
    int sampleRateInt = 44100;
    // The shifter delays what it writes back by about 0.196 s; the read moves forward to make up.
    double compensation = 0.0;
    bool pitchOn = false;
    float depth = 0.0f;
    float crossFeed = 0.0f;
    // From a quarter of cross-feed on, the phase switch flips only the cross-fed part.
    bool phaseFlipsOwnFeedback = true;
    // Feedback gain per unit of feed: 0.5 depth² + 0.98, +0.5 with pitch on, -0.25 cross-feed.
    float loopFactor = 0.98f;
    double smoothedDelay = 0.0;
    double modulationPhase = 0.0;
    float oneMinusH = 1.0f;
    float h = 0.0f;
    float lastGain = 1.0f;
    bool restart = false;
    bool modulated = false;
    double bendDepth = 0.0;
    int divisions = 1;
    double inverseDivisions = 1.0;
    OnsetDetector onset;
};
