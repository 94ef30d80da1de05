#include "WideLanes.h"

#include "EchoLinePair.h"
#include "PreciseMath.h"

#include <atomic>
#include <immintrin.h>

namespace widelanes {

namespace {
// The processor runs AVX2 with its registers saved by the operating system (the compiler's check asks
// both). Asked while the module's constructors run, so the compiler's processor record is filled first.
const bool kProcessorRunsAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
std::atomic<bool> allowed{true};
} // namespace

bool available() {
    return kProcessorRunsAvx2 && allowed.load(std::memory_order_relaxed);
}

void allow(bool allow) {
    allowed.store(allow, std::memory_order_relaxed);
}

__attribute__((target("avx2"))) void saturatePairs(float* pairs, double* scratch, int n) {
    using namespace PreciseMath::detail;
    const int wide = n / 2 * 2;
    // In two loops, as the SSE2 form runs its steps: a long chain per sample fills the scheduler, two
    // short ones overlap more samples. First the limited input and PreciseMath::expReduce of -2x ...
    {
        const __m256d limit = _mm256_set1_pd(20.0);
        const __m256d negativeLimit = _mm256_set1_pd(-20.0);
        const __m256d minusTwo = _mm256_set1_pd(-2.0);
        const __m256d scale = _mm256_set1_pd(kScale);
        const __m256d shift = _mm256_set1_pd(kShift);
        const __m256d ln2Hi = _mm256_set1_pd(kLn2Hi);
        const __m256d ln2Lo = _mm256_set1_pd(kLn2Lo);
        const __m256i tableMask = _mm256_set1_epi64x(63);
        for (int i = 0; i < wide; i += 2) {
            __m256d x = _mm256_cvtps_pd(_mm_loadu_ps(pairs + 2 * i));
            x = _mm256_min_pd(limit, x);
            x = _mm256_max_pd(negativeLimit, x);
            x = _mm256_mul_pd(minusTwo, x);
            const __m256d shifted = _mm256_add_pd(_mm256_mul_pd(x, scale), shift);
            const __m256i k = _mm256_castpd_si256(shifted);
            const __m256d kd = _mm256_sub_pd(shifted, shift);
            const __m256d r =
                _mm256_sub_pd(_mm256_sub_pd(x, _mm256_mul_pd(kd, ln2Hi)), _mm256_mul_pd(kd, ln2Lo));
            const __m256d t = _mm256_i64gather_pd(PreciseMath::kExp2Table, _mm256_and_si256(k, tableMask), 8);
            const __m256i exponent = _mm256_slli_epi64(_mm256_srli_epi64(k, 6), 52);
            _mm256_storeu_pd(scratch + 4 * i, r);
            _mm256_storeu_pd(scratch + 4 * i + 4,
                             _mm256_castsi256_pd(_mm256_add_epi64(_mm256_castpd_si256(t), exponent)));
        }
    }
    // ... then PreciseMath::expFinish and EchoLinePair::saturationQuotient.
    {
        const __m256d one = _mm256_set1_pd(1.0);
        const __m256d half = _mm256_set1_pd(0.5);
        const __m256d sixth = _mm256_set1_pd(1.0 / 6.0);
        const __m256d twentyFourth = _mm256_set1_pd(1.0 / 24.0);
        const __m256d hundredTwentieth = _mm256_set1_pd(1.0 / 120.0);
        for (int i = 0; i < wide; i += 2) {
            const __m256d r = _mm256_loadu_pd(scratch + 4 * i);
            const __m256d scaled = _mm256_loadu_pd(scratch + 4 * i + 4);
            // r + r * r * (0.5 + r * (1/6 + r * (1/24 + r * (1/120))))
            __m256d p = _mm256_mul_pd(r, hundredTwentieth);
            p = _mm256_mul_pd(r, _mm256_add_pd(twentyFourth, p));
            p = _mm256_mul_pd(r, _mm256_add_pd(sixth, p));
            p = _mm256_add_pd(r, _mm256_mul_pd(_mm256_mul_pd(r, r), _mm256_add_pd(half, p)));
            const __m256d e = _mm256_add_pd(scaled, _mm256_mul_pd(scaled, p));
            const __m256d q = _mm256_div_pd(_mm256_sub_pd(one, e), _mm256_add_pd(one, e));
            _mm_storeu_ps(pairs + 2 * i, _mm256_cvtpd_ps(q));
        }
    }
    if (wide < n)
        lanes::storePair(pairs + 2 * wide, EchoLinePair::saturate(lanes::loadPair(pairs + 2 * wide)));
}

} // namespace widelanes

