// The VST 3 module's audio thread under the same watch as the VST 2.4 module's (RealtimeSafetyTest.cpp): no
// allocation, free or lock while a real audio thread drives process as hosts do — blocks of odd sizes at
// several sample rates, parameter changes inside the blocks (invalid values, unknown ids and the program
// parameter included), MIDI program changes, controllers and notes on the event input, and blocks with,
// without and with unusable process context. The output stays finite.

#include "RealtimeHooks.h"
#include "Vst3TestHost.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace vst3;

constexpr int kMaxFrames = 4096;
constexpr std::array<int, 16> kBlockSizes = {1,   2,   3,   7,   31,   64,   100,  127,
                                             128, 257, 333, 511, 1000, 1024, 2047, 4096};

std::shared_ptr<vst3host::Module> module() {
    static std::shared_ptr<vst3host::Module> loaded = [] {
        std::string error;
        auto m = vst3host::Module::load(CALVANE_VST3_BUNDLE, error);
        if (!m) ADD_FAILURE() << "cannot load " << CALVANE_VST3_BUNDLE << ": " << error;
        return m;
    }();
    return loaded;
}

double hostValue(std::mt19937& random) {
    static constexpr double kInvalid[] = {std::numeric_limits<double>::quiet_NaN(),
                                          std::numeric_limits<double>::infinity(),
                                          -std::numeric_limits<double>::infinity(),
                                          -0.5,
                                          1.5,
                                          std::numeric_limits<double>::denorm_min(),
                                          1e300};
    if (random() % 8 == 0) return kInvalid[random() % std::size(kInvalid)];
    return static_cast<double>(random() % 10001) / 10000.0;
}

class RealtimeSafetyVst3 : public testing::TestWithParam<double> {};

TEST_P(RealtimeSafetyVst3, AudioThreadNeverAllocatesFreesOrLocks) {
    ASSERT_TRUE(module());
    vst3host::Instance plugin(module());
    ASSERT_TRUE(plugin.valid());
    const double rate = GetParam();
    plugin.start(rate, kMaxFrames);
    std::vector<float> inL(kMaxFrames), inR(kMaxFrames), outL(kMaxFrames), outR(kMaxFrames);
    for (std::size_t i = 0; i < inL.size(); ++i) {
        inL[i] = 0.5f * std::sin(0.013f * static_cast<float>(i)) + (i % 997 == 0 ? 0.5f : 0.0f);
        inR[i] = 0.5f * std::cos(0.007f * static_cast<float>(i));
    }
    vst3host::ParameterChanges changes;
    vst3host::EventList events;
    std::mt19937 random(static_cast<unsigned>(rate));
    bool outputFinite = true;
    long blocks = 0;

    realtimehooks::Counts counted;
    std::thread audio([&] {
        realtimehooks::reset();
        {
            realtimehooks::ArmedScope armed;
            for (int round = 0; round < 3; ++round) {
                for (const int frames : kBlockSizes) {
                    const auto at = [&] {
                        return static_cast<int32>(random() % static_cast<unsigned>(frames));
                    };
                    changes.clear();
                    changes.add(static_cast<ParamID>(blocks % 39), at(), hostValue(random));
                    for (int k = 0; k < 3; ++k)
                        changes.add(static_cast<ParamID>(random() % 41), at(), hostValue(random));
                    // A point past the block's end and one of a parameter nobody has.
                    changes.add(8, frames + 5, hostValue(random));
                    changes.add(0x7FFFFFF0, at(), 0.5);

                    events.clear();
                    if (blocks % 3 == 0) {
                        events.addController(at(), ControllerNumbers::kCtrlProgramChange, 0,
                                             static_cast<int>(random() % 24));
                        events.addController(at(), 11, 0, static_cast<int>(random() % 128));
                        events.addNoteOn(at(), 0, 60, 0.8f);
                        events.addController(at(), ControllerNumbers::kPitchBend, 0, 0, 64);
                        events.addController(at(), ControllerNumbers::kCtrlProgramChange, 3,
                                             static_cast<int>(random() % 8));
                    }

                    // Host time: playing, absent, or numbers no tempo can have.
                    plugin.provideContext = blocks % 4 != 2;
                    plugin.playing = blocks % 4 != 1;
                    plugin.tempo = blocks % 4 == 3
                                       ? (blocks % 8 == 3 ? std::numeric_limits<double>::quiet_NaN() : 0.0)
                                       : 60.0 + static_cast<double>(random() % 180);

                    plugin.process(inL.data(), inR.data(), outL.data(), outR.data(), frames, &changes,
                                   &events);
                    for (int i = 0; i < frames; ++i)
                        outputFinite = outputFinite && std::isfinite(outL[static_cast<std::size_t>(i)]) &&
                                       std::isfinite(outR[static_cast<std::size_t>(i)]);
                    ++blocks;
                }
            }
            // setProcessing may come from the audio thread too.
            plugin.processor->setProcessing(0);
            plugin.processor->setProcessing(1);
        }
        counted = realtimehooks::counts();
    });
    audio.join();

    EXPECT_EQ(counted.allocations, 0);
    EXPECT_EQ(counted.deallocations, 0);
    EXPECT_EQ(counted.locks, 0);
    EXPECT_TRUE(outputFinite);
    EXPECT_EQ(blocks, 3 * static_cast<long>(kBlockSizes.size()));
}

// The counters see this module too: saving its state allocates inside it.
TEST(RealtimeHooksVst3, SeeTheModule) {
    ASSERT_TRUE(module());
    vst3host::Instance plugin(module());
    ASSERT_TRUE(plugin.valid());
    realtimehooks::Counts counted;
    std::thread other([&] {
        realtimehooks::reset();
        {
            realtimehooks::ArmedScope armed;
            const std::string state = plugin.getState();
            plugin.setState(state);
        }
        counted = realtimehooks::counts();
    });
    other.join();
    EXPECT_GT(counted.allocations, 0);
    EXPECT_GT(counted.deallocations, 0);
}

INSTANTIATE_TEST_SUITE_P(SampleRates, RealtimeSafetyVst3,
                         testing::Values(22050.0, 44100.0, 48000.0, 96000.0, 192000.0));

} // namespace
