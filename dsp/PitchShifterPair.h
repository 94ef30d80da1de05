#pragma once

#include "BiquadPair.h"
#include "Inline.h"
#include "Lanes.h"
#include "PitchShifter.h"

#include <array>
#include <xmmintrin.h>

// The pitch shifters of both echo lines run side by side, for segments in which both lines shift.
// The four grain stages sit in the four float lanes (line 1 stage A, line 1 stage B, line 2 stage A,
// line 2 stage B); the shifters' filters run as BiquadPairs. State is copied in when the pair is built
// and written back by `store`; each lane computes what GrainShifter::process computes, in its order.
//
// A stage's taps read the history written before this sample, so stage B reads its ring before stage
// A's output of this sample is written to it: the four stages' reads are independent, and only the
// writes need stage A's result.
class PitchShifterPair {
public:
    explicit PitchShifterPair(std::array<PitchShifter, 2>& shifters)
        : stages{&shifters[0].stageA, &shifters[0].stageB, &shifters[1].stageA, &shifters[1].stageB},
          lowPass(shifters[0].lowPass, shifters[1].lowPass),
          highPass(shifters[0].highPass, shifters[1].highPass) {
        for (int lane = 0; lane < 4; ++lane) {
            const GrainShifter& g = *stages[lane];
            m[lane] = g.m;
            s[lane] = g.s;
            k[lane] = g.k;
            previousS[lane] = g.previousS;
            positionA[lane] = g.positionA;
            positionB[lane] = g.positionB;
            increment[lane] = g.increment;
            restartPosition[lane] = static_cast<float>(g.baseDelaySeconds);
            writeIndex[lane] = g.writeIndex;
            ringMask[lane] = g.ringMask;
        }
        scaleLow = lanes::pair(stages[0]->scale, stages[1]->scale);
        scaleHigh = lanes::pair(stages[2]->scale, stages[3]->scale);
    }
    PitchShifterPair(const PitchShifterPair&) = delete;
    PitchShifterPair& operator=(const PitchShifterPair&) = delete;

    void store() const {
        for (int lane = 0; lane < 4; ++lane) {
            GrainShifter& g = *stages[lane];
            g.m = m[lane];
            g.s = s[lane];
            g.previousS = previousS[lane];
            g.previousNegS = -previousS[lane];
            g.positionA = positionA[lane];
            g.positionB = positionB[lane];
            g.writeIndex = writeIndex[lane];
        }
        lowPass.store();
        highPass.store();
    }

    // The two lines' feedback samples in lanes 0 and 1, shifted (lanes 2 and 3 of the result are 0).
    CALVANE_INLINE lanes::Float4 process(lanes::Float4 x) { return filter(tapAndWrite(steer(), x)); }