namespace {

// EchoLinePair::readAt's reads for eight lanes (line 1 and line 2 of each of four samples, the pairs of
// four samples) in two steps: from the reading positions p the first of the four neighbours and the
// fraction of every lane, then the interpolation there.
__attribute__((target("avx2"), always_inline)) inline void positionsOfEight(__m256 p, std::int32_t* start,
                                                                            float* fraction) {
    const __m256 ringSize = _mm256_set1_ps(524288.0f);
    p = _mm256_add_ps(p, _mm256_and_ps(_mm256_cmp_ps(p, _mm256_setzero_ps(), _CMP_LT_OS), ringSize));
    p = _mm256_and_ps(_mm256_cmp_ps(p, ringSize, _CMP_LT_OS), p);
    const __m256i whole = _mm256_cvttps_epi32(p);
    _mm256_storeu_ps(fraction, _mm256_sub_ps(p, _mm256_cvtepi32_ps(whole)));
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(start),
        _mm256_and_si256(_mm256_sub_epi32(whole, _mm256_set1_epi32(1)), _mm256_set1_epi32(EchoLine::kMask)));
}

__attribute__((target("avx2"), always_inline)) inline __m256
interpolateEight(const DelayMemory<EchoLine::kMemorySize>& memory1,
                 const DelayMemory<EchoLine::kMemorySize>& memory2, const std::int32_t* start,
                 const float* fraction) {
    const __m256 half = _mm256_set1_ps(0.5f);
    // Each lane's four neighbours as a row, two rows to a register (lanes j and j + 4), then one register
    // per neighbour.
    const __m256 row0 = _mm256_set_m128(memory1.window(start[4]), memory1.window(start[0]));
    const __m256 row1 = _mm256_set_m128(memory2.window(start[5]), memory2.window(start[1]));
    const __m256 row2 = _mm256_set_m128(memory1.window(start[6]), memory1.window(start[2]));
    const __m256 row3 = _mm256_set_m128(memory2.window(start[7]), memory2.window(start[3]));
    const __m256 t0 = _mm256_unpacklo_ps(row0, row1);
    const __m256 t1 = _mm256_unpacklo_ps(row2, row3);
    const __m256 t2 = _mm256_unpackhi_ps(row0, row1);
    const __m256 t3 = _mm256_unpackhi_ps(row2, row3);
    const __m256 ym1 = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 y0 = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 y1 = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 y2 = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 f = _mm256_loadu_ps(fraction);
    const __m256 c1 = _mm256_mul_ps(half, _mm256_sub_ps(y1, ym1));
    const __m256 u = _mm256_sub_ps(y0, y1);
    const __m256 v = _mm256_add_ps(c1, u);
    const __m256 a3 = _mm256_add_ps(_mm256_add_ps(v, u), _mm256_mul_ps(half, _mm256_sub_ps(y2, y0)));
    const __m256 b = _mm256_add_ps(v, a3);
    __m256 value = _mm256_sub_ps(_mm256_mul_ps(a3, f), b);
    value = _mm256_add_ps(_mm256_mul_ps(value, f), c1);
    return _mm256_add_ps(_mm256_mul_ps(value, f), y0);
}

// The read indexes of two samples (both lines each), as doubles.
__attribute__((target("avx2"), always_inline)) inline __m256d indexesOfTwo(lanes::Int4 first,
                                                                           lanes::Int4 second) {
    return _mm256_cvtepi32_pd(
        _mm_unpacklo_epi64(reinterpret_cast<__m128i>(first), reinterpret_cast<__m128i>(second)));
}

} // namespace

