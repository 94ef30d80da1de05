// Soak run of the built VST 2.4 module: several instances on one audio thread, each fed minutes of
// "music" (noise bursts, sine plucks and long silences) in 256-frame blocks at 48 kHz, while every block
// brings random host automation (invalid values included: not-a-number, infinities, out-of-range,
// subnormal), some blocks MIDI program changes at random offsets, and now and then the instance's state
// chunk is saved and loaded back between blocks, as a host saving and reopening a project does.
//
// Fails (SkipWithError) when any output sample is not finite or exceeds the bound, or when the heap
// grows after warm-up by more than the chunk reloads account for. Counters:
//   block_median_us, block_p999_us, block_worst_us, worst_over_median   CPU time of one instance's block
//       (the audio thread's own CPU clock, so other programs on the machine do not count)
//   first_minute_median_us, last_minute_median_us                       drift of the typical block
//   wall_worst_us                                                        the worst block by the wall clock
//   plain_worst_us, switch_worst_us, line_switch_worst_us
//       the worst block with neither a MIDI program change nor automation of a line's on switch, with a
//       program change, and with that automation (switching a line off zeroes its 2 MiB delay memory
//       inside the block, as does a program that turns a line off)
//   peak_abs                                                             largest output magnitude
//   heap_growth_B, reload_growth_B, other_growth_B                       heap in use after warm-up to end:
//       all of it, the part the chunk reloads added (each accepted chunk is kept as a project program,
//       by design), and the rest, which must be nil
//   rss_growth_kB, chunk_reloads, blocks
//
// Run by hand (Release build):  build/bench/soak/soak_bench --benchmark_filter=BM_Soak/8/600
// The short variant (2 instances, 40 s) is a quick check of the harness itself.

#include "EchoParameters.h"
#include "LeanVstHost.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <limits>
#include <malloc.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr float kRate = 48000.0f;
constexpr int kBlock = 256;
constexpr int kParameters = EchoParameters::kCount;
constexpr VstInt32 kLine1On = EchoParameters::kLine1On;
constexpr VstInt32 kLine2On = EchoParameters::kLine2On;
// As in the fuzz targets: with input inside -1..1 anything beyond this is a runaway.
constexpr float kOutputBound = 64.0f;
constexpr double kWarmUpSeconds = 30.0;
constexpr int kBlocksBetweenReloads = 1000; // about 5.3 s of audio per instance

// Bytes the C library's allocator has handed out and not taken back (small blocks and mapped ones).
std::size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

double threadCpuMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) * 1e-3;
}

long residentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

// Deterministic music: noise bursts and decaying sine plucks on a 250 ms grid, with a silent second
// every eight, so tails ring out into silence (where a careless feedback path turns subnormal).
class Music {
public:
    explicit Music(unsigned seed) : random(seed) {}
    void fill(float* left, float* right, int frames) {
        for (int i = 0; i < frames; ++i, ++position) {
            const std::uint64_t inSecond = position % static_cast<std::uint64_t>(kRate * 8);
            float value = 0.0f;
            if (inSecond < static_cast<std::uint64_t>(kRate * 7)) {
                const std::uint64_t inStep = position % static_cast<std::uint64_t>(kRate / 4);
                const float t = static_cast<float>(inStep) / kRate;
                if (inStep == 0) pitch = 110.0f * std::pow(2.0f, static_cast<float>(random() % 36) / 12.0f);
                const float noise = inStep < 2000 ? uniform(random) * 0.3f : 0.0f;
                value = 0.25f * std::exp(-6.0f * t) * std::sin(6.2831853f * pitch * t) + noise;
            }
            left[i] = value;
            right[i] = 0.8f * value;
        }
    }

private:
    std::mt19937 random;
    std::uniform_real_distribution<float> uniform{-1.0f, 1.0f};
    std::uint64_t position = 0;
    float pitch = 220.0f;
};

float automationValue(std::mt19937& random) {
    static constexpr float kInvalid[] = {std::numeric_limits<float>::quiet_NaN(),
                                         std::numeric_limits<float>::infinity(),
                                         -std::numeric_limits<float>::infinity(),
                                         -1.0f,
                                         2.0f,
                                         std::numeric_limits<float>::denorm_min(),
                                         1e30f};
    if (random() % 10 == 0) return kInvalid[random() % std::size(kInvalid)];
    return static_cast<float>(random() % 100001) / 100000.0f;
}

