#pragma once

#include "Inline.h"
#include "Lanes.h"

#include <bit>
#include <cstdint>

// exp in double precision for the per-sample paths (the line saturation and the tape stage's gain),
// inlined and branch-free. Accurate to about one unit in the last place, like the C library's exp, so
// results rounded to single precision agree with it.
//
// Method: exp(x) = 2^(k/64) · exp(r) with k = round(64 x / ln 2) and |r| <= ln 2 / 128; 2^(j/64) comes
// from a table of correctly rounded values, exp(r) from its Taylor series to r^5 (remainder below
// 4e-17). Domain: |x| <= 700; callers stay far inside it. The two-lane form gives, per lane, the
// scalar form's bits.
namespace PreciseMath {

namespace detail {
inline constexpr double kScale = 0x1.71547652b82fep+6; // 64 / ln 2
inline constexpr double kShift = 0x1.8p52;             // rounds to an integer in the low mantissa bits
inline constexpr double kLn2Hi = 0x1.62e42fee00000p-7; // ln 2 / 64, 32 significant bits: k * hi is exact
inline constexpr double kLn2Lo = 0x1.a39ef35793c76p-39;
} // namespace detail

inline constexpr double kExp2Table[64] = {
    0x1.0000000000000p+0, 0x1.02c9a3e778061p+0, 0x1.059b0d3158574p+0, 0x1.0874518759bc8p+0,
    0x1.0b5586cf9890fp+0, 0x1.0e3ec32d3d1a2p+0, 0x1.11301d0125b51p+0, 0x1.1429aaea92de0p+0,
    0x1.172b83c7d517bp+0, 0x1.1a35beb6fcb75p+0, 0x1.1d4873168b9aap+0, 0x1.2063b88628cd6p+0,
    0x1.2387a6e756238p+0, 0x1.26b4565e27cddp+0, 0x1.29e9df51fdee1p+0, 0x1.2d285a6e4030bp+0,
    0x1.306fe0a31b715p+0, 0x1.33c08b26416ffp+0, 0x1.371a7373aa9cbp+0, 0x1.3a7db34e59ff7p+0,
    0x1.3dea64c123422p+0, 0x1.4160a21f72e2ap+0, 0x1.44e086061892dp+0, 0x1.486a2b5c13cd0p+0,
    0x1.4bfdad5362a27p+0, 0x1.4f9b2769d2ca7p+0, 0x1.5342b569d4f82p+0, 0x1.56f4736b527dap+0,
    0x1.5ab07dd485429p+0, 0x1.5e76f15ad2148p+0, 0x1.6247eb03a5585p+0, 0x1.6623882552225p+0,
    0x1.6a09e667f3bcdp+0, 0x1.6dfb23c651a2fp+0, 0x1.71f75e8ec5f74p+0, 0x1.75feb564267c9p+0,
    0x1.7a11473eb0187p+0, 0x1.7e2f336cf4e62p+0, 0x1.82589994cce13p+0, 0x1.868d99b4492edp+0,
    0x1.8ace5422aa0dbp+0, 0x1.8f1ae99157736p+0, 0x1.93737b0cdc5e5p+0, 0x1.97d829fde4e50p+0,
    0x1.9c49182a3f090p+0, 0x1.a0c667b5de565p+0, 0x1.a5503b23e255dp+0, 0x1.a9e6b5579fdbfp+0,
    0x1.ae89f995ad3adp+0, 0x1.b33a2b84f15fbp+0, 0x1.b7f76f2fb5e47p+0, 0x1.bcc1e904bc1d2p+0,
    0x1.c199bdd85529cp+0, 0x1.c67f12e57d14bp+0, 0x1.cb720dcef9069p+0, 0x1.d072d4a07897cp+0,
    0x1.d5818dcfba487p+0, 0x1.da9e603db3285p+0, 0x1.dfc97337b9b5fp+0, 0x1.e502ee78b3ff6p+0,
    0x1.ea4afa2a490dap+0, 0x1.efa1bee615a27p+0, 0x1.f50765b6e4540p+0, 0x1.fa7c1819e90d8p+0,
};

CALVANE_INLINE double exp(double x) {
    using namespace detail;
    const double shifted = x * kScale + kShift;
    const std::uint64_t k = std::bit_cast<std::uint64_t>(shifted);
    const double kd = shifted - kShift;
    const double r = (x - kd * kLn2Hi) - kd * kLn2Lo;
    const double p = r + r * r * (0.5 + r * (1.0 / 6.0 + r * (1.0 / 24.0 + r * (1.0 / 120.0))));
    const double t = kExp2Table[k & 63];
    // 2^(k >> 6) joins the table value through its exponent bits (k is two's complement in the low bits).
    const std::uint64_t exponent = (k >> 6) << 52;
    const double scaled = std::bit_cast<double>(std::bit_cast<std::uint64_t>(t) + exponent);
    return scaled + scaled * p;
}

// The two-lane exp in two steps, for loops that overlap more samples with shorter chains: the reduction
// (r and 2^(k/64)), then the series. exp(x) is expFinish(expReduce(x)).
struct Reduced {
    lanes::Double2 r;
    lanes::Double2 scaled;
};

CALVANE_INLINE Reduced expReduce(lanes::Double2 x) {
    using namespace detail;
    using lanes::Double2;
    const Double2 shifted = x * kScale + kShift;
    const __m128i k = _mm_castpd_si128(shifted);
    const Double2 kd = shifted - kShift;
    const Double2 r = (x - kd * kLn2Hi) - kd * kLn2Lo;
    const std::uint64_t k0 = static_cast<std::uint64_t>(_mm_cvtsi128_si64(k));
    const std::uint64_t k1 = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(k, k)));
    const Double2 t{kExp2Table[k0 & 63], kExp2Table[k1 & 63]};
    const __m128i exponent = _mm_slli_epi64(_mm_srli_epi64(k, 6), 52);
    return {r, _mm_castsi128_pd(_mm_add_epi64(_mm_castpd_si128(t), exponent))};
}

CALVANE_INLINE lanes::Double2 expFinish(Reduced reduced) {
    using lanes::Double2;
    const Double2 r = reduced.r;
    const Double2 p = r + r * r * (0.5 + r * (1.0 / 6.0 + r * (1.0 / 24.0 + r * (1.0 / 120.0))));
    return reduced.scaled + reduced.scaled * p;
}

CALVANE_INLINE lanes::Double2 exp(lanes::Double2 x) {
    return expFinish(expReduce(x));
}

} // namespace PreciseMath
