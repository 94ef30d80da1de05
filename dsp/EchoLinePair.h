#pragma once

#include "ButterworthPair.h"
#include "EchoLine.h"
#include "Inline.h"
#include "Lanes.h"
#include "PreciseMath.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <xmmintrin.h>

// Both echo lines, one per lane, for every segment of a block in which at least one of them runs. The
// pair is built at the start of a segment (settings and hot state copied into lanes), ticked once per
// sample and stored at its end; each lane computes what EchoLine::tickAfterOnset computes, operation for
// operation, so the lines' state and output are the same bits either way. A line that is off still has
// its lane computed, but its output is +0, its memory is not written and its state is not stored: it
// stays as it was, as a line that is not ticked does.
//
// Why the lines can run side by side: within a sample a line reads its memory before it writes, and the
// only thing one line takes from the other is the cross-fed output, which enters after the read: line 1
// hears line 2's output of the previous sample, line 2 hears line 1's of this one (both known once the
// two reads are done). And when every read of a segment lies farther behind the write head than the
// segment is long (readsClearOfWrites), all of the segment's reads may even run before its writes.
//
// Sections: set-up and store · per-sample tick and its halves (read, feedBack), two reads at rest ·
// saturation · glide, cycle and phase helpers · state.
class EchoLinePair {
public:
    // The lines with their feedback filters (index 0 is line 1) and which of them run; feed and phase
    // sign (±1) per line as the block loop reads them for this segment; previousOutput2 is line 2's
    // output of the sample before the segment; steadyTarget: no drift moves the delay targets during the
    // segment.
    EchoLinePair(std::array<EchoLine, 2>& lines, std::array<MultiButterworth, 2>& lowPasses,
                 std::array<MultiButterworth, 2>& highPasses, const std::array<bool, 2>& on,
                 const std::array<float, 2>& feeds, const std::array<float, 2>& phaseSigns,
                 float previousOutput2, bool steadyTarget)
        : lines(lines), on(on), lowPass(lowPasses), highPass(highPasses) {
        using namespace lanes;
        onMask = Int4{on[0] ? -1 : 0, on[1] ? -1 : 0, 0, 0};
        onMaskTwice = Int4{onMask[0], onMask[1], onMask[0], onMask[1]};
        const EchoLine& a = lines[0];
        const EchoLine& b = lines[1];
        targetBase = pair(static_cast<double>(a.delayTarget), static_cast<double>(b.delayTarget));
        compensation = pair(a.compensation, b.compensation);
        inverseDivisions = pair(a.inverseDivisions, b.inverseDivisions);
        bendDepth = pair(a.bendDepth, b.bendDepth);
        oneMinusH = pair(a.oneMinusH, b.oneMinusH);
        h = pair(a.h, b.h);
        // A line that is off needs no cosine: its lane's result is dropped.
        laneModulated = {a.modulated && on[0], b.modulated && on[1]};
        modulated = laneModulated[0] || laneModulated[1];
        feedbackScale =
            pair(ownFeedbackScale(a, feeds[0], phaseSigns[0]), ownFeedbackScale(b, feeds[1], phaseSigns[1]));
        phaseSign = pair(phaseSigns[0], phaseSigns[1]);
        crossFeed = pair(a.crossFeed, b.crossFeed);
        smoothedDelay = pair(a.smoothedDelay, b.smoothedDelay);
        modulationPhase = pair(a.modulationPhase, b.modulationPhase);
        // Without modulation every read's gain is exactly 1.
        lastGain = modulated ? pair(a.lastGain, b.lastGain) : pair(1.0f, 1.0f);
        writeIndex = Int4{a.writeIndex, b.writeIndex, 0, 0};
        readIndex = writeIndex;
        previous = pair(0.0f, previousOutput2);

        // The glide has come to rest when a step towards a steady target leaves the smoothed delays'
        // bits unchanged: every later step computes the same, so delays and cycles hold for the segment.
        if (steadyTarget) {
            const Double2 ds = glide(targetBase + 0.0 - compensation);
            resting = true;
            for (int lane = 0; lane < 2; ++lane)
                if (on[static_cast<std::size_t>(lane)] &&
                    std::bit_cast<std::uint64_t>(ds[lane]) !=
                        std::bit_cast<std::uint64_t>(smoothedDelay[lane]))
                    resting = false;
            restingCycle = cycleOf(smoothedDelay);
        }
        // At rest and unmodulated, a read's value depends on nothing of the read before it but the write
        // index (the modulation phase only counts on).
        readsAtRestUnmodulated = resting && !modulated;
    }
    EchoLinePair(const EchoLinePair&) = delete;
    EchoLinePair& operator=(const EchoLinePair&) = delete;