struct Soaked {
    explicit Soaked(const leanhost::LeanModule& module, unsigned seed) : plugin(module), music(seed) {}
    leanhost::LeanInstance plugin;
    Music music;
    leanhost::MidiEventList<8> events;
};

double median(std::vector<float> values) {
    if (values.empty()) return 0.0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

double quantile(std::vector<float> values, double q) {
    if (values.empty()) return 0.0;
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(q * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

void BM_Soak(benchmark::State& state) {
    const int instances = static_cast<int>(state.range(0));
    const double seconds = static_cast<double>(state.range(1));
    const long blocksPerInstance = static_cast<long>(seconds * kRate / kBlock);
    const long warmUpBlocks = static_cast<long>(kWarmUpSeconds * kRate / kBlock);

    leanhost::LeanModule module(CALVANE_MODULE_PATH);
    if (!module.valid()) {
        state.SkipWithError(module.getError().c_str());
        return;
    }
    std::vector<std::unique_ptr<Soaked>> soaked;
    for (int i = 0; i < instances; ++i) {
        soaked.push_back(std::make_unique<Soaked>(module, 1000u + static_cast<unsigned>(i)));
        soaked.back()->plugin.start(kRate, kBlock);
    }
    std::vector<float> inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock);
    float* inputs[2] = {inL.data(), inR.data()};
    float* outputs[2] = {outL.data(), outR.data()};
    // Touched now, so the resident-size figure measures the plug-in, not this bookkeeping.
    std::vector<float> blockMicroseconds(static_cast<std::size_t>(blocksPerInstance * instances), 0.0f);
    std::size_t measured = 0;
    std::mt19937 random(42);

    long nonFinite = 0, chunkReloads = 0;
    float peak = 0.0f;
    std::size_t heapAtWarmUp = 0;
    long rssAtWarmUp = 0;
    long long reloadGrowth = 0;
    double wallWorst = 0.0;
    double plainWorst = 0.0, switchWorst = 0.0, lineOffWorst = 0.0;
    long rssAtEnd = 0;

    for (auto _ : state) {
        for (long block = 0; block < blocksPerInstance; ++block) {
            if (block == warmUpBlocks) {
                heapAtWarmUp = heapInUse();
                rssAtWarmUp = residentKilobytes();
                reloadGrowth = 0;
            }
            for (int n = 0; n < instances; ++n) {
                Soaked& s = *soaked[static_cast<std::size_t>(n)];
                // Between blocks: automation of a few random parameters and, in turn, of every one.
                // Switching a line off zeroes its whole delay memory in the next block; those blocks
                // are counted apart.
                bool lineSwitched = false;
                const auto automate = [&](VstInt32 index) {
                    s.plugin.setParameter(index, automationValue(random));
                    lineSwitched = lineSwitched || index == kLine1On || index == kLine2On;
                };
                automate(static_cast<VstInt32>(block % kParameters));
                for (int k = 0; k < 2; ++k)
                    automate(static_cast<VstInt32>(random() % kParameters));
                // Now and then the project is saved and reopened: the state chunk goes out and back in.
                if (block % kBlocksBetweenReloads == static_cast<long>(n) * 97 % kBlocksBetweenReloads) {
                    const std::size_t before = heapInUse();
                    void* chunk = nullptr;
                    const VstIntPtr size = s.plugin.dispatch(effGetChunk, 0, 0, &chunk);
                    const std::string copy(static_cast<const char*>(chunk), static_cast<std::size_t>(size));
                    s.plugin.dispatch(effSetChunk, 0, size, const_cast<char*>(copy.data()));
                    ++chunkReloads;
                    reloadGrowth += static_cast<long long>(heapInUse()) - static_cast<long long>(before);
                }
                // Inside some blocks: a program change at a random offset, and a controller.
                const bool programChange = random() % 40 == 0;
                if (programChange) {
                    s.events.clear();
                    s.events.add(static_cast<VstInt32>(random() % kBlock), 0xC0,
                                 static_cast<unsigned char>(random() % 12), 0);
                    s.events.add(static_cast<VstInt32>(random() % kBlock), 0xB0, 11,
                                 static_cast<unsigned char>(random() % 128));
                    s.plugin.dispatch(effProcessEvents, 0, 0, s.events.list());
                }
                s.plugin.timeInfo.ppqPos = static_cast<double>(block) * kBlock / kRate * 2.0;
                s.music.fill(inL.data(), inR.data(), kBlock);

                const auto start = std::chrono::steady_clock::now();
                const double cpuStart = threadCpuMicroseconds();
                s.plugin.process(inputs, outputs, kBlock);
                const double cpuStop = threadCpuMicroseconds();
                const auto stop = std::chrono::steady_clock::now();
                blockMicroseconds[measured++] = static_cast<float>(cpuStop - cpuStart);
                double& worst = programChange ? switchWorst : lineSwitched ? lineOffWorst : plainWorst;
                worst = std::max(worst, cpuStop - cpuStart);
                wallWorst =
                    std::max(wallWorst, std::chrono::duration<double, std::micro>(stop - start).count());

                for (int i = 0; i < kBlock; ++i) {
                    const float l = outL[static_cast<std::size_t>(i)], r = outR[static_cast<std::size_t>(i)];
                    if (!std::isfinite(l) || !std::isfinite(r))
                        ++nonFinite;
                    else
                        peak = std::max({peak, std::fabs(l), std::fabs(r)});
                }
            }
        }
        rssAtEnd = residentKilobytes();
    }
    blockMicroseconds.resize(measured);

    const long long heapGrowth = static_cast<long long>(heapInUse()) - static_cast<long long>(heapAtWarmUp);
    const long long otherGrowth = heapGrowth - reloadGrowth;
    const std::size_t perMinute =
        static_cast<std::size_t>(60.0 * kRate / kBlock) * static_cast<std::size_t>(instances);
    const std::vector<float> firstMinute(
        blockMicroseconds.begin(), blockMicroseconds.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                   perMinute, blockMicroseconds.size())));
    const std::vector<float> lastMinute(
        blockMicroseconds.end() - static_cast<std::ptrdiff_t>(std::min(perMinute, blockMicroseconds.size())),
        blockMicroseconds.end());
    const double medianUs = median(blockMicroseconds);
    const double worstUs = blockMicroseconds.empty()
                               ? 0.0
                               : *std::max_element(blockMicroseconds.begin(), blockMicroseconds.end());

    state.counters["blocks"] = static_cast<double>(blockMicroseconds.size());
    state.counters["block_median_us"] = medianUs;
    state.counters["block_p999_us"] = quantile(blockMicroseconds, 0.999);
    state.counters["block_worst_us"] = worstUs;
    state.counters["worst_over_median"] = medianUs > 0.0 ? worstUs / medianUs : 0.0;
    state.counters["first_minute_median_us"] = median(firstMinute);
    state.counters["last_minute_median_us"] = median(lastMinute);
    state.counters["wall_worst_us"] = wallWorst;
    state.counters["plain_worst_us"] = plainWorst;
    state.counters["switch_worst_us"] = switchWorst;
    state.counters["line_switch_worst_us"] = lineOffWorst;
    state.counters["peak_abs"] = peak;
    state.counters["chunk_reloads"] = static_cast<double>(chunkReloads);
    state.counters["heap_growth_B"] = static_cast<double>(heapGrowth);
    state.counters["reload_growth_B"] = static_cast<double>(reloadGrowth);
    state.counters["other_growth_B"] = static_cast<double>(otherGrowth);
    state.counters["rss_growth_kB"] = static_cast<double>(rssAtEnd - rssAtWarmUp);

    if (nonFinite > 0)
        state.SkipWithError("output samples that are not finite");
    else if (peak > kOutputBound)
        state.SkipWithError("output beyond the bound");
    else if (otherGrowth > 4096)
        state.SkipWithError("the heap grew after warm-up beyond what the chunk reloads keep");
}

BENCHMARK(BM_Soak)->Args({2, 40})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_Soak)->Args({8, 600})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
