#pragma once

#include "Inline.h"
#include "Lanes.h"
#include "PreciseMath.h"
#include "TapeCompressor.h"

#include <cmath>

// The tape stage's two compressors side by side, one line per lane, for a segment of a block: settings
// and envelopes copied in when built, envelopes written back by `store`. Per lane the same computation
// as EnvelopeCompressor::gain and TapeCompressor::process, in the same order.
//
// EnvelopeCompressor::gain returns early for an envelope at rest and a level below the threshold; the
// full computation gives the same there (over 0, envelope 0 + c × 0 = 0, gain 1), so the lanes need no
// such branch. The log is only taken in a lane whose level reaches the threshold, as there.
class TapeCompressorPair {
public:
    // The lanes are filled whole: a lane written on its own keeps the envelope in memory through the
    // per-sample loop (a store every sample).
    explicit TapeCompressorPair(TapeCompressor& tape) : tape(tape), makeUp(tape.makeUp) {
        using lanes::pair;
        const EnvelopeCompressor& a = tape.compressors[0];
        const EnvelopeCompressor& b = tape.compressors[1];
        envelope = pair(a.envelopeDb, b.envelopeDb);
        threshold = pair(a.thresholdDb, b.thresholdDb);
        quietLevel = pair(a.quietLevel, b.quietLevel);
        attack = pair(a.attackCoefficient, b.attackCoefficient);
        release = pair(a.releaseCoefficient, b.releaseCoefficient);
        ratioMinusOne = pair(a.ratio - 1.0, b.ratio - 1.0);
        // Both lines, for the first sample of two and for the second.
        quietFloat = lanes::Float4{a.quietFloat, b.quietFloat, a.quietFloat, b.quietFloat};
    }
    TapeCompressorPair(const TapeCompressorPair&) = delete;
    TapeCompressorPair& operator=(const TapeCompressorPair&) = delete;

    void store() const {
        for (int lane = 0; lane < 2; ++lane)
            tape.compressors[static_cast<std::size_t>(lane)].envelopeDb = envelope[lane];
    }

    // The two line values in lanes 0 and 1, compressed.
    CALVANE_INLINE lanes::Float4 process(lanes::Float4 lines) {
        using namespace lanes;
        const Double2 x = toDouble(lines);
        const Double2 level = abs(x) + 1e-25;
        const Long2 loud = level >= quietLevel;
        const int loudLanes = _mm_movemask_pd(reinterpret_cast<__m128d>(loud));
        Double2 over{};
        if (loudLanes != 0) {
            const Double2 key{(loudLanes & 1) != 0 ? std::log(level[0]) * 8.685889638065037 : 0.0,
                              (loudLanes & 2) != 0 ? std::log(level[1]) * 8.685889638065037 : 0.0};
            over = keepWhere(loud, maxOf(Double2{}, key - threshold)); // over < 0 ? 0 : over
        }
        const Long2 attacking = over > envelope;
        const Double2 c = _mm_or_pd(keepWhere(attacking, attack), zeroWhere(attacking, release));
        Double2 env = over + c * (envelope - over);
        env = zeroWhere(env < 1e-17, env);
        envelope = env;
        const Double2 gain = exp(ratioMinusOne * env * 0.11512925464970228);
        // An envelope of exactly 0 means a gain of exactly 1.
        const Double2 g = _mm_or_pd(zeroWhere(env == 0.0, gain), keepWhere(env == 0.0, Double2{1.0, 1.0}));
        return toFloat(x * g * makeUp);
    }

    bool atRest() const { return envelope[0] == 0.0 && envelope[1] == 0.0; }

    // Two samples of both lines (a0 b0 a1 b1) with both envelopes at rest: true when all four are below
    // the threshold, so that every gain is exactly 1 and the envelopes stay at rest.
    CALVANE_INLINE bool quietThrough(lanes::Float4 values) const {
        using namespace lanes;
        return bitsOf(abs(values) <= quietFloat) == 15;
    }
    // The compressed values then: x × 1 × make-up, in double, rounded to float.
    CALVANE_INLINE lanes::Float4 makeUpOnly(lanes::Float4 values) const {
        using namespace lanes;
        return join(toFloat(toDouble(values) * makeUp), toFloat(upperToDouble(values) * makeUp));
    }

private:
    static CALVANE_INLINE lanes::Double2 exp(lanes::Double2 x) { return PreciseMath::exp(x); }

    TapeCompressor& tape;
    double makeUp;
    lanes::Double2 envelope{}, threshold{}, quietLevel{}, attack{}, release{}, ratioMinusOne{};
    lanes::Float4 quietFloat{};
};
