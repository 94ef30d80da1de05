// The engine's cost through each adapter, in one process and one run: Calvane.clap driven by a lean CLAP
// host against the VST 2.4 module driven by a lean VST host (tests/support), the same start-up program,
// the same music, 48 kHz, in blocks of 64 and 256 frames:
//   Vst2/Clap            plain blocks
//   Vst2Automated/ClapAutomated   four parameter changes a block: VST 2.4 sends them before the block
//                        (setParameter), CLAP as events at their samples inside it (the adapter splits
//                        the block there), so the difference is the price of sample accuracy
// Counter per_frame: the benchmark thread's CPU time per stereo frame. The modules' own copies of everything are
// compared, as hosts load them.
//
// Run by hand (Release build), interleaved so that both see the same machine:
//   build/bench/clap/clap_bench --benchmark_repetitions=12 --benchmark_enable_random_interleaving=true
//       --benchmark_report_aggregates_only=true --benchmark_min_time=0.5
// and compare the medians of per_frame.

#include "LeanClapHost.h"
#include "LeanVstHost.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr double kRate = 48000.0;
constexpr std::size_t kMusicFrames = 48000 * 4;

// Noise bursts and decaying plucks on a 250 ms grid with a quiet second every four: what an echo meets.
struct Music {
    Music() : left(kMusicFrames), right(kMusicFrames) {
        std::uint32_t seed = 12345u;
        for (std::size_t i = 0; i < kMusicFrames; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const double noise = static_cast<double>(seed >> 8) / 16777216.0 - 0.5;
            const std::size_t inBeat = i % 12000;
            const bool quiet = (i / 48000) % 4 == 3;
            const double envelope = quiet ? 0.0 : std::exp(-static_cast<double>(inBeat) / 2400.0);
            const double pluck = std::sin(2.0 * 3.14159265358979 * 220.0 * static_cast<double>(i) / kRate);
            left[i] = static_cast<float>(envelope * ((i / 12000) % 2 == 0 ? 0.6 * noise : 0.5 * pluck));
            right[i] = static_cast<float>(envelope * 0.5 * pluck);
        }
    }
    std::vector<float> left, right;
};

const Music& music() {
    static const Music m;
    return m;
}

leanhost::LeanModule& vstModule() {
    static leanhost::LeanModule module(CALVANE_MODULE_PATH);
    return module;
}

leanhost::LeanClapModule& clapModule() {
    static leanhost::LeanClapModule module(CALVANE_CLAP_MODULE_PATH);
    return module;
}

// The changes of one block: parameter and normalised value, at four places.
struct Change {
    int index;
    std::uint32_t at;
};
constexpr Change kChanges[] = {{8, 0}, {13, 1}, {31, 2}, {32, 3}};
float changeValue(long block, int k) {
    return 0.3f + 0.1f * static_cast<float>((block + k) % 5);
}

template <class Process>
void run(benchmark::State& state, Process&& process) {
    const auto frames = static_cast<std::uint32_t>(state.range(0));
    std::vector<float> outL(frames), outR(frames);
    std::size_t at = 0;
    long block = 0;
    const auto one = [&] {
        if (at + frames > kMusicFrames) at = 0;
        float* in[2] = {const_cast<float*>(music().left.data() + at),
                        const_cast<float*>(music().right.data() + at)};
        float* out[2] = {outL.data(), outR.data()};
        process(in, out, frames, block++);
        at += frames;
    };
    // A second of warming up: delay lines filled, caches and branch predictors settled.
    for (std::size_t done = 0; done < 48000; done += frames)
        one();
    for (auto _ : state) {
        one();
        benchmark::DoNotOptimize(outL.data());
        benchmark::ClobberMemory();
    }
    // Seconds of CPU time per frame (shown with its unit prefix: 9.5n is 9.5 ns).
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * frames,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void vst2(benchmark::State& state, bool automated) {
    if (!vstModule().valid()) {
        state.SkipWithError(vstModule().getError().c_str());
        return;
    }
    leanhost::LeanInstance plugin(vstModule());
    plugin.start(static_cast<float>(kRate), 4096);
    run(state, [&](float** in, float** out, std::uint32_t frames, long block) {
        if (automated)
            for (int k = 0; k < 4; ++k)
                plugin.setParameter(kChanges[k].index, changeValue(block, k));
        plugin.process(in, out, static_cast<VstInt32>(frames));
    });
}

void clap(benchmark::State& state, bool automated) {
    if (!clapModule().valid()) {
        state.SkipWithError(clapModule().getError().c_str());
        return;
    }
    leanhost::LeanClapInstance plugin(clapModule());
    plugin.start(kRate, 4096);
    leanhost::LeanClapEvents<8> events;
    run(state, [&](float** in, float** out, std::uint32_t frames, long block) {
        events.clear();
        if (automated)
            for (int k = 0; k < 4; ++k)
                events.addValue(kChanges[k].at * frames / 4, static_cast<clap_id>(kChanges[k].index),
                                changeValue(block, k));
        plugin.process(in, out, frames, events.list());
    });
}

void BM_Vst2(benchmark::State& state) {
    vst2(state, false);
}
void BM_Clap(benchmark::State& state) {
    clap(state, false);
}
void BM_Vst2Automated(benchmark::State& state) {
    vst2(state, true);
}
void BM_ClapAutomated(benchmark::State& state) {
    clap(state, true);
}

BENCHMARK(BM_Vst2)->Arg(64)->Arg(256);
BENCHMARK(BM_Clap)->Arg(64)->Arg(256);
BENCHMARK(BM_Vst2Automated)->Arg(64)->Arg(256);
BENCHMARK(BM_ClapAutomated)->Arg(64)->Arg(256);

} // namespace

BENCHMARK_MAIN();
