// Where the processor runs AVX2 the engine takes its wide kernels (dsp/WideLanes.h), so the suite checks
// those; CTest runs it once more with CALVANE_SSE2_KERNELS set, and then every test (the golden hashes, the
// block forms against the sample forms, allocation and subnormals) checks the SSE2 forms, which every other
// x86-64 processor runs.
#include "WideLanes.h"

#include <cstdlib>

namespace {
const bool kKernelsChosen = [] {
    if (std::getenv("CALVANE_SSE2_KERNELS") != nullptr) widelanes::allow(false);
    return true;
}();
} // namespace