    // True when the segment runs with the glide at rest (tick<true>).
    bool isResting() const { return resting; }

    // Writes the hot state back; the lines' restart flags are consumed by every read, so they stay clear.
    void store() const {
        for (int lane = 0; lane < 2; ++lane) {
            if (!on[static_cast<std::size_t>(lane)]) continue;
            EchoLine& line = lines[static_cast<std::size_t>(lane)];
            line.smoothedDelay = smoothedDelay[lane];
            line.modulationPhase = modulationPhase[lane];
            line.lastGain = lastGain[lane];
            line.writeIndex = writeIndex[lane];
            line.memoryWritten = true;
            line.restart = false;
        }
        lowPass.store(on);
        highPass.store(on);
    }

    // [audio-thread] one sample of both lines: e the echo input, shares the lines' input shares (lanes 0
    // and 1), onsets the lines' onset results (bit 0 line 1, bit 1 line 2), shift the pitch stage
    // (identity for unshifted lines). Returns the line outputs in lanes 0 and 1.
    template <bool kResting, class Shift>
    CALVANE_INLINE lanes::Float4 tick(float e, lanes::Float4 shares, std::uint8_t onsets, double driftOffset,
                                      Shift&& shift) {
        const lanes::Float4 y = read<kResting>(driftOffset, onsets);
        feedBack(y, e, shares, shift);
        return y;
    }

    // True when no read of the next n samples can reach a memory slot that those samples write: every
    // read then sees the same whether the writes come between the reads or after all of them, so a
    // segment may run all its reads (read) first and all its feedback (feedBack) after, each loop with
    // fewer live values. maxDriftOffset bounds the segment's drift offsets (samples).
    bool readsClearOfWrites(int n, double maxDriftOffset) const {
        for (int lane = 0; lane < 2; ++lane) {
            if (!on[static_cast<std::size_t>(lane)]) continue; // neither reads nor writes count
            // the bend moves reads by ±reach
            const double reach = laneModulated[static_cast<std::size_t>(lane)] ? bendDepth[lane] : 0.0;
            // The glide stays between where it is and its (drifting) targets.
            const double targetLow =
                std::max(EchoLine::kShortestDelay, targetBase[lane] + 0.0 - compensation[lane]);
            const double targetHigh =
                std::max(EchoLine::kShortestDelay, targetBase[lane] + maxDriftOffset - compensation[lane]);
            const double nearest =
                std::max(EchoLine::kShortestDelay, std::min(smoothedDelay[lane], targetLow));
            const double farthest =
                std::min(EchoLine::kLongestDelay, std::max(smoothedDelay[lane], targetHigh));
            // Four samples of margin cover the interpolator's neighbours and the float rounding of the
            // read position. Reads stay behind the segment's writes, do not reach around the ring to
            // them, and the read position never passes the ring's end (where it would be set to 0).
            if (!(nearest - reach > n + 4.0)) return false;
            if (!(farthest + reach + 4.0 < EchoLine::kMemorySize)) return false;
            if (!(writeIndex[lane] + n + reach - nearest < EchoLine::kMemorySize)) return false;
        }
        return true;
    }

    // The feedback half of tick, for the line outputs y of the same sample: what the lines write back.
    template <class Shift>
    CALVANE_INLINE void feedBack(lanes::Float4 y, float e, lanes::Float4 shares, Shift&& shift) {
        write(filter(y, e, shares, shift), y);
    }

