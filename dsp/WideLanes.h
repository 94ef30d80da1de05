#pragma once

// Kernels of the segment loops for processors with AVX2, chosen at run time: every x86-64 processor runs
// the SSE2 forms, and each kernel here computes, lane by lane, exactly what its SSE2 form computes (the
// same IEEE operations on the same values in the same order, no fused multiply-add), so both give the
// same bits. The kernels live in functions of their own, compiled for AVX2 by attribute: nothing of them
// reaches code that runs on other processors.
namespace widelanes {

// True when the processor (and its operating system) runs AVX2 and the wide kernels are allowed.
bool available();
// [test] false makes every caller take the SSE2 forms, so tests can compare both on one machine.
void allow(bool allowed);

// EchoLinePair::saturate for n pairs (both lines of a sample) in place, two pairs per step; scratch
// holds 4 n doubles.
void saturatePairs(float* pairs, double* scratch, int n);

} // namespace widelanes
