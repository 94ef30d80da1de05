// Fixed run for instruction counts: `dsp_instruction_run <default|full|tail> <frames> [warm-up seconds]`
// prepares the scenario, runs the optional warm-up (uncounted), then processes the frames with
// callgrind's collection switched on around that loop only.
//   valgrind --tool=callgrind --collect-atstart=no build/bench/dsp/dsp_instruction_run default 48000
// Instructions per frame = collected instructions / frames (the program prints the frame count).
// The prepared state is 2 s after start, with the delay glides still moving; a warm-up of 8 s or more
// measures the steady state a session spends most of its time in (glides at rest).
#include "EngineScenarios.h"

// Without valgrind's header the program still runs; collection then covers the whole run.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const std::string name = argc > 1 ? argv[1] : "default";
    const long frames = argc > 2 ? std::atol(argv[2]) : 48000;
    const double warmUpSeconds = argc > 3 ? std::atof(argv[3]) : 0.0;
    auto engine = bench::prepare(bench::scenarioFromName(name));
    for (long b = 0; b < static_cast<long>(warmUpSeconds * bench::kRate) / bench::kBlock; ++b)
        engine->block();
    const long blocks = frames / bench::kBlock;
    double sum = 0.0;
    CALLGRIND_TOGGLE_COLLECT;
    for (long b = 0; b < blocks; ++b) {
        engine->block();
        sum += engine->outL[0];
    }
    CALLGRIND_TOGGLE_COLLECT;
    std::printf("%s: %ld frames processed (checksum %g)\n", name.c_str(), blocks * bench::kBlock, sum);
    return 0;
}