    // feedBack in two steps: the filtered feedback (the recursive part), then its saturation, cross-feed
    // and write (nothing recursive: with reads clear of writes, a segment may run all of its filter
    // steps first).
    template <class Shift>
    CALVANE_INLINE lanes::Float4 filter(lanes::Float4 y, float e, lanes::Float4 shares, Shift&& shift) {
        return filterShifted(shift(feedbackInput(y, e, shares)));
    }
    // filter in two steps: what enters the feedback path (before the pitch stage), then the feedback
    // filters (after it), the only recursive part.
    CALVANE_INLINE lanes::Float4 feedbackInput(lanes::Float4 y, float e, lanes::Float4 shares) const {
        return feedbackScale * y + shares * e;
    }
    // feedbackInput for two samples (the pairs of two samples in a row; e the two echo inputs).
    CALVANE_INLINE lanes::Float4 feedbackInputTwo(lanes::Float4 y, const float* e,
                                                  lanes::Float4 shares) const {
        using namespace lanes;
        const Float4 inputs{e[0], e[0], e[1], e[1]};
        return join(feedbackScale, feedbackScale) * y + shares * inputs;
    }
    // filterShifted for n pairs in place; the high-pass runs a sample behind the low-pass, so that the two
    // recursions of a step depend on nothing of each other.
    CALVANE_INLINE void filterShiftedPairs(float* pairs, int n) {
        using namespace lanes;
        if (n <= 0) return;
        Float4 low = lowPass.process(loadPair(pairs));
        for (int i = 1; i < n; ++i) {
            const Float4 next = lowPass.process(loadPair(pairs + 2 * i));
            storePair(pairs + 2 * (i - 1), highPass.process(low));
            low = next;
        }
        storePair(pairs + 2 * (n - 1), highPass.process(low));
    }
    CALVANE_INLINE lanes::Float4 filterShifted(lanes::Float4 w) {
        return highPass.process(lowPass.process(w));
    }
    CALVANE_INLINE void write(lanes::Float4 filtered, lanes::Float4 y) {
        writeSaturated(saturate(filtered), y);
    }
    // write for feedback already saturated.
    CALVANE_INLINE void writeSaturated(lanes::Float4 saturated, lanes::Float4 y) {
        using namespace lanes;
        Float4 w = saturated;
        w = w + phaseSign * (crossFeed * crossPair(previous, y) * -0.5f);
        w = zeroWhere(abs(w) < 1e-30f, w); // w < 1e-30 && w > −1e-30
        // The memory of a line that is off is all zeros (cleared when it went off): writing +0 there
        // leaves it as it is.
        w = keepWhere(onMask, w);
        lines[0].memory.set(writeIndex[0], w[0]);
        lines[1].memory.set(writeIndex[1], w[1]);
        writeIndex = (writeIndex + 1) & EchoLine::kMask;
        previous = y;
    }

    // The reading half of tick (EchoLine::read for both lines): the line outputs. The reads keep their
    // own copy of the write index, one ahead per read as writeIndex is per feedback.
    template <bool kResting>
    CALVANE_INLINE lanes::Float4 read(double driftOffset, std::uint8_t restarts) {
        ReadStep step = steerRead<kResting>(driftOffset, restarts);
        if (modulated) step.cosine = cosines(step.cosine);
        return readAt(step);
    }

    // read in three steps, for segments whose reads all come first (readsClearOfWrites), each step a loop
    // over the segment: the glide and the modulation cycle (the recursive part), the cosines, the reads.
    struct ReadStep {
        lanes::Double2 delay; // the smoothed delays
        lanes::Float4 cosine; // the modulation angles (steerRead), their cosines (cosines); 0 unmodulated
    };
    template <bool kResting>
    CALVANE_INLINE ReadStep steerRead(double driftOffset, std::uint8_t restarts) {
        using namespace lanes;
        Double2 ds, cycle;
        if constexpr (kResting) {
            ds = smoothedDelay;
            cycle = restingCycle;
        } else {
            ds = glide(targetBase + driftOffset - compensation);
            smoothedDelay = ds;
            cycle = cycleOf(ds);
        }
        Float4 angle{};
        if (modulated) angle = toFloat(6.283185307179586 * modulationPhase / cycle);
        stepPhases(cycle, restarts);
        return {ds, angle};
    }
    CALVANE_INLINE lanes::Float4 cosines(lanes::Float4 angle) const {
        return lanes::pair(laneModulated[0] ? std::cos(angle[0]) : 0.0f,
                           laneModulated[1] ? std::cos(angle[1]) : 0.0f);
    }
    CALVANE_INLINE lanes::Float4 readAt(const ReadStep& step) {
        using namespace lanes;
        const Float4 c = step.cosine;
        // Unmodulated, c is 0 and the bend term adds exactly +0.
        Double2 back = toDouble(readIndex) - step.delay;
        readIndex = (readIndex + 1) & EchoLine::kMask;
        if (modulated) back = toDouble(c) * bendDepth + back;
        const Float4 p = wrapped(toFloat(back));
        const Int4 i = truncate(p);
        const Float4 f = p - toFloat(i);

        // Both lines' four neighbours (i - 1 .. i + 2), then one vector per neighbour.
        const Int4 start = (i - 1) & EchoLine::kMask;
        const __m128 window1 = lines[0].memory.window(start[0]);
        const __m128 window2 = lines[1].memory.window(start[1]);
        const __m128 low = _mm_unpacklo_ps(window1, window2);  // ym1 ym1 y0 y0
        const __m128 high = _mm_unpackhi_ps(window1, window2); // y1 y1 y2 y2
        const Float4 ym1 = low;
        const Float4 y0 = _mm_movehl_ps(low, low);
        const Float4 y1 = high;
        const Float4 y2 = _mm_movehl_ps(high, high);
        const Float4 value = hermite(ym1, y0, y1, y2, f);
        if (!modulated) return keepWhere(onMask, value);
        const Float4 a = oneMinusH - h * c;
        lastGain = a;
        return keepWhere(onMask, value * a);
    }
    bool isModulated() const { return modulated; }