__attribute__((target("avx2"))) int EchoLinePair::readFourAtRestWide(const std::uint8_t* restarts,
                                                                     float* lineOutputs, std::int32_t* starts,
                                                                     float* fractions, int count) {
    using namespace lanes;
    const int wide = count / 4 * 4;
    // The positions (and the phases) first, then the interpolations: two short chains per sample overlap
    // more samples than one long one. The state in locals: the stores could alias the members.
    {
        const __m256d delays = _mm256_set_m128d(smoothedDelay, smoothedDelay);
        const Double2 cycle = restingCycle;
        Double2 phase = modulationPhase;
        Int4 index = readIndex;
        for (int i = 0; i < wide; i += 4) {
            for (int j = 0; j < 4; ++j)
                stepPhases(phase, cycle, restarts[i + j]);
            const Int4 index0 = index;
            const Int4 index1 = (index0 + 1) & EchoLine::kMask;
            const Int4 index2 = (index1 + 1) & EchoLine::kMask;
            const Int4 index3 = (index2 + 1) & EchoLine::kMask;
            index = (index3 + 1) & EchoLine::kMask;
            const __m128 back01 = _mm256_cvtpd_ps(_mm256_sub_pd(indexesOfTwo(index0, index1), delays));
            const __m128 back23 = _mm256_cvtpd_ps(_mm256_sub_pd(indexesOfTwo(index2, index3), delays));
            positionsOfEight(_mm256_set_m128(back23, back01), starts + 2 * i, fractions + 2 * i);
        }
        modulationPhase = phase;
        readIndex = index;
    }
    const __m256 on = _mm256_castsi256_ps(
        _mm256_set_m128i(reinterpret_cast<__m128i>(onMaskTwice), reinterpret_cast<__m128i>(onMaskTwice)));
    const DelayMemory<EchoLine::kMemorySize>& memory1 = lines[0].memory;
    const DelayMemory<EchoLine::kMemorySize>& memory2 = lines[1].memory;
    for (int i = 0; i < wide; i += 4)
        _mm256_storeu_ps(
            lineOutputs + 2 * i,
            _mm256_and_ps(on, interpolateEight(memory1, memory2, starts + 2 * i, fractions + 2 * i)));
    return wide;
}

__attribute__((target("avx2"))) int EchoLinePair::readFourWide(const ReadStep* steps, float* lineOutputs,
                                                               std::int32_t* starts, float* fractions,
                                                               int count) {
    using namespace lanes;
    const int wide = count / 4 * 4;
    const bool gains = modulated;
    // The positions first, then the interpolations (as in readFourAtRestWide).
    {
        const __m256d bend = _mm256_set_m128d(bendDepth, bendDepth);
        Int4 index = readIndex;
        for (int i = 0; i < wide; i += 4) {
            const Int4 index0 = index;
            const Int4 index1 = (index0 + 1) & EchoLine::kMask;
            const Int4 index2 = (index1 + 1) & EchoLine::kMask;
            const Int4 index3 = (index2 + 1) & EchoLine::kMask;
            index = (index3 + 1) & EchoLine::kMask;
            __m256d back01 = _mm256_sub_pd(indexesOfTwo(index0, index1),
                                           _mm256_set_m128d(steps[i + 1].delay, steps[i].delay));
            __m256d back23 = _mm256_sub_pd(indexesOfTwo(index2, index3),
                                           _mm256_set_m128d(steps[i + 3].delay, steps[i + 2].delay));
            if (gains) { // readAt's bend
                back01 = _mm256_add_pd(
                    _mm256_mul_pd(_mm256_cvtps_pd(join(steps[i].cosine, steps[i + 1].cosine)), bend), back01);
                back23 = _mm256_add_pd(
                    _mm256_mul_pd(_mm256_cvtps_pd(join(steps[i + 2].cosine, steps[i + 3].cosine)), bend),
                    back23);
            }
            positionsOfEight(_mm256_set_m128(_mm256_cvtpd_ps(back23), _mm256_cvtpd_ps(back01)),
                             starts + 2 * i, fractions + 2 * i);
        }
        readIndex = index;
    }
    const __m256 on = _mm256_castsi256_ps(
        _mm256_set_m128i(reinterpret_cast<__m128i>(onMaskTwice), reinterpret_cast<__m128i>(onMaskTwice)));
    const DelayMemory<EchoLine::kMemorySize>& memory1 = lines[0].memory;
    const DelayMemory<EchoLine::kMemorySize>& memory2 = lines[1].memory;
    if (!gains) {
        for (int i = 0; i < wide; i += 4)
            _mm256_storeu_ps(
                lineOutputs + 2 * i,
                _mm256_and_ps(on, interpolateEight(memory1, memory2, starts + 2 * i, fractions + 2 * i)));
        return wide;
    }
    // readAt's amplitude gain
    const __m128 oneMinusH2 = join(oneMinusH, oneMinusH);
    const __m128 h2 = join(h, h);
    const __m256 oneMinusH4 = _mm256_set_m128(oneMinusH2, oneMinusH2);
    const __m256 h4 = _mm256_set_m128(h2, h2);
    __m256 a{};
    for (int i = 0; i < wide; i += 4) {
        const __m256 c = _mm256_set_m128(join(steps[i + 2].cosine, steps[i + 3].cosine),
                                         join(steps[i].cosine, steps[i + 1].cosine));
        a = _mm256_sub_ps(oneMinusH4, _mm256_mul_ps(h4, c));
        const __m256 value = interpolateEight(memory1, memory2, starts + 2 * i, fractions + 2 * i);
        _mm256_storeu_ps(lineOutputs + 2 * i, _mm256_and_ps(on, _mm256_mul_ps(value, a)));
    }
    // the gains of the last sample, lanes 2 and 3 zero as readAt leaves them
    if (wide > 0) lastGain = _mm_movehl_ps(_mm_setzero_ps(), _mm256_extractf128_ps(a, 1));
    return wide;
}

