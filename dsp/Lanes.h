#pragma once

#include "Inline.h"

#include <cstdint>
#include <emmintrin.h>

// Side-by-side arithmetic for the paths that run the two echo lines (or the four grain stages of their
// pitch shifters) at once, on the SSE2 baseline of x86-64.
//
// Every lane computes exactly what the scalar code computes: IEEE add, subtract, multiply, divide and
// the float/double conversions give the same bits in a lane as alone, as long as each expression keeps
// the scalar code's order of operations. The helpers below that stand for a scalar branch say which
// branch they are; their operand order makes them agree with it for every input, NaN included.
// Masks are combined with & and | (the vector && and || add compares against zero).
namespace lanes {

using Double2 = double __attribute__((vector_size(16)));
using Float4 = float __attribute__((vector_size(16)));
using Int4 = std::int32_t __attribute__((vector_size(16)));
using Long2 = std::int64_t __attribute__((vector_size(16)));

// a > b ? a : b per lane (b when unordered).
CALVANE_INLINE Double2 maxOf(Double2 a, Double2 b) {
    return _mm_max_pd(a, b);
}
CALVANE_INLINE Float4 maxOf(Float4 a, Float4 b) {
    return _mm_max_ps(a, b);
}
// a < b ? a : b per lane (b when unordered).
CALVANE_INLINE Double2 minOf(Double2 a, Double2 b) {
    return _mm_min_pd(a, b);
}
CALVANE_INLINE Float4 minOf(Float4 a, Float4 b) {
    return _mm_min_ps(a, b);
}

// Lanes whose mask is set become +0, the others keep x.
CALVANE_INLINE Double2 zeroWhere(Long2 mask, Double2 x) {
    return _mm_andnot_pd(reinterpret_cast<__m128d>(mask), x);
}
CALVANE_INLINE Float4 zeroWhere(Int4 mask, Float4 x) {
    return _mm_andnot_ps(reinterpret_cast<__m128>(mask), x);
}
// Lanes whose mask is set keep x, the others become +0.
CALVANE_INLINE Double2 keepWhere(Long2 mask, Double2 x) {
    return _mm_and_pd(reinterpret_cast<__m128d>(mask), x);
}
CALVANE_INLINE Float4 keepWhere(Int4 mask, Float4 x) {
    return _mm_and_ps(reinterpret_cast<__m128>(mask), x);
}
// zeroWhere for the flushes inside recursions, whose masks are as good as never set: a branch (predicted
// not taken) instead of the mask, so the compare stays off the recursion. Only the lanes in `used` (bit i
// for lane i) count. The same bits as zeroWhere.
CALVANE_INLINE Float4 zeroWhereSeldom(Int4 mask, Float4 x, int used) {
    if ((_mm_movemask_ps(reinterpret_cast<__m128>(mask)) & used) != 0) [[unlikely]] {
        x = zeroWhere(mask, x);
        asm volatile(""); // keeps it a branch: a select would put the compare back on the recursion
    }
    return x;
}
CALVANE_INLINE Double2 zeroWhereSeldom(Long2 mask, Double2 x) {
    if (_mm_movemask_pd(reinterpret_cast<__m128d>(mask)) != 0) [[unlikely]] {
        x = zeroWhere(mask, x);
        asm volatile("");
    }
    return x;
}

// mask ? a : b per lane.
CALVANE_INLINE Float4 select(Int4 mask, Float4 a, Float4 b) {
    const __m128 m = reinterpret_cast<__m128>(mask);
    return _mm_or_ps(_mm_and_ps(m, a), _mm_andnot_ps(m, b));
}

// One bit per lane (bit i for lane i) of a mask.
CALVANE_INLINE int bitsOf(Int4 mask) {
    return _mm_movemask_ps(reinterpret_cast<__m128>(mask));
}
CALVANE_INLINE int bitsOf(Long2 mask) {
    return _mm_movemask_pd(reinterpret_cast<__m128d>(mask));
}

CALVANE_INLINE Double2 abs(Double2 x) {
    return _mm_andnot_pd(_mm_set1_pd(-0.0), x);
}
CALVANE_INLINE Float4 abs(Float4 x) {
    return _mm_andnot_ps(_mm_set1_ps(-0.0f), x);
}

// Lanes 0 and 1 rounded to float (lanes 2 and 3 of the result are 0) and back.
CALVANE_INLINE Float4 toFloat(Double2 x) {
    return _mm_cvtpd_ps(x);
}
CALVANE_INLINE Double2 toDouble(Float4 x) {
    return _mm_cvtps_pd(x);
}
// Lanes 2 and 3 as doubles.
CALVANE_INLINE Double2 upperToDouble(Float4 x) {
    return _mm_cvtps_pd(_mm_movehl_ps(x, x));
}
// Lanes 0 and 1 of a followed by lanes 0 and 1 of b.
CALVANE_INLINE Float4 join(Float4 a, Float4 b) {
    return _mm_movelh_ps(a, b);
}
// Integer part, rounded towards zero as a cast to int rounds.
CALVANE_INLINE Int4 truncate(Float4 x) {
    return reinterpret_cast<Int4>(_mm_cvttps_epi32(x));
}
CALVANE_INLINE Float4 toFloat(Int4 x) {
    return _mm_cvtepi32_ps(reinterpret_cast<__m128i>(x));
}
CALVANE_INLINE Double2 toDouble(Int4 x) {
    return _mm_cvtepi32_pd(reinterpret_cast<__m128i>(x));
}

CALVANE_INLINE Float4 pair(float a, float b) {
    return Float4{a, b, 0.0f, 0.0f};
}
CALVANE_INLINE Double2 pair(double a, double b) {
    return Double2{a, b};
}
// Two consecutive floats (lanes 0 and 1).
CALVANE_INLINE Float4 loadPair(const float* p) {
    return _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(p)));
}
CALVANE_INLINE void storePair(float* p, Float4 x) {
    _mm_store_sd(reinterpret_cast<double*>(p), _mm_castps_pd(x));
}
CALVANE_INLINE Float4 load4(const float* p) {
    return _mm_loadu_ps(p);
}
CALVANE_INLINE void store4(float* p, Float4 x) {
    _mm_storeu_ps(p, x);
}

// Lane 1 of a in lane 0, lane 0 of b in lane 1: what each line hears of the other (line 2's previous
// output for line 1, line 1's output of this sample for line 2).
CALVANE_INLINE Float4 crossPair(Float4 a, Float4 b) {
    const __m128 ab = _mm_unpacklo_ps(a, b); // a0 b0 a1 b1
    return _mm_shuffle_ps(ab, ab, _MM_SHUFFLE(3, 3, 1, 2));
}

} // namespace lanes