    // True when the segment's reads depend on nothing of the read before them (glide at rest, no
    // modulation): readTwoAtRest may then run two samples at a time.
    bool readsIndependent() const { return readsAtRestUnmodulated; }

    // read<true> for two samples at once, for segments whose reads are independent; restarts as for
    // read, first sample then second. Lanes: line 1 and line 2 of the first sample, then of the second
    // (the pairs of two samples in a row).
    CALVANE_INLINE lanes::Float4 readTwoAtRest(std::uint8_t restarts, std::uint8_t nextRestarts) {
        using namespace lanes;
        stepPhases(restingCycle, restarts);
        stepPhases(restingCycle, nextRestarts);
        const Double2 back0 = toDouble(readIndex) - smoothedDelay;
        readIndex = (readIndex + 1) & EchoLine::kMask;
        const Double2 back1 = toDouble(readIndex) - smoothedDelay;
        readIndex = (readIndex + 1) & EchoLine::kMask;
        const Float4 p = wrapped(join(toFloat(back0), toFloat(back1)));
        const Int4 i = truncate(p);
        const Float4 f = p - toFloat(i);
        const Int4 start = (i - 1) & EchoLine::kMask;
        const DelayMemory<EchoLine::kMemorySize>* memories[4] = {&lines[0].memory, &lines[1].memory,
                                                                 &lines[0].memory, &lines[1].memory};
        __m128 row0 = memories[0]->window(start[0]);
        __m128 row1 = memories[1]->window(start[1]);
        __m128 row2 = memories[2]->window(start[2]);
        __m128 row3 = memories[3]->window(start[3]);
        _MM_TRANSPOSE4_PS(row0, row1, row2, row3); // one vector per neighbour, i - 1 .. i + 2
        return keepWhere(onMaskTwice, hermite(row0, row1, row2, row3, f));
    }

    // [AVX2, see WideLanes.h] readTwoAtRest for the first count - count % 4 samples, four a step: the line
    // outputs as pairs into lineOutputs; restarts as for readTwoAtRest, one per sample. Returns the
    // samples read.
    int readFourAtRestWide(const std::uint8_t* restarts, float* lineOutputs, std::int32_t* starts,
                           float* fractions, int count);
    // [AVX2] readAt for the first count - count % 4 steps, four a step. Returns the samples read.
    int readFourWide(const ReadStep* steps, float* lineOutputs, std::int32_t* starts, float* fractions,
                     int count);
    // (starts and fractions: scratch of 2 count each.)
    // [AVX2] writeSaturated for the first count - count % 4 samples, four a step: saturated and
    // lineOutputs as pairs. Returns the samples written.
    int writeFourSaturatedWide(const float* saturated, const float* lineOutputs, int count);

    // EchoLine::saturate in both lanes: tanh in double, rounded to float.
    static CALVANE_INLINE lanes::Float4 saturate(lanes::Float4 w) {
        return saturationQuotient(saturationExp(w));
    }
    // saturate in two steps: e^-2x of the limited input, then (1 - e) / (1 + e) rounded to float.
    static CALVANE_INLINE lanes::Double2 saturationExp(lanes::Float4 w) {
        return PreciseMath::expFinish(saturationReduced(w));
    }
    static CALVANE_INLINE PreciseMath::Reduced saturationReduced(lanes::Float4 w) {
        using namespace lanes;
        Double2 x = toDouble(w);
        x = minOf(pair(20.0, 20.0), x);   // x > 20 ? 20 : x
        x = maxOf(pair(-20.0, -20.0), x); // x < -20 ? -20 : x
        return PreciseMath::expReduce(-2.0 * x);
    }
    static CALVANE_INLINE lanes::Float4 saturationQuotient(lanes::Double2 e) {
        using namespace lanes;
        return toFloat((1.0 - e) / (1.0 + e));
    }

private:
    // The line's own feedback factor for this segment: phase sign (unless cross-feed took it over) times
    // the limited feedback gain.
    static float ownFeedbackScale(const EchoLine& line, float feed, float phaseSign) {
        const float ownSign = line.phaseFlipsOwnFeedback ? phaseSign : 1.0f;
        float g = feed * line.loopFactor;
        if (g < 0.0f) g = 0.0f;
        if (g > 1.0f) g = 1.0f;
        return ownSign * g;
    }

