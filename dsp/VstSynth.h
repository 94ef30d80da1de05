#pragma once

#include "Biquad.h"
#include "Calvane.h"
#include "DspEngine.h"
#include "EchoParameters.h"
#include "MeteringData.h"
#include "RandomSource.h"
#include "Smoother.h"

#include <array>
#include <atomic>
#include <cstdint>

// The echo engine: parameter copy and mapping, the block loop (input conditioning, echo core, wet filter,
// dry mix, output DC blocker, meters) and MIDI reaction.
//
// Parameter hand-over. setParameter may run on the audio thread (automation, a MIDI program change inside
// a block) or on the UI/main thread. It only clamps and stores the normalised value (a relaxed atomic
// float, i.e. a plain aligned store) and marks the index in a pending mask. The audio thread applies
// marked values at the start of every segment of a block: coefficient sets (filters, shifters,
// compressor curve, drift) are therefore computed and used by the same thread, never seen half-written.
// Segments end where a MIDI event is due, so a change made on the audio thread (a program change) is
// heard from its own sample on; a change from another thread lands at the next segment, at most
// Calvane::kMaxSegment samples later, as if it had arrived a moment later. While processing is stopped
// the pending mask simply waits for the first sample.
//
// Block loop. Each segment runs in stages over the segment's samples: input conditioning, the echo core
// (both lines side by side where it can), wet filter, dry mix, meters and output DC blocker. Every unit
// still sees its samples one by one in order, so the result is what a sample-by-sample loop gives; the
// stages only keep each unit's state in registers and let the processor overlap samples. A stage whose
// chain per sample is long runs as several loops; recursions that feed each other run in one loop,
// skewed by a sample (the input DC blocker runs inside the core's first loop, beside the onset
// detectors); where the processor has AVX2, some loops take four samples a step (WideLanes.h).
//
// All memory, both 2 MiB delay lines included, is part of the object; it is several MiB large, so its
// owner keeps it on the heap.
//
// Sections: engine interface · parameters · block loop · state.
class VstSynth : public DspEngine {
public:
    static constexpr int kParameterCount = EchoParameters::kCount;
    // Rates a host may send outside this range are brought into it (see handleSampleRateChanged).
    static constexpr double kMinimumSampleRate = 22050.0;
    static constexpr double kMaximumSampleRate = 768000.0;

    explicit VstSynth(MeteringData& meter);

    // [main-thread]
    void defineParameters(Parameters& parameters) override;
    void initProcess() override;
    void resume() override;
    void suspend() override;
    void handleNewProgram() override {}
    void handleSampleRateChanged() override;
    // [any-thread]
    void setParameter(int index, float value) override;
    float DmVal(long index) override;
    void getParameterLabel(int index, char* text, unsigned long maxLen) override;
    void getParameterDisplay(int index, char* text, unsigned long maxLen) override;
    // [audio-thread]
    void DoProcess(float** inputs, float** outputs, int frames) override;
    void onStartRenderingNextBlock() override {}
    void EventsTickSynth(char status, char data1, char data2) override;
    void setNote(int note, int velocity, bool on) override;
    // Each line that is on repeats every delay time, its loop gain smaller each round; cross-feed
    // couples the two lines. Until it is 120 dB down (below anything the make-up gains can raise to
    // audibility), plus the first repeat's wait.
    double tailSeconds() const override;

    // [any-thread] delay of a line (0 or 1) in samples for a tempo and sample rate, as the block loop computes it
    // from the engine's values.
    double delayTargetSamples(int line, double tempoBpm, double sampleRateHz) const;

    const Calvane& getCore() const { return core; }
    float getExpression() const { return expression; }
    bool wasNoteSeen() const { return noteSeen; }

private:
    float value(int index) const {
        return values[static_cast<std::size_t>(index)].load(std::memory_order_relaxed);
    }
    void store(int index, float v) {
        values[static_cast<std::size_t>(index)].store(v, std::memory_order_relaxed);
    }
    void markPending(std::uint64_t bits) { pending.fetch_or(bits, std::memory_order_release); }
    void applyPending();
    void applyParameter(int index);
    void regridTimes();
    void setSmootherCoefficients();
    // [audio-thread] the first sample after `from` at which a MIDI event is due (frames if none).
    int nextEventSample(int from, int frames) const;
    void processSegment(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n);
    // The segment's stages before the echo core: the mono input up to its DC blocker (which runs in the
    // core's first loop), then the lines' input shares.
    void conditionInput(const float* inLeft, const float* inRight, int n);
    void smoothShares(int n);

    MeteringData& meter;
    std::array<std::atomic<float>, kParameterCount> values;
    // The times as last sent, before any snapping to the synced grid.
    std::array<std::atomic<float>, 2> sentTimes;
    std::atomic<std::uint64_t> pending{0};

    Smoother shareSmoother1;
    Smoother shareSmoother2;
    Smoother inputGainSmoother;
    float inputGainTarget = 0.0f;
    float inputDcState = 0.0f;
    // The input and output DC blockers' one-pole coefficient, 2π × 25 Hz / R: their corner is about 25 Hz.
    float dcBlockerCoefficient = 157.07974f / 44100.0f;
    float outputDcLeft = 0.0f;
    float outputDcRight = 0.0f;
    Biquad outputLowPassLeft;
    Biquad outputLowPassRight;
    RandomSource dither;
    // Tempo used for synced times: the host's latest tempo when it is a usable number (finite, above 0).
    double runningTempo = 120.0;
    Calvane core;

    // Per-segment scratch, in stage order: the usable input pairs (left, right) and their sums, the
    // dither's draws, the input gains, the mono input with its gain and dither (before the DC blocker),
    // the lines' input shares (pairs), the raw line outputs (pairs) and the wet pairs. The loops
    // move them four floats at a time: aligned to 16 bytes, no such access splits across cache lines,
    // whatever the size of the members above.
    static constexpr int kSegment = Calvane::kMaxSegment;
    alignas(16) float inputPairs[2 * kSegment] = {};
    alignas(16) float inputSums[kSegment] = {};
    alignas(16) std::int32_t ditherDraws[kSegment] = {};
    alignas(16) float gains[kSegment] = {};
    alignas(16) float gainedInput[kSegment] = {};
    alignas(16) float sharePairs[2 * kSegment] = {};
    alignas(16) float linePairs[2 * kSegment] = {};
    alignas(16) float wetPairs[2 * kSegment] = {};
};
