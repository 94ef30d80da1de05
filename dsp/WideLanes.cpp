#include "WideLanes.h"

#include "EchoLinePair.h"
#include "PreciseMath.h"

#include <atomic>
#include <immintrin.h>

namespace widelanes {

namespace {
// The processor runs AVX2 with its registers saved by the operating system (the compiler's check asks
// both).
const bool kProcessorRunsAvx2 = __builtin_cpu_supports("avx2");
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
