// The standalone application's JACK process callback never allocates, frees or waits on a lock: the
// counting hooks (RealtimeHooks) watch JACK's process thread for the length of every call of the
// callback, on a private dummy server, while a feeding client plays audio and MIDI into it (program
// changes, of programs that exist and of ones that do not, among notes, controllers, pitch bends and
// system messages), a timebase master comes and goes and the period changes twice.

#include "HostPluginInterface.h"
#include "JackAudio.h"
#include "JackTestClient.h"
#include "Platform.h"
#include "PluginCore.h"
#include "PluginFactory.h"
#include "PresetManager.h"
#include "RealtimeHooks.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <random>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Totals gathered on JACK's process thread and asserted by the test at its end. A wrapper around
// the application's callback clears and arms the hooks, runs one period, disarms them and adds
// what they counted to these atomics, so one stray allocation in any counted period shows in the
// sums. The first test builds the core, swaps the wrapper in before activating the client and
// steps through tempo and period changes by the feeder's frame position. The second runs a
// callback that allocates and locks on purpose, so that zero totals in the first mean something.
std::atomic<long> allocations{0};
std::atomic<long> deallocations{0};
std::atomic<long> locks{0};
std::atomic<long> periods{0};

// The application's callback, counted: JackAudio::process is what the application registers.
int countedProcess(jack_nframes_t frames, void* audio) {
    realtimehooks::reset();
    realtimehooks::arm();
    const int result = JackAudio::process(frames, audio);
    // Disarmed before the counts are read and added up, so that only JackAudio::process lies
    // between arm and disarm.
    realtimehooks::disarm();
    const realtimehooks::Counts counted = realtimehooks::counts();
    allocations += counted.allocations;
    deallocations += counted.deallocations;
    locks += counted.locks;
    ++periods;
    return result;
}

