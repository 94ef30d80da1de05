// The audio thread of the built module never allocates, frees or waits on a lock: counting hooks on the
// allocator and the blocking primitives (RealtimeHooks) watch a real audio thread while it drives the
// module as hosts do — blocks of odd sizes at several sample rates, host automation of every parameter
// (invalid values included) between blocks, MIDI program changes, controllers and notes inside blocks,
// and blocks with, without and with unusable host time. The CLAP module is watched the same way, its
// parameter, MIDI and transport events inside the blocks.

#include "LeanClapHost.h"
#include "LeanVstHost.h"
#include "RealtimeHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kParameters = 39;
constexpr int kMaxFrames = 4096;
constexpr std::array<int, 16> kBlockSizes = {1,   2,   3,   7,   31,   64,   100,  127,
                                             128, 257, 333, 511, 1000, 1024, 2047, 4096};

// Runs work on a thread of its own, as a host's audio thread, and returns what that thread counted.
template <class Work>
realtimehooks::Counts onAudioThread(Work&& work) {
    realtimehooks::Counts result;
    std::thread audio([&] {
        realtimehooks::reset();
        work();
        result = realtimehooks::counts();
    });
    audio.join();
    return result;
}

float automationValue(std::mt19937& random) {
    static constexpr float kInvalid[] = {std::numeric_limits<float>::quiet_NaN(),
                                         std::numeric_limits<float>::infinity(),
                                         -std::numeric_limits<float>::infinity(),
                                         -0.5f,
                                         1.5f,
                                         std::numeric_limits<float>::denorm_min(),
                                         1e30f};
    if (random() % 8 == 0) return kInvalid[random() % std::size(kInvalid)];
    return static_cast<float>(random() % 10001) / 10000.0f;
}

// Two tones with a click every 997 samples, so the onset detector and the echoes have work.
void fillInput(std::vector<float>& left, std::vector<float>& right) {
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = 0.5f * std::sin(0.013f * static_cast<float>(i)) + (i % 997 == 0 ? 0.5f : 0.0f);
        right[i] = 0.5f * std::cos(0.007f * static_cast<float>(i));
    }
}

class RealtimeSafety : public testing::TestWithParam<float> {
protected:
    void SetUp() override {
        ASSERT_TRUE(module.valid()) << module.getError();
        ASSERT_TRUE(plugin.valid());
        plugin.start(GetParam(), kMaxFrames);
        fillInput(inL, inR);
    }

    leanhost::LeanModule module{CALVANE_MODULE_PATH};
    leanhost::LeanInstance plugin{module};
    std::vector<float> inL = std::vector<float>(kMaxFrames), inR = std::vector<float>(kMaxFrames);
    std::vector<float> outL = std::vector<float>(kMaxFrames), outR = std::vector<float>(kMaxFrames);
    leanhost::MidiEventList<16> events;
};

TEST_P(RealtimeSafety, AudioThreadNeverAllocatesFreesOrLocks) {
    const float rate = GetParam();
    std::mt19937 random(static_cast<unsigned>(rate));
    bool outputFinite = true;
    long blocks = 0;
    float* inputs[2] = {inL.data(), inR.data()};
    float* outputs[2] = {outL.data(), outR.data()};

    const realtimehooks::Counts counted = onAudioThread([&] {
        realtimehooks::ArmedScope armed;
        double ppq = 0.0;
        for (int round = 0; round < 3; ++round) {
            for (const int frames : kBlockSizes) {
                // Host automation from the audio thread, every parameter in turn plus random ones.
                plugin.setParameter(static_cast<VstInt32>(blocks % kParameters), automationValue(random));
                for (int k = 0; k < 3; ++k)
                    plugin.setParameter(static_cast<VstInt32>(random() % kParameters),
                                        automationValue(random));

                // Program changes, controllers and notes inside the block; some programs do not exist.
                events.clear();
                if (blocks % 3 == 0) {
                    const auto at = [&] {
                        return static_cast<VstInt32>(random() % static_cast<unsigned>(frames));
                    };
                    events.add(at(), 0xC0, static_cast<unsigned char>(random() % 24), 0);
                    events.add(at(), 0xB0, 11, static_cast<unsigned char>(random() % 128));
                    events.add(at(), 0x90, 60, 100);
                    events.add(at(), 0xE0, 0, 64);
                    events.add(at(), 0xC3, static_cast<unsigned char>(random() % 8), 0);
                    plugin.dispatch(effProcessEvents, 0, 0, events.list());
                }

                // Host time: playing, absent, or numbers no tempo can have.
                switch (blocks % 4) {
                case 0:
                case 1:
                    plugin.provideTime = true;
                    plugin.timeInfo.tempo = 60.0 + static_cast<double>(random() % 180);
                    plugin.timeInfo.ppqPos = ppq;
                    break;
                case 2:
                    plugin.provideTime = false;
                    break;
                default:
                    plugin.provideTime = true;
                    plugin.timeInfo.tempo = blocks % 8 == 3 ? std::numeric_limits<double>::quiet_NaN() : 0.0;
                    break;
                }
                ppq += static_cast<double>(frames) / rate * 2.0;

                plugin.process(inputs, outputs, frames);
                for (int i = 0; i < frames; ++i)
                    outputFinite = outputFinite && std::isfinite(outL[static_cast<std::size_t>(i)]) &&
                                   std::isfinite(outR[static_cast<std::size_t>(i)]);
                ++blocks;
            }
        }
    });

    EXPECT_EQ(counted.allocations, 0);
    EXPECT_EQ(counted.deallocations, 0);
    EXPECT_EQ(counted.locks, 0);
    EXPECT_TRUE(outputFinite);
    EXPECT_EQ(blocks, 3 * static_cast<long>(kBlockSizes.size()));
}