    // process for n pairs in place, in three loops whose chains are shorter than process's one: the
    // oscillators and tap positions (recursive), the taps and the rings' writes, the filters (recursive).
    // steering holds n entries.
    struct Steering {
        lanes::Float4 mm, delayA, delayB;
    };
    void processSegment(float* pairs, Steering* steering, int n) {
        using namespace lanes;
        for (int j = 0; j < n; ++j)
            steering[j] = steer();
        for (int j = 0; j < n; ++j)
            storePair(pairs + 2 * j, tapAndWrite(steering[j], loadPair(pairs + 2 * j)));
        for (int j = 0; j < n; ++j)
            storePair(pairs + 2 * j, filter(loadPair(pairs + 2 * j)));
    }

private:
    // The steps of process: the oscillators and the tap positions of one more sample; the taps' crossfade
    // and the rings' writes, the two lines' outputs in lanes 0 and 1; the lines' filters.
    CALVANE_INLINE Steering steer() {
        using namespace lanes;
        constexpr float kFlush = GrainShifter::kFlush;
        // !(x > kFlush || x < −kFlush) is !(|x| > kFlush), NaN included; by a branch, as the flushes sit
        // on the oscillators' recursion.
        Float4 mm = m + k * s;
        mm = zeroWhereSeldom(~(abs(mm) > kFlush), mm, 0b1111);
        Float4 ss = s - k * mm;
        ss = zeroWhereSeldom(~(abs(ss) > kFlush), ss, 0b1111);
        m = mm;
        s = ss;

        // A tap restarts when its quadrature value crosses zero going up (its weight is then zero): tap A
        // on s, tap B on −s. The oscillator's values are never NaN, so "previous ≤ 0 and now > 0" already
        // implies "previous < now", and −s crosses upwards exactly where s crosses downwards (previous −s
        // is always −(previous s)).
        const Int4 restartA = (previousS <= 0.0f) & (ss > 0.0f);
        const Int4 restartB = (previousS >= 0.0f) & (ss < 0.0f);
        positionA = select(restartA, restartPosition, positionA + increment);
        positionB = select(restartB, restartPosition, positionB + increment);
        previousS = ss;
        return {mm, delaySamples(positionA), delaySamples(positionB)};
    }
    CALVANE_INLINE lanes::Float4 tapAndWrite(const Steering& at, lanes::Float4 x) {
        using namespace lanes;
        const Float4 tapA = tapRead(at.delayA);
        const Float4 tapB = tapRead(at.delayB);
        const Float4 out = 0.5f * ((1.0f + at.mm) * tapA + (1.0f - at.mm) * tapB);

        // Stage A of each line takes the line's sample, stage B what stage A made of it.
        stages[0]->ring.set(writeIndex[0], x[0]);
        stages[1]->ring.set(writeIndex[1], out[0]);
        stages[2]->ring.set(writeIndex[2], x[1]);
        stages[3]->ring.set(writeIndex[3], out[2]);
        writeIndex = (writeIndex + 1) & ringMask;
        return _mm_shuffle_ps(out, out, _MM_SHUFFLE(3, 3, 3, 1)); // stage B of each line
    }
    CALVANE_INLINE lanes::Float4 filter(lanes::Float4 shifted) {
        using namespace lanes;
        return toFloat(highPass.process(lowPass.process(toDouble(shifted))));
    }

    // Tap positions (seconds) to delays in samples: the product in double, rounded to float.
    CALVANE_INLINE lanes::Float4 delaySamples(lanes::Float4 positions) const {
        using namespace lanes;
        return join(toFloat(toDouble(positions) * scaleLow), toFloat(upperToDouble(positions) * scaleHigh));
    }

    // 4-point Hermite read of every stage, delays in samples per lane.
    CALVANE_INLINE lanes::Float4 tapRead(lanes::Float4 delay) const {
        using namespace lanes;
        const Int4 i = truncate(delay);
        const Float4 f = delay - toFloat(i);
        // Each stage's four neighbours, oldest first (r - 2, r - 1, r, r + 1), one row per stage; the
        // transpose turns the rows into one vector per neighbour.
        const Int4 start = (writeIndex - i - 2) & ringMask;
        __m128 row0 = stages[0]->ring.window(start[0], ringMask[0]);
        __m128 row1 = stages[1]->ring.window(start[1], ringMask[1]);
        __m128 row2 = stages[2]->ring.window(start[2], ringMask[2]);
        __m128 row3 = stages[3]->ring.window(start[3], ringMask[3]);
        _MM_TRANSPOSE4_PS(row0, row1, row2, row3);
        const Float4 p2 = row0;
        const Float4 p1 = row1;
        const Float4 p0 = row2;
        const Float4 pm1 = row3;
        const Float4 c3 = 0.5f * (3.0f * (p0 - p1) - pm1 + p2);
        const Float4 c2 = pm1 + 2.0f * p1 - 0.5f * (p2 + 5.0f * p0);
        const Float4 c1 = 0.5f * (p1 - pm1);
        return ((c3 * f + c2) * f + c1) * f + p0;
    }

    GrainShifter* stages[4];
    lanes::Float4 m{}, s{}, k{};
    lanes::Float4 previousS{};
    lanes::Float4 positionA{}, positionB{}, increment{}, restartPosition{};
    lanes::Double2 scaleLow{}, scaleHigh{};
    lanes::Int4 writeIndex{}, ringMask{};
    BiquadPair lowPass;
    BiquadPair highPass;
};
