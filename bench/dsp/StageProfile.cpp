// Time stamp counts per stage of the engine's segment loop, per stereo frame:
//   stage_profile <default|full|tail> [block] [seconds] [sse2] [start]
// (sse2: the SSE2 kernels even where the processor runs the AVX2 ones, see dsp/WideLanes.h; start: from
// the instance's first sample, as the peer comparison runs, while the delay glides still move, instead of
// after the scenario's preparation and one more second)
// Built only in a build configured with -DCALVANE_STAGE_TIMING=ON (the marks in the engine count only
// there, and the fences around each mark keep the stages from overlapping, so the total is a little above
// an ordinary build's). Pin it to one core (taskset); the counts are time stamp counter ticks, whose rate
// the last line states.
#include "EngineScenarios.h"
#include "StageTiming.h"
#include "WideLanes.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::string name = argc > 1 ? argv[1] : "default";
    const int block = argc > 2 ? std::atoi(argv[2]) : bench::kBlock;
    const double seconds = argc > 3 ? std::atof(argv[3]) : 20.0;
    bool fromStart = false;
    for (int i = 4; i < argc; ++i) {
        if (std::string(argv[i]) == "sse2") widelanes::allow(false);
        if (std::string(argv[i]) == "start") fromStart = true;
    }
    if (block < 1 || block > 8192 || !(seconds > 0.0)) {
        std::fprintf(stderr,
                     "usage: stage_profile <default|full|tail> [block 1..8192] [seconds] [sse2] [start]\n");
        return 64;
    }
    std::unique_ptr<bench::Engine> engine;
    if (fromStart) {
        engine = std::make_unique<bench::Engine>();
        if (bench::scenarioFromName(name) == bench::Scenario::EverythingOn)
            bench::everythingOn(*engine->synth);
        bench::makeMusic(engine->inL, engine->inR, 10.0);
    } else {
        engine = bench::prepare(bench::scenarioFromName(name));
    }
    std::vector<float> left(static_cast<std::size_t>(block)), right(static_cast<std::size_t>(block));
    auto run = [&](long frames) {
        for (long done = 0; done < frames; done += block) {
            if (engine->position + static_cast<std::size_t>(block) > engine->inL.size()) engine->position = 0;
            float* in[2] = {engine->inL.data() + engine->position, engine->inR.data() + engine->position};
            float* out[2] = {left.data(), right.data()};
            engine->synth->processReplacing(in, out, block, 0.0, 120.0);
            engine->position += static_cast<std::size_t>(block);
        }
    };
    if (!fromStart)
        run(static_cast<long>(bench::kRate)); // one second settles what the preparation left moving
    for (std::uint64_t& count : stagetiming::counts)
        count = 0;
    const long frames = static_cast<long>(seconds * bench::kRate) / block * block;
    const auto wallStart = std::chrono::steady_clock::now();
    const std::uint64_t start = stagetiming::stamp();
    run(frames);
    const std::uint64_t end = stagetiming::stamp();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    double sum = 0.0;
    std::printf("%s%s, block %d, %ld frames at 48 kHz, %s kernels: ticks per stereo frame\n", name.c_str(),
                fromStart ? " from the start" : "", block, frames, widelanes::available() ? "AVX2" : "SSE2");
    for (int stage = 0; stage < stagetiming::kStageCount; ++stage) {
        const double perFrame = static_cast<double>(stagetiming::counts[stage]) / static_cast<double>(frames);
        sum += perFrame;
        std::printf("  %-42s %7.2f\n", stagetiming::kStageNames[stage], perFrame);
    }
    const double whole = static_cast<double>(end - start) / static_cast<double>(frames);
    std::printf("  %-42s %7.2f (whole run %.2f; the rest is outside the segments)\n", "sum", sum, whole);
    std::printf("  %.3f ticks per ns; whole run %.2f ns per frame\n",
                static_cast<double>(end - start) / (wall * 1e9), wall * 1e9 / static_cast<double>(frames));
    return 0;
}
