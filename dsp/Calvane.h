#pragma once

#include "DriftGenerator.h"
#include "EchoLine.h"
#include "EchoLinePair.h"
#include "MultiButterworth.h"
#include "PitchShifter.h"
#include "PitchShifterPair.h"
#include "Smoother.h"
#include "TapeCompressor.h"

#include <array>
#include <cstdint>

// The two-line echo: both lines with their feedback filters and pitch shifters, the shared drift, the
// tape compressor and the output levels and pans. Setters take plain engine quantities and run on the
// thread that drives the engine's processing (see VstSynth); `process` and `step` run on the audio
// thread. The block loop calls `process`, which runs the two lines side by side (EchoLinePair); `step`
// is the plain per-sample form, kept as the reference the block form is tested against bit for bit.
//
// Sections: set-up · settings · per-sample step and block form · state.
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
    float getPitch1() const { return semitones[0]; }
    float getPitch2() const { return semitones[1]; }
    void setLevels(float level1, float level2);
    void setPans(float pan1, float pan2);
    void setCrossFeed(float amount) {
        crossFeed = amount;
        for (EchoLine& line : lines)
            line.setCrossFeed(amount);
    }
    void setTimeMod1(float norm, double rateHz);
    void setTimeMod2(float norm, double rateHz);
    void setTapeComp(float norm);
    void setDrift(float norm);
    // Feedback low-pass and high-pass cut-offs of one line (line 0 or 1), in Hz.
    void setLineFilters(int line, float lowPassHz, float highPassHz);
    void setLineOn(int line, bool on);
    bool isLineOn(int line) const { return lineOn[at(line)]; }
    bool isOnsetShared() const { return onsetShared; }

    // [audio-thread] written by the block loop at the start of each block; also where two lines whose
    // onset detectors have come to the same state start sharing one.
    void setDelayTargets(double samples1, double samples2) {
        if (!onsetShared && lineOn[0] && lineOn[1])
            onsetShared = lines[0].getOnsetDetector().sameAs(lines[1].getOnsetDetector());
        delayTargets = {samples1, samples2};
        lines[0].setDelayTarget(static_cast<float>(samples1));
        lines[1].setDelayTarget(static_cast<float>(samples2));
    }
    void setTriplets(bool line1, bool line2) { triplets = {line1, line2}; }
    // [audio-thread] written by the block loop before every step.
    void setLineControls(float feedValue1, float feedValue2, float sign1, float sign2, float share1,
                         float share2) {
        feeds = {feedValue1, feedValue2};
        phaseSigns = {sign1, sign2};
        inputShares = {share1, share2};
    }

    // [audio-thread] one sample of the conditioned mono input e, line by line (the reference form).
    CALVANE_INLINE Wet step(float e) {
        double offset = 0.0;
        if (driftOn) offset = static_cast<double>(drift.tick()) * driftDepth * sampleRate;
        driftOffset = offset;
        stepLines(e, offset);
        meters = outputs;
        return mix(outputs[0], outputs[1]);
    }

    // [audio-thread] n samples (1 to kMaxSegment) of the conditioned mono input e, with the lines' input
    // shares per sample in pairs (share 1, share 2) and feed and phase as last set. Writes the raw line
    // outputs (pairs, what the meters show) and the wet pairs (left, right). The same bits as n calls of
    // step with the shares set before each (step is the per-sample reference of this block form); the
    // two lines run side by side, one per lane.
    void process(const float* e, const float* shares, float* lineOutputs, float* wet, int n) {
        processWith([e](int i) CALVANE_INLINE_LAMBDA { return e[i]; }, shares, lineOutputs, wet, n);
    }
    // The same with the echo input made inside the core's first loop, where the caller's recursion (its
    // DC blocker) overlaps the onset detectors' instead of running before them: input(i) returns sample
    // i of e, called once per sample, in order.
    template <class Input>
    void processWith(Input&& input, const float* shares, float* lineOutputs, float* wet, int n);
    static constexpr int kMaxSegment = 256;
    // A delay-time bend's depth in samples for the normalised "env time" value of parameter index.
    static float bendDepthSamples(int index, float norm, double sampleRateHz);
    // Anything closer to 0 than a thousandth of a semitone is no shift: the shifter is bypassed.
    static bool shifts(float semitones) { return semitones <= -0.001f || semitones >= 0.001f; }
    // The drift's largest excursion of the delay time, in seconds (its strongest mode).
    static constexpr double kLongestDriftSeconds = 0.0045;

    float getMeter1() const { return meters[0]; }
    float getMeter2() const { return meters[1]; }
    const EchoLine& getLine(int line) const { return lines[at(line)]; }
    const MultiButterworth& getLowPass(int line) const { return lowPasses[at(line)]; }
    const MultiButterworth& getHighPass(int line) const { return highPasses[at(line)]; }
    const PitchShifter& getShifter(int line) const { return shifters[at(line)]; }
    const TapeCompressor& getTapeCompressor() const { return tape; }
    const DriftGenerator& getDriftGenerator() const { return drift; }
    bool isTapeOn() const { return tapeOn; }
    bool isPitchOn(int line) const { return pitchOn[at(line)]; }
    float getBendDepth(int line) const { return bendDepths[at(line)]; }
    double getDriftDepth() const { return driftDepth; }
    // Samples by which the drift lengthened both delays in the last step.
    double getDriftOffset() const { return driftOffset; }
    double getSampleRate() const { return sampleRate; }
    bool getTriplets(int line) const { return triplets[at(line)]; }