INSTANTIATE_TEST_SUITE_P(SampleRates, RealtimeSafety,
                         testing::Values(22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f));

// Calvane.clap on the audio thread: parameter events at random samples (values outside the range and
// not numbers among them), MIDI program changes, controllers and notes inside the blocks (each program
// change sends every value back to the host inside that block), a transport that plays, is absent, or
// carries no usable tempo, and blocks of odd sizes.
class RealtimeSafetyClap : public testing::TestWithParam<double> {
protected:
    void SetUp() override {
        ASSERT_TRUE(module.valid()) << module.getError();
        ASSERT_TRUE(plugin.valid());
        plugin.start(GetParam(), kMaxFrames);
        fillInput(inL, inR);
    }

    leanhost::LeanClapModule module{CALVANE_CLAP_MODULE_PATH};
    leanhost::LeanClapInstance plugin{module};
    std::vector<float> inL = std::vector<float>(kMaxFrames), inR = std::vector<float>(kMaxFrames);
    std::vector<float> outL = std::vector<float>(kMaxFrames), outR = std::vector<float>(kMaxFrames);
    leanhost::LeanClapEvents<64> events;
};

TEST_P(RealtimeSafetyClap, AudioThreadNeverAllocatesFreesOrLocks) {
    const double rate = GetParam();
    std::mt19937 random(static_cast<unsigned>(rate) + 1);
    bool outputFinite = true;
    long blocks = 0;
    float* inputs[2] = {inL.data(), inR.data()};
    float* outputs[2] = {outL.data(), outR.data()};

    const realtimehooks::Counts counted = onAudioThread([&] {
        realtimehooks::ArmedScope armed;
        double beats = 0.0;
        for (int round = 0; round < 3; ++round) {
            for (const int frames : kBlockSizes) {
                const auto n = static_cast<std::uint32_t>(frames);
                const auto at = [&] { return static_cast<std::uint32_t>(random() % n); };
                // Events in time order: a few at random samples, then the block's MIDI.
                std::array<std::uint32_t, 4> times{at(), at(), at(), at()};
                std::sort(times.begin(), times.end());
                events.clear();
                events.addValue(times[0], static_cast<clap_id>(blocks % kParameters),
                                automationValue(random));
                events.addValue(times[1], static_cast<clap_id>(random() % kParameters),
                                automationValue(random));
                if (blocks % 3 == 0) {
                    events.addMidi(times[2], 0xB0, 11, static_cast<std::uint8_t>(random() % 128));
                    events.addMidi(times[2], 0xC0, static_cast<std::uint8_t>(random() % 24), 0);
                    events.addMidi(times[3], 0x90, 60, 100);
                    events.addMidi(times[3], 0xC3, static_cast<std::uint8_t>(random() % 8), 0);
                }
                events.addValue(times[3], static_cast<clap_id>(random() % kParameters),
                                automationValue(random));

                clap_event_transport transport{};
                transport.header = {sizeof transport, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
                transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE;
                transport.song_pos_beats = static_cast<clap_beattime>(beats * CLAP_BEATTIME_FACTOR);
                const clap_event_transport* time = &transport;
                switch (blocks % 4) {
                case 0:
                case 1:
                    transport.flags |= CLAP_TRANSPORT_IS_PLAYING;
                    transport.tempo = 60.0 + static_cast<double>(random() % 180);
                    break;
                case 2:
                    time = nullptr;
                    break;
                default:
                    transport.tempo = blocks % 8 == 3 ? std::numeric_limits<double>::quiet_NaN() : 0.0;
                    break;
                }
                beats += static_cast<double>(frames) / rate * 2.0;

                plugin.process(inputs, outputs, n, events.list(), time);
                for (int i = 0; i < frames; ++i)
                    outputFinite = outputFinite && std::isfinite(outL[static_cast<std::size_t>(i)]) &&
                                   std::isfinite(outR[static_cast<std::size_t>(i)]);
                ++blocks;
            }
        }
    });

    EXPECT_EQ(counted.allocations, 0);
    EXPECT_EQ(counted.deallocations, 0);
    EXPECT_EQ(counted.locks, 0);
    EXPECT_TRUE(outputFinite);
    EXPECT_EQ(blocks, 3 * static_cast<long>(kBlockSizes.size()));
    // The program changes were told to the host, inside their blocks.
    EXPECT_GE(plugin.outputEvents, kParameters);
}

INSTANTIATE_TEST_SUITE_P(SampleRates, RealtimeSafetyClap,
                         testing::Values(22050.0, 44100.0, 96000.0, 192000.0));

// The counters do see the module and the blocking primitives: a state chunk, built and read on the
// main thread, allocates inside the module, and a mutex counts.
TEST(RealtimeHooks, SeeTheModuleAndTheLocks) {
    leanhost::LeanModule module{CALVANE_MODULE_PATH};
    ASSERT_TRUE(module.valid()) << module.getError();
    leanhost::LeanInstance plugin{module};
    ASSERT_TRUE(plugin.valid());
    plugin.start(48000.0f, 512);

    std::mutex mutex;
    const realtimehooks::Counts counted = onAudioThread([&] {
        realtimehooks::ArmedScope armed;
        void* chunk = nullptr;
        const VstIntPtr size = plugin.dispatch(effGetChunk, 0, 0, &chunk);
        plugin.dispatch(effSetChunk, 0, size, chunk);
        const std::lock_guard<std::mutex> lock(mutex);
    });
    EXPECT_GT(counted.allocations, 0);
    EXPECT_GT(counted.deallocations, 0);
    EXPECT_GT(counted.locks, 0);
}

} // namespace
