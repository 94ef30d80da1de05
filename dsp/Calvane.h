#pragma once

#include "DriftGenerator.h"
#include "EchoLine.h"
#include "MultiButterworth.h"
#include "PitchShifter.h"
#include "Smoother.h"
#include "TapeCompressor.h"

// The two-line echo: both lines with their feedback filters and pitch shifters, the shared drift, the
// tape compressor and the output levels and pans. Setters take plain engine quantities and run on the
// thread that drives the engine's processing (see VstSynth); `step` runs on the audio thread.
//
// Sections: set-up · settings · per-sample step · state.
class Calvane {
public:
    struct Wet {
        float left;
        float right;
    };

    Calvane();
    Calvane(const Calvane&) = delete;
    Calvane& operator=(const Calvane&) = delete;

    void setSampleRate(double rateHz);
    void clearMemories();
    void initRuntime() { tape.initRuntime(); }

    // Grain rates of the two pitch shifters in Hz.
    void setRates(float grainRate1Hz, float grainRate2Hz, double sampleRateHz);
    void setDepth1(float depth, float divisions);
    void setDepth2(float depth, float divisions);
    void setPitch1(float norm, double rateHz);
    void setPitch2(float norm, double rateHz);
    float getPitch1() const { return semitones1; }
    float getPitch2() const { return semitones2; }
    void setLevels(float level1, float level2);
    void setPans(float pan1, float pan2);
    void setCrossFeed(float amount) {
        crossFeed = amount;
        line1.setCrossFeed(amount);
        line2.setCrossFeed(amount);
    }
    void setTimeMod1(float norm, double rateHz);
    void setTimeMod2(float norm, double rateHz);
    void setTapeComp(float norm);
    void setDrift(float norm);
    // Feedback low-pass and high-pass cut-offs of one line (line 0 or 1), in Hz.
    void setLineFilters(int line, float lowPassHz, float highPassHz);
    void setLineOn(int line, bool on);
    bool isLineOn(int line) const { return line == 0 ? lineOn1 : lineOn2; }
    bool isOnsetShared() const { return onsetShared; }

    // [audio-thread] written by the block loop at the start of each block; also where two lines whose
    // onset detectors have come to the same state start sharing one.
    void setDelayTargets(double samples1, double samples2) {
        if (!onsetShared && lineOn1 && lineOn2)
            onsetShared = line1.getOnsetDetector().sameAs(line2.getOnsetDetector());
        delayTarget1 = samples1;
        delayTarget2 = samples2;
        line1.setDelayTarget(static_cast<float>(samples1));
        line2.setDelayTarget(static_cast<float>(samples2));
    }
    void setTriplets(bool line1, bool line2) {
        triplets1 = line1;
        triplets2 = line2;
    }
    // [audio-thread] written by the block loop before every step.
    void setLineControls(float feedValue1, float feedValue2, float sign1, float sign2, float share1,
                         float share2) {
        feed1 = feedValue1;
        feed2 = feedValue2;
        phaseSign1 = sign1;
        phaseSign2 = sign2;
        inputShare1 = share1;
        inputShare2 = share2;
    }

    // [audio-thread] one sample of the conditioned mono input e, line by line.
    CALVANE_INLINE Wet step(float e) {
        double offset = 0.0;
        if (driftOn) offset = static_cast<double>(drift.tick()) * driftDepth * sampleRate;
        driftOffset = offset;
        stepLines(e, offset);
        meter1 = lineOutput1;
        meter2 = lineOutput2;
        return mix(lineOutput1, lineOutput2);
    }

    // [audio-thread] n samples (1 to kMaxSegment) of the conditioned mono input e, with the lines' input
    // shares per sample in pairs (share 1, share 2) and feed and phase as last set. Writes the raw line
    // outputs (pairs, what the meters show) and the wet pairs (left, right). The same bits as n calls of
    // step with the shares set before each; while both lines run, they run side by side.
    void process(const float* e, const float* shares, float* lineOutputs, float* wet, int n);
    static constexpr int kMaxSegment = 256;

