// The engine's cost through the VST 3 adapter against the VST 2.4 module's, in the same run: both built
// modules loaded side by side, each an instance on its first program at 48 kHz, transport playing at
// 120 bpm, fed the same music in 256-frame blocks.
//
//   BM_Vst2Block, BM_Vst3Block        one block through each module, measured on their own
//   BM_Vst3BlockWithChanges           a block carrying four parameter changes inside it (split there)
//   BM_SideBySide                     the two modules' blocks interleaved, timed on the thread's CPU
//                                     clock: counters vst2_ns, vst3_ns (per block) and vst3_over_vst2, the
//                                     figure to read (interleaving keeps other load on the machine from
//                                     falling on one side only)
//
// Run by hand (Release build):  build/bench/vst3/vst3_bench --benchmark_repetitions=5
//     --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include "LeanVstHost.h"
#include "Vst3TestHost.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kBlock = 256;
constexpr double kRate = 48000.0;
constexpr int kSignalBlocks = 512; // about 2.7 s of music, played round and round

struct Music {
    std::vector<float> left, right;
    Music() : left(kBlock * kSignalBlocks), right(kBlock * kSignalBlocks) {
        unsigned noise = 1;
        for (std::size_t i = 0; i < left.size(); ++i) {
            noise = noise * 1664525u + 1013904223u;
            const float burst = i % 12000 < 2000 ? static_cast<float>(noise >> 9) / 8388608.0f - 1.0f : 0.0f;
            left[i] = 0.4f * std::sin(0.021f * static_cast<float>(i)) + 0.2f * burst;
            right[i] = 0.3f * std::sin(0.017f * static_cast<float>(i)) - 0.1f * burst;
        }
    }
};

const Music& music() {
    static const Music signal;
    return signal;
}

class Vst2Side {
public:
    Vst2Side() : module(CALVANE_MODULE_PATH), plugin(module) {
        if (plugin.valid()) plugin.start(static_cast<float>(kRate), kBlock);
    }
    bool valid() const { return plugin.valid(); }
    void block(std::size_t at) {
        float* in[2] = {const_cast<float*>(&music().left[at]), const_cast<float*>(&music().right[at])};
        float* out[2] = {outL.data(), outR.data()};
        plugin.timeInfo.ppqPos += kBlock / kRate * 2.0;
        plugin.process(in, out, kBlock);
    }

private:
    leanhost::LeanModule module;
    leanhost::LeanInstance plugin;
    std::vector<float> outL = std::vector<float>(kBlock), outR = std::vector<float>(kBlock);
};

std::shared_ptr<vst3host::Module> vst3Module() {
    static std::shared_ptr<vst3host::Module> loaded = [] {
        std::string error;
        return vst3host::Module::load(CALVANE_VST3_BUNDLE, error);
    }();
    return loaded;
}

class Vst3Side {
public:
    Vst3Side() : plugin(vst3Module()) {
        if (plugin.valid()) plugin.start(kRate, kBlock);
    }
    bool valid() const { return plugin.valid(); }
    void block(std::size_t at, vst3host::ParameterChanges* changes = nullptr) {
        plugin.process(&music().left[at], &music().right[at], outL.data(), outR.data(), kBlock, changes);
    }

private:
    vst3host::Instance plugin;
    std::vector<float> outL = std::vector<float>(kBlock), outR = std::vector<float>(kBlock);
};

std::size_t nextBlock(std::size_t& index) {
    const std::size_t at = index * kBlock;
    index = (index + 1) % kSignalBlocks;
    return at;
}

void BM_Vst2Block(benchmark::State& state) {
    Vst2Side side;
    if (!side.valid()) return state.SkipWithError("the VST 2.4 module did not load");
    std::size_t index = 0;
    for (auto _ : state)
        side.block(nextBlock(index));
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_Vst2Block);

void BM_Vst3Block(benchmark::State& state) {
    Vst3Side side;
    if (!side.valid()) return state.SkipWithError("the VST 3 module did not load");
    std::size_t index = 0;
    for (auto _ : state)
        side.block(nextBlock(index));
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_Vst3Block);

void BM_Vst3BlockWithChanges(benchmark::State& state) {
    Vst3Side side;
    if (!side.valid()) return state.SkipWithError("the VST 3 module did not load");
    vst3host::ParameterChanges changes;
    std::size_t index = 0;
    long n = 0;
    for (auto _ : state) {
        changes.clear();
        const double wobble = 0.3 + 0.1 * static_cast<double>(n++ % 7) / 7.0;
        changes.add(8, 40, wobble);
        changes.add(31, 100, wobble / 2.0);
        changes.add(13, 160, wobble);
        changes.add(1, 220, 1.0 - wobble);
        side.block(nextBlock(index), &changes);
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_Vst3BlockWithChanges);

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

void BM_SideBySide(benchmark::State& state) {
    Vst2Side vst2;
    Vst3Side vst3;
    if (!vst2.valid() || !vst3.valid()) return state.SkipWithError("a module did not load");
    constexpr int kRun = 16; // blocks of one side before the other's turn
    double vst2Seconds = 0.0;
    double vst3Seconds = 0.0;
    long blocks = 0;
    std::size_t index2 = 0;
    std::size_t index3 = 0;
    for (auto _ : state) {
        double start = threadSeconds();
        for (int i = 0; i < kRun; ++i)
            vst2.block(nextBlock(index2));
        vst2Seconds += threadSeconds() - start;
        start = threadSeconds();
        for (int i = 0; i < kRun; ++i)
            vst3.block(nextBlock(index3));
        vst3Seconds += threadSeconds() - start;
        blocks += kRun;
    }
    state.counters["vst2_ns"] = 1e9 * vst2Seconds / static_cast<double>(blocks);
    state.counters["vst3_ns"] = 1e9 * vst3Seconds / static_cast<double>(blocks);
    state.counters["vst3_over_vst2"] = vst3Seconds / vst2Seconds;
}
BENCHMARK(BM_SideBySide)->MinTime(3.0);

} // namespace