__attribute__((target("avx2"))) int
EchoLinePair::writeFourSaturatedWide(const float* saturated, const float* lineOutputs, int count) {
    using namespace lanes;
    // Lanes as in readFourWide: line 1 and line 2 of each of four samples.
    const __m256 sign = _mm256_set_m128(join(phaseSign, phaseSign), join(phaseSign, phaseSign));
    const __m256 cross = _mm256_set_m128(join(crossFeed, crossFeed), join(crossFeed, crossFeed));
    const __m256 minusHalf = _mm256_set1_ps(-0.5f);
    const __m256 tiny = _mm256_set1_ps(1e-30f);
    const __m256 signBit = _mm256_set1_ps(-0.0f);
    const __m256 on = _mm256_castsi256_ps(
        _mm256_set_m128i(reinterpret_cast<__m128i>(onMaskTwice), reinterpret_cast<__m128i>(onMaskTwice)));
    // What each lane hears of the other line (crossPair): line 2's output of the sample before, line 1's
    // of the same sample, i.e. the outputs one lane back.
    const __m256i oneLaneBack = _mm256_setr_epi32(0, 0, 1, 2, 3, 4, 5, 6);
    const __m256i byLine = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    float* memory1 = lines[0].memory.data();
    float* memory2 = lines[1].memory.data();
    // The state in locals: the stores into the memories could alias the members.
    Int4 at = writeIndex;
    Float4 before = previous;
    const int wide = count / 4 * 4;
    for (int i = 0; i < wide; i += 4) {
        const __m256 y = _mm256_loadu_ps(lineOutputs + 2 * i);
        const __m256 heard =
            _mm256_blend_ps(_mm256_permutevar8x32_ps(y, oneLaneBack), _mm256_set1_ps(before[1]), 0b00000001);
        __m256 w = _mm256_add_ps(_mm256_loadu_ps(saturated + 2 * i),
                                 _mm256_mul_ps(sign, _mm256_mul_ps(_mm256_mul_ps(cross, heard), minusHalf)));
        w = _mm256_andnot_ps(_mm256_cmp_ps(_mm256_andnot_ps(signBit, w), tiny, _CMP_LT_OS), w);
        w = _mm256_and_ps(on, w);
        // Line 1's four values, then line 2's: each line's slots follow each other (unless the ring
        // ends among them).
        const __m256 lines12 = _mm256_permutevar8x32_ps(w, byLine);
        const int at1 = at[0];
        const int at2 = at[1];
        if (at1 <= EchoLine::kMask - 3 && at2 <= EchoLine::kMask - 3) [[likely]] {
            _mm_storeu_ps(memory1 + at1, _mm256_castps256_ps128(lines12));
            _mm_storeu_ps(memory2 + at2, _mm256_extractf128_ps(lines12, 1));
        } else {
            alignas(32) float values[8];
            _mm256_store_ps(values, lines12);
            for (int j = 0; j < 4; ++j) {
                lines[0].memory.set(at1 + j, values[j]);
                lines[1].memory.set(at2 + j, values[4 + j]);
            }
        }
        at = (at + 4) & EchoLine::kMask;
        before = _mm_movehl_ps(_mm_setzero_ps(), _mm256_extractf128_ps(y, 1)); // sample 3, lanes 0 and 1
    }
    writeIndex = at;
    previous = before;
    return wide;
}