    float getMeter1() const { return meter1; }
    float getMeter2() const { return meter2; }
    const EchoLine& getLine(int line) const { return line == 0 ? line1 : line2; }
    const MultiButterworth& getLowPass(int line) const { return line == 0 ? lowPass1 : lowPass2; }
    const MultiButterworth& getHighPass(int line) const { return line == 0 ? highPass1 : highPass2; }
    const PitchShifter& getShifter(int line) const { return line == 0 ? shifter1 : shifter2; }
    const TapeCompressor& getTapeCompressor() const { return tape; }
    const DriftGenerator& getDriftGenerator() const { return drift; }
    bool isTapeOn() const { return tapeOn; }
    bool isPitchOn(int line) const { return line == 0 ? pitchOn1 : pitchOn2; }
    float getBendDepth(int line) const { return line == 0 ? bendDepth1 : bendDepth2; }
    double getDriftDepth() const { return driftDepth; }
    // Samples by which the drift lengthened both delays in the last step.
    double getDriftOffset() const { return driftOffset; }
    double getSampleRate() const { return sampleRate; }
    bool getTriplets(int line) const { return line == 0 ? triplets1 : triplets2; }

private:
    // Both lines one sample, line 1 first (the drift offset already drawn).
    CALVANE_INLINE void stepLines(float e, double offset) {
        currentInput = e;
        if (lineOn1 && lineOn2 && onsetShared) {
            // Both detectors would compute the same: one runs for both.
            const bool onset = line1.getOnsetDetector().process(e, line1.getSampleRateInt());
            lineOutput1 = line1.tickAfterOnset(onset, e, lineOutput2, offset, feed1, phaseSign1, inputShare1,
                                               lowPass1, highPass1, shifter1);
            lineOutput2 = line2.tickAfterOnset(onset, e, lineOutput1, offset, feed2, phaseSign2, inputShare2,
                                               lowPass2, highPass2, shifter2);
        } else {
            if (onsetShared) {
                // Line 2's detector has been line 1's until now; it goes on with its own copy.
                line2.getOnsetDetector() = line1.getOnsetDetector();
                onsetShared = false;
            }
            // Line 1 hears line 2's output of the previous sample, line 2 hears line 1's of this one.
            lineOutput1 = lineOn1 ? line1.tick(e, lineOutput2, offset, feed1, phaseSign1, inputShare1,
                                               lowPass1, highPass1, shifter1)
                                  : 0.0f;
            lineOutput2 = lineOn2 ? line2.tick(e, lineOutput1, offset, feed2, phaseSign2, inputShare2,
                                               lowPass2, highPass2, shifter2)
                                  : 0.0f;
        }
    }

    // Tape stage, levels and pans of one sample of the line outputs.
    CALVANE_INLINE Wet mix(float a, float b) {
        if (tapeOn) tape.process(a, b);
        a = levelSmoother1.tick(levelTarget1) * a;
        b = levelSmoother2.tick(levelTarget2) * b;
        return {(1.0f - pan1) * a + (1.0f - pan2) * b, pan1 * a + pan2 * b};
    }

    void processLinesSideBySide(const float* e, const float* shares, float* lineOutputs, int n);
    void mixLines(const float* lineOutputs, float* wet, int n);

    EchoLine line1;
    EchoLine line2;
    MultiButterworth lowPass1;
    MultiButterworth highPass1;
    MultiButterworth lowPass2;
    MultiButterworth highPass2;
    PitchShifter shifter1;
    PitchShifter shifter2;
    DriftGenerator drift;
    TapeCompressor tape;
    Smoother levelSmoother1;
    Smoother levelSmoother2;

    float semitones1 = 0.0f;
    float semitones2 = 0.0f;
    bool pitchOn1 = false;
    bool pitchOn2 = false;
    bool lineOn1 = false;
    bool lineOn2 = false;
    double delayTarget1 = 4.0;
    double delayTarget2 = 4.0;
    float feed1 = 0.0f;
    float feed2 = 0.0f;
    float phaseSign1 = 0.0f;
    float phaseSign2 = 0.0f;
    float depth1 = 0.0f;
    float depth2 = 0.0f;
    float inputShare1 = 0.0f;
    float inputShare2 = 0.0f;
    double driftOffset = 0.0; // samples
    double driftDepth = 0.0;  // seconds
    bool driftOn = false;
    float bendDepth1 = 0.0f; // samples
    float bendDepth2 = 0.0f;
    float crossFeed = 0.0f;
    bool tapeOn = false;
    double sampleRate = 44100.0;
    int sampleRateInt = 44100;
    float currentInput = 0.0f;
    float lineOutput1 = 0.0f;
    float lineOutput2 = 0.0f;
    float meter1 = 0.0f;
    float meter2 = 0.0f;
    float levelTarget1 = 0.0f;
    float levelTarget2 = 0.0f;
    float pan1 = 0.5f;
    float pan2 = 0.5f;
    bool triplets1 = false;
    bool triplets2 = false;
    // While set, line 2's onset detector is line 1's: both lines ran every sample since their detectors
    // were last found equal (checked at block starts). Cleared, line 2 taking a copy, at the first sample
    // one of the lines does not run.
    bool onsetShared = true;

    // Per-segment scratch of `process`: the drift offsets (samples), the shared detector's onsets and the
    // lines' filtered feedback (pairs).
    double driftOffsets[kMaxSegment] = {};
    bool onsets[kMaxSegment] = {};
    float filtered[2 * kMaxSegment] = {};
};
