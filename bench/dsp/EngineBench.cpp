// Cost of the echo engine per stereo frame at 48 kHz in 256-frame blocks: the default program,
// everything switched on, and a silent tail after loud input (which must cost what sound costs).
// The "per_frame" counter is the time per stereo frame.
#include "EngineScenarios.h"

#include <benchmark/benchmark.h>

namespace {

void run(benchmark::State& state, bench::Scenario scenario) {
    auto engine = bench::prepare(scenario);
    for (auto _ : state) {
        engine->block();
        benchmark::DoNotOptimize(engine->outL.data());
        benchmark::ClobberMemory();
    }
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * bench::kBlock,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DefaultProgram(benchmark::State& state) {
    run(state, bench::Scenario::Default);
}
void BM_EverythingOn(benchmark::State& state) {
    run(state, bench::Scenario::EverythingOn);
}
void BM_SilentTailAfterLoudInput(benchmark::State& state) {
    run(state, bench::Scenario::SilentTail);
}

BENCHMARK(BM_DefaultProgram)->MinTime(2.0);
BENCHMARK(BM_EverythingOn)->MinTime(2.0);
// Long enough to pass the point where a plain feedback tail would reach subnormal numbers.
BENCHMARK(BM_SilentTailAfterLoudInput)->MinTime(4.0);

} // namespace