private:
    // Line 0 is line 1; anything else is line 2, as the two-way accessors have always read it.
    static std::size_t at(int line) { return line == 0 ? 0 : 1; }

    void setDepth(int line, float depth, float divisions);
    void setPitch(int line, float norm, double rateHz);
    void setTimeMod(int line, float norm, double rateHz);

    // Both lines one sample, line 1 first (the drift offset already drawn).
    CALVANE_INLINE void stepLines(float e, double offset) {
        currentInput = e;
        if (lineOn[0] && lineOn[1] && onsetShared) {
            // Both detectors would compute the same: one runs for both.
            const bool onset = lines[0].getOnsetDetector().process(e, lines[0].getSampleRateInt());
            for (std::size_t l = 0; l < 2; ++l)
                outputs[l] =
                    lines[l].tickAfterOnset(onset, e, outputs[1 - l], offset, feeds[l], phaseSigns[l],
                                            inputShares[l], lowPasses[l], highPasses[l], shifters[l]);
        } else {
            if (onsetShared) {
                // Line 2's detector has been line 1's until now; it goes on with its own copy.
                lines[1].getOnsetDetector() = lines[0].getOnsetDetector();
                onsetShared = false;
            }
            // Line 1 hears line 2's output of the previous sample, line 2 hears line 1's of this one.
            for (std::size_t l = 0; l < 2; ++l)
                outputs[l] = lineOn[l]
                                 ? lines[l].tick(e, outputs[1 - l], offset, feeds[l], phaseSigns[l],
                                                 inputShares[l], lowPasses[l], highPasses[l], shifters[l])
                                 : 0.0f;
        }
    }

    // Tape stage, levels and pans of one sample of the line outputs.
    CALVANE_INLINE Wet mix(float a, float b) {
        if (tapeOn) tape.process(a, b);
        a = levelSmoothers[0].tick(levelTargets[0]) * a;
        b = levelSmoothers[1].tick(levelTargets[1]) * b;
        return {(1.0f - pans[0]) * a + (1.0f - pans[1]) * b, pans[0] * a + pans[1] * b};
    }

    // The parts of process: the drift for the segment; the echo input and the detectors' levels (one
    // loop); the onsets, the lines and the mix.
    void beginSegment(int n);
    template <class Input>
    void takeInput(Input& input, int n);
    void endSegment(const float* shares, float* lineOutputs, float* wet, int n);
    // The detectors that run this segment: line 1's (for both lines while shared) if line 1 runs, line
    // 2's if it runs on its own.
    bool firstDetectorRuns() const { return lineOn[0]; }
    bool secondDetectorRuns() const { return lineOn[1] && !onsetShared; }
    void processLinesSideBySide(const float* e, const float* shares, float* lineOutputs, int n);
    void mixLines(const float* lineOutputs, float* wet, int n);

    // Per line: index 0 is line 1, index 1 line 2.
    std::array<EchoLine, 2> lines;
    std::array<MultiButterworth, 2> lowPasses;
    std::array<MultiButterworth, 2> highPasses;
    std::array<PitchShifter, 2> shifters;
    std::array<Smoother, 2> levelSmoothers;
    DriftGenerator drift;
    TapeCompressor tape;

    std::array<float, 2> semitones{};
    std::array<bool, 2> pitchOn{};
    std::array<bool, 2> lineOn{};
    std::array<double, 2> delayTargets{4.0, 4.0};
    std::array<float, 2> feeds{};
    std::array<float, 2> phaseSigns{};
    std::array<float, 2> depths{};
    std::array<float, 2> inputShares{};
    std::array<float, 2> bendDepths{}; // samples
    std::array<float, 2> outputs{};
    std::array<float, 2> meters{};
    std::array<float, 2> levelTargets{};
    std::array<float, 2> pans{0.5f, 0.5f};
    std::array<bool, 2> triplets{};
    double driftOffset = 0.0; // samples
    double driftDepth = 0.0;  // seconds
    bool driftOn = false;
    float crossFeed = 0.0f;
    bool tapeOn = false;
    double sampleRate = 44100.0;
    int sampleRateInt = 44100;
    float currentInput = 0.0f;
    // While set, line 2's onset detector is line 1's: both lines ran every sample since their detectors
    // were last found equal (checked at block starts). Cleared, line 2 taking a copy, at the first sample
    // one of the lines does not run.
    bool onsetShared = true;

    // Per-segment scratch of `process`, in stage order: the drift offsets (samples); the echo input and
    // the levels of the detectors that run (OnsetDetector::mark's layout); the lines' onsets (bit 0 line
    // 1, bit 1 line 2; line 1's detector marks both while shared); the reads' steps (glide and cosines)
    // and the AVX2 reads' positions (first neighbour and fraction, pairs); the pitch shifters' steering;
    // the lines' filtered feedback (pairs) and its saturation's steps (four doubles a sample: the exp's
    // reduction, then e^-2x).
    double driftOffsets[kMaxSegment] = {};
    float echoInput[kMaxSegment] = {};
    alignas(16) float levels[2][kMaxSegment + 4] = {};
    std::uint8_t onsets[kMaxSegment] = {};
    EchoLinePair::ReadStep readSteps[kMaxSegment] = {};
    std::int32_t readStarts[2 * kMaxSegment] = {};
    float readFractions[2 * kMaxSegment] = {};
    PitchShifterPair::Steering shifterSteering[kMaxSegment] = {};
    float filtered[2 * kMaxSegment] = {};
    alignas(32) double saturationSteps[4 * kMaxSegment] = {};
};

