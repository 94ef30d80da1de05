#pragma once

// Time stamp counts per stage of a segment, for the stage profile bench (bench/dsp/StageProfile.cpp).
// Only a build configured with -DCALVANE_STAGE_TIMING=ON counts; otherwise the marks are empty. The
// counters are process-wide and unsynchronised: one engine on one thread.
#ifdef CALVANE_STAGE_TIMING
#include <cstdint>
#include <x86intrin.h>
#endif

namespace stagetiming {

// Each mark closes the stage it names: the time since the previous mark is added to it.
enum Stage {
    kInputLimits,
    kInputGain,
    kShares,
    kDrift,
    kOnsets,
    kReads,
    kShifters,
    kLineFilters,
    kLineWrites,
    kLineTicks,
    kMix,
    kOutput,
    kStageCount
};

inline constexpr const char* kStageNames[kStageCount] = {
    "input limits and sums",
    "input gain and dither",
    "input shares",
    "drift",
    "input DC blocker and onset detectors",
    "line reads",
    "feedback input (and pitch shifters)",
    "line filters",
    "line saturation and writes",
    "line ticks (reads among writes)",
    "mix (tape, levels, pans)",
    "output low-pass, dry, meter, DC blocker",
};

#ifdef CALVANE_STAGE_TIMING
inline std::uint64_t counts[kStageCount] = {};
inline std::uint64_t last = 0;
inline std::uint64_t stamp() {
    _mm_lfence();
    const std::uint64_t t = __rdtsc();
    _mm_lfence();
    return t;
}
inline void start() {
    last = stamp();
}
inline void mark(Stage stage) {
    const std::uint64_t t = stamp();
    counts[stage] += t - last;
    last = t;
}
#else
inline void start() {}
inline void mark(Stage) {}
#endif

} // namespace stagetiming