TEST(StandaloneRealtime, ProcessCallbackNeverAllocatesFreesOrLocks) {
    testsupport::JackTestServer server(48000, 256);
    // A machine without JACK skips the test; one that has it but gets no usable server fails.
    if (!server.installed) GTEST_SKIP() << server.problem;
    ASSERT_TRUE(server.available) << server.problem;
    Platform::setResourceDirectory(
        (testsupport::buildDirectory() / "Calvane.vst/Contents/Resources").string());
    PluginFactory* factory = PluginCore::entry();
    PluginCore* core = factory->getPluginInstance();
    SilentHost host;
    core->connectHostAdapter(&host);
    {
        std::string problem;
        std::unique_ptr<JackAudio> audio =
            JackAudio::open("calvane-" + std::to_string(getpid()), factory->getDspEngine(), 120.0, problem);
        ASSERT_NE(audio, nullptr) << problem;
        // Takes the place of the callback already registered, with the same argument. JACK accepts
        // a process callback only while the client is inactive, so this must come before
        // activate().
        ASSERT_EQ(jack_set_process_callback(audio->client(), &countedProcess, audio.get()), 0);
        ASSERT_TRUE(audio->activate(problem)) << problem;

        constexpr double kSeconds = 6.0;
        const auto frames = static_cast<std::size_t>(kSeconds * 48000);
        testsupport::JackTestClient feeder(server, ("feeder-" + std::to_string(getpid())).c_str(), frames);
        ASSERT_TRUE(feeder.valid());
        std::vector<float> left(frames);
        std::vector<float> right(frames);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
        for (std::size_t i = 0; i < frames; ++i) {
            // Noise within 0.5 of zero plus a 0.9 click every 9973 frames, so peaks can reach 1.4,
            // beyond full scale.
            left[i] = noise(random) + (i % 9973 == 0 ? 0.9f : 0.0f);
            right[i] = 0.4f * std::sin(0.01f * static_cast<float>(i));
        }
        feeder.play(std::move(left), std::move(right));
        std::vector<testsupport::JackTestClient::MidiMessage> midi;
        // The last round starts at frame 285700 (100 + 408 * 700) of 288000, so its messages all
        // precede the closing program change at 287000.
        for (std::uint64_t at = 100; at + 2000 < frames; at += 700) {
            const auto program = static_cast<unsigned char>(random() % 24); // 6 programs in category 0
            midi.push_back({at, {static_cast<unsigned char>(0xC0 | (random() % 16)), program, 0}, 2});
            midi.push_back({at + 1, {0x90, 60, 100}, 3});
            midi.push_back({at + 1, {0xB0, 7, static_cast<unsigned char>(random() % 128)}, 3});
            midi.push_back({at + 3, {0xE0, 0, 64}, 3});
            midi.push_back({at + 5, {0xF8, 0, 0}, 1});
            midi.push_back({at + 9, {0x80, 60, 0}, 3});
        }
        // Fixes the outcome after the random changes: program 3 must be current when the test
        // ends.
        midi.push_back({frames - 1000, {0xC0, 3, 0}, 2});
        feeder.send(std::move(midi));
        ASSERT_TRUE(feeder.activate());
        ASSERT_TRUE(feeder.connectTo(audio->clientName()));

        // Waits on the feeder's position in the signal rather than the clock: at(2.0) is frame
        // 96000.
        const auto at = [&](double seconds) {
            return feeder.waitForFrame(static_cast<std::uint64_t>(seconds * 48000), 30.0);
        };
        ASSERT_TRUE(at(1.0));
        ASSERT_TRUE(feeder.becomeTimebaseMaster(90.0));
        ASSERT_TRUE(at(2.0));
        EXPECT_EQ(jack_set_buffer_size(feeder.jack(), 128), 0);
        ASSERT_TRUE(at(3.0));
        feeder.releaseTimebase();
        EXPECT_EQ(jack_set_buffer_size(feeder.jack(), 1024), 0);
        ASSERT_TRUE(at(kSeconds));
        EXPECT_EQ(audio->periodFrames(), 1024u) << "the period change reached the application";
        feeder.deactivate();
        // The audio object, which was given the engine, goes before core->shutdown() and before
        // the totals are read.
        audio.reset();

        bool finite = true;
        for (int channel = 0; channel < 2; ++channel)
            for (const float sample : feeder.recorded(channel))
                finite = finite && std::isfinite(sample);
        EXPECT_TRUE(finite);
    }
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(deallocations.load(), 0);
    EXPECT_EQ(locks.load(), 0);
    // Guards against zeros from a callback that hardly ran. Two seconds at 256 frames, one at 128
    // and three at 1024 make about 375 + 375 + 140 periods.
    EXPECT_GT(periods.load(), 500) << "the callback ran";
    EXPECT_EQ(core->getPresetManager().getCurrentProgramIndex(), 3u)
        << "the program changes reached the core";
    core->shutdown();
}

// The counts above can fail: on JACK's process thread, in this binary, the hooks see an allocation, a
// release and a lock.
TEST(StandaloneRealtime, TheHooksSeeJacksProcessThread) {
    testsupport::JackTestServer server(48000, 256);
    if (!server.installed) GTEST_SKIP() << server.problem;
    ASSERT_TRUE(server.available) << server.problem;
    jack_client_t* client = server.openClient(("allocating-" + std::to_string(getpid())).c_str());
    ASSERT_NE(client, nullptr);
    // Static because JACK takes a plain function pointer, so the lambda can capture nothing.
    static std::atomic<long> seen{0};
    jack_set_process_callback(
        client,
        [](jack_nframes_t frames, void*) {
            static std::mutex mutex;
            realtimehooks::reset();
            realtimehooks::arm();
            {
                // The inner braces end both objects before disarm(), so the vector's release is
                // counted too. Nobody else takes the mutex, so the hook has to count the lock call
                // itself, not a wait.
                std::vector<float> scratch(frames);
                const std::lock_guard<std::mutex> lock(mutex);
            }
            realtimehooks::disarm();
            const realtimehooks::Counts counted = realtimehooks::counts();
            if (counted.allocations > 0 && counted.deallocations > 0 && counted.locks > 0) ++seen;
            return 0;
        },
        nullptr);
    ASSERT_EQ(jack_activate(client), 0);
    // Gives up after about two seconds; ten periods of 256 frames need only some 53 ms.
    for (int i = 0; i < 200 && seen.load() < 10; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    jack_client_close(client);
    EXPECT_GE(seen.load(), 10);
}

} // namespace