    // The read position within the ring: p < 0 ? p + 524288 : p (p is never −0, so adding +0 elsewhere
    // changes nothing), then 0 unless below 524288.
    static CALVANE_INLINE lanes::Float4 wrapped(lanes::Float4 p) {
        using namespace lanes;
        p = p + keepWhere(p < 0.0f, Float4{524288.0f, 524288.0f, 524288.0f, 524288.0f});
        return keepWhere(p < 524288.0f, p);
    }

    // 4-point, third-order Hermite interpolation at fraction f between y0 and y1.
    static CALVANE_INLINE lanes::Float4 hermite(lanes::Float4 ym1, lanes::Float4 y0, lanes::Float4 y1,
                                                lanes::Float4 y2, lanes::Float4 f) {
        const lanes::Float4 c1 = 0.5f * (y1 - ym1);
        const lanes::Float4 u = y0 - y1;
        const lanes::Float4 v = c1 + u;
        const lanes::Float4 a3 = v + u + 0.5f * (y2 - y0);
        const lanes::Float4 b = v + a3;
        return ((a3 * f - b) * f + c1) * f + y0;
    }

    // One step of the delay glide towards target (EchoLine::read, first part).
    CALVANE_INLINE lanes::Double2 glide(lanes::Double2 target) const {
        using namespace lanes;
        const Double2 shortest = pair(EchoLine::kShortestDelay, EchoLine::kShortestDelay);
        const Double2 longest = pair(EchoLine::kLongestDelay, EchoLine::kLongestDelay);
        Double2 ds = smoothedDelay + (maxOf(target, shortest) - smoothedDelay) * 0.0001;
        // The glide stays between its limits: they are applied by a branch (predicted not taken), which
        // keeps the compares off the recursion.
        const Long2 outside = (ds > longest) | (ds < shortest);
        if (bitsOf(outside) != 0) [[unlikely]] {
            ds = minOf(longest, ds);  // ds > longest ? longest : ds
            ds = maxOf(shortest, ds); // ds < shortest ? shortest : ds
            asm volatile("");         // a branch, not a select
        }
        return ds;
    }

    // The modulation phase one sample on: up by 1, back to 0 past cycle − 1 or at a restart (bit 0 line
    // 1, bit 1 line 2).
    CALVANE_INLINE void stepPhases(lanes::Double2 cycle, std::uint8_t restarts) {
        stepPhases(modulationPhase, cycle, restarts);
    }
    static CALVANE_INLINE void stepPhases(lanes::Double2& phase, lanes::Double2 cycle,
                                          std::uint8_t restarts) {
        using namespace lanes;
        phase = zeroWhere(phase + 1.0 > cycle - 1.0, phase + 1.0);
        if (restarts != 0) [[unlikely]] {
            const Long2 restarting{(restarts & 1) != 0 ? -1 : 0, (restarts & 2) != 0 ? -1 : 0};
            phase = zeroWhere(restarting, phase);
        }
    }

    CALVANE_INLINE lanes::Double2 cycleOf(lanes::Double2 ds) const {
        using namespace lanes;
        return maxOf(pair(1e-23, 1e-23), ds * inverseDivisions - 1.0); // cycle < 1e-23 ? 1e-23 : cycle
    }

    std::array<EchoLine, 2>& lines;
    std::array<bool, 2> on;
    lanes::Int4 onMask{}, onMaskTwice{};
    ButterworthPair lowPass;
    ButterworthPair highPass;

    // Settings for the segment.
    lanes::Double2 targetBase{}, compensation{}, inverseDivisions{}, bendDepth{};
    lanes::Float4 oneMinusH{}, h{};
    std::array<bool, 2> laneModulated{};
    bool modulated = false;
    lanes::Float4 feedbackScale{}, phaseSign{}, crossFeed{};

    bool resting = false;
    lanes::Double2 restingCycle{};
    bool readsAtRestUnmodulated = false;

    // Hot state.
    lanes::Double2 smoothedDelay{}, modulationPhase{};
    lanes::Float4 lastGain{};
    lanes::Int4 writeIndex{};
    lanes::Int4 readIndex{};
    // The outputs of the previous sample (line 2's is what line 1 hears).
    lanes::Float4 previous{};
};