template <class Input>
void Calvane::processWith(Input&& input, const float* shares, float* lineOutputs, float* wet, int n) {
    if (n <= 0) return;
    beginSegment(n);
    takeInput(input, n);
    endSegment(shares, lineOutputs, wet, n);
}

template <class Input>
CALVANE_INLINE void Calvane::takeInput(Input& input, int n) {
    // The echo input and the detectors' envelopes and low-passes are three recursions in a row, each
    // feeding the next: skewed by a sample each (the input of sample i, the envelope of i - 1, the
    // low-pass of i - 2 in one step), the three of a step depend on nothing of each other. The
    // detectors hear nothing but the echo input; they run on local copies, kept in registers.
    auto run = [&](auto&... detector) CALVANE_INLINE_LAMBDA {
        if (n < 3) {
            for (int i = 0; i < n; ++i) {
                echoInput[i] = input(i);
                ((detector.levels[i] = detector.local.level(echoInput[i])), ...);
            }
            return;
        }
        float e1 = input(0);
        echoInput[0] = e1;
        float envelopes[sizeof...(detector) + 1] = {};
        int d = 0;
        ((envelopes[d++] = detector.local.envelope(e1)), ...);
        e1 = input(1);
        echoInput[1] = e1;
        for (int i = 2; i < n; ++i) {
            const float e = input(i);
            echoInput[i] = e;
            d = 0;
            ((detector.levels[i - 2] = detector.local.lowPassed(envelopes[d]),
              envelopes[d] = detector.local.envelope(e1), ++d),
             ...);
            e1 = e;
        }
        d = 0;
        ((detector.levels[n - 2] = detector.local.lowPassed(envelopes[d]),
          detector.levels[n - 1] = detector.local.level(e1), ++d),
         ...);
    };
    struct Detector {
        OnsetDetector local;
        float* levels;
    };
    OnsetDetector& first = lines[0].getOnsetDetector();
    OnsetDetector& second = lines[1].getOnsetDetector();
    if (firstDetectorRuns()) first.prepare(lines[0].getSampleRateInt());
    if (secondDetectorRuns()) second.prepare(lines[1].getSampleRateInt());
    if (firstDetectorRuns() && secondDetectorRuns()) {
        Detector a{first, levels[0] + 1};
        Detector b{second, levels[1] + 1};
        run(a, b);
        first = a.local;
        second = b.local;
    } else if (firstDetectorRuns() || secondDetectorRuns()) {
        OnsetDetector& only = firstDetectorRuns() ? first : second;
        Detector a{only, levels[firstDetectorRuns() ? 0 : 1] + 1};
        run(a);
        only = a.local;
    } else {
        for (int i = 0; i < n; ++i)
            echoInput[i] = input(i);
    }
}
