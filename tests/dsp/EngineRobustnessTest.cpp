// Whatever a host or a preset sends, the engine stays finite and bounded and never produces subnormal
// numbers: long silent tails, runaway feedback, random (also invalid) parameter values at every block,
// odd sample rates, unusable tempos, invalid input samples and values arriving from another thread.
#include "DspTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <random>
#include <thread>
#include <vector>

using namespace dsptest;
using namespace EchoParameters;

namespace {

FakeCore::Program everythingOn() {
    auto p = defaultProgram();
    p[kPitch1] = 1.0f;
    p[kPitch2] = 0.0f;
    p[kDepth1] = 0.8f;
    p[kDepth2] = 0.5f;
    p[kDiv1] = 0.6f;
    p[kEnvTime1] = 0.95f;
    p[kEnvTime2] = 0.05f;
    p[kDrift] = 0.9f;
    p[kTapeComp] = 1.0f;
    p[kCrossFeed] = 0.6f;
    p[kFeed1] = 0.9f;
    p[kFeed2] = 0.9f;
    p[kInput] = 1.0f;
    return p;
}

bool allFiniteWithin(const std::vector<float>& x, float bound) {
    for (float v : x)
        if (!(std::fabs(v) <= bound)) return false;
    return true;
}

std::size_t subnormalsInMemories(const VstSynth& synth) {
    std::size_t count = 0;
    for (int line = 0; line < 2; ++line) {
        count += countSubnormal(synth.getCore().getLine(line).memoryData(), EchoLine::kMemorySize);
        const PitchShifter& shifter = synth.getCore().getShifter(line);
        for (const GrainShifter* stage : {&shifter.getStageA(), &shifter.getStageB()})
            count += countSubnormal(stage->ringData(), GrainShifter::kMaxRingSize);
    }
    return count;
}

TEST(EngineRobustness, SixtySecondsOfSilenceAfterLoudInputLeaveNoSubnormals) {
    for (const auto& program : {defaultProgram(), everythingOn()}) {
        Harness h(44100.0, program);
        h.run(noise(44100 * 2, 1.0f));
        std::vector<float> outL, outR;
        const std::vector<float> silence(44100 * 10, 0.0f);
        float lastSecondPeak = 0.0f;
        for (int block = 0; block < 6; ++block) {
            h.process(silence, silence, outL, outR);
            ASSERT_EQ(countSubnormal(outL.data(), outL.size()) + countSubnormal(outR.data(), outR.size()),
                      0u);
            ASSERT_TRUE(allFiniteWithin(outL, 10.0f) && allFiniteWithin(outR, 10.0f));
        }
        for (std::size_t i = outL.size() - 44100; i < outL.size(); ++i)
            lastSecondPeak = std::max(lastSecondPeak, std::fabs(outL[i]));
        EXPECT_LT(lastSecondPeak, 1e-20f); // down at the level of the dither
        EXPECT_EQ(subnormalsInMemories(*h.synth), 0u);
    }
}

TEST(EngineRobustness, FullFeedbackWithPitchOnNoiseForSixtySecondsStaysBounded) {
    auto program = everythingOn();
    program[kFeed1] = program[kFeed2] = 1.0f;
    program[kCrossFeed] = 1.0f;
    program[kLevel1] = program[kLevel2] = 1.0f;
    Harness h(44100.0, program);
    const auto x = noise(44100 * 10, 1.0f);
    std::vector<float> outL, outR;
    for (int block = 0; block < 6; ++block) {
        h.process(x, x, outL, outR);
        ASSERT_TRUE(allFiniteWithin(outL, 200.0f) && allFiniteWithin(outR, 200.0f));
    }
}

TEST(EngineRobustness, RandomParameterValuesAtEveryBlockKeepTheOutputFinite) {
    Harness h(48000.0);
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float invalid[] = {std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             -5.0f,
                             7.0f,
                             1e30f,
                             -0.0f};
    const auto x = noise(48000 * 30, 0.5f);
    std::vector<float> out(x.size());
    std::size_t done = 0;
    while (done < x.size()) {
        for (int k = 0; k < 4; ++k) {
            const int index = static_cast<int>(random() % 39);
            const float v = random() % 4 == 0 ? invalid[random() % 7] : unit(random);
            h.synth->setParameter(index, v);
        }
        const int n = static_cast<int>(std::min<std::size_t>(random() % 512 + 1, x.size() - done));
        float* in[2] = {const_cast<float*>(x.data()) + done, const_cast<float*>(x.data()) + done};
        float* o[2] = {out.data() + done, out.data() + done};
        h.synth->processReplacing(in, o, n, 0.0, 60.0 + random() % 200);
        done += static_cast<std::size_t>(n);
    }
    EXPECT_TRUE(allFiniteWithin(out, 1000.0f));
}

TEST(EngineRobustness, AnySampleRateAHostSendsRunsFinite) {
    const double rates[] = {8000.0,
                            11025.0,
                            16000.0,
                            22050.0,
                            32000.0,
                            44100.0,
                            88200.0,
                            176400.0,
                            192000.0,
                            384000.0,
                            768000.0,
                            2.0e6,
                            0.0,
                            -48000.0,
                            std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()};
    for (const auto& program : {defaultProgram(), everythingOn()}) {
        for (double rate : rates) {
            Harness h(rate, program);
            const double running = h.synth->getSampleRate();
            EXPECT_GE(running, VstSynth::kMinimumSampleRate) << rate;
            EXPECT_LE(running, VstSynth::kMaximumSampleRate) << rate;
            const auto out = h.run(noise(static_cast<std::size_t>(std::min(running, 200000.0)), 0.5f));
            EXPECT_TRUE(allFiniteWithin(out, 100.0f)) << "rate " << rate;
        }
    }
}

TEST(EngineRobustness, AnyTempoAHostReportsRunsFinite) {
    const double tempos[] = {0.0,
                             -120.0,
                             std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             1e-9,
                             1e-300,
                             1e9,
                             1e300};
    for (double tempo : tempos) {
        Harness h(44100.0, everythingOn());
        h.tempoBpm = tempo;
        EXPECT_TRUE(allFiniteWithin(h.run(noise(44100, 0.5f)), 100.0f)) << tempo;
    }
}

TEST(EngineRobustness, InvalidInputSamplesDoNotPoisonTheEcho) {
    Harness h(44100.0, everythingOn());
    auto x = noise(44100, 0.5f);
    x[100] = std::numeric_limits<float>::quiet_NaN();
    x[200] = std::numeric_limits<float>::infinity();
    x[300] = -std::numeric_limits<float>::infinity();
    x[400] = 3e38f;
    x[500] = -1e30f;
    const auto out = h.run(x);
    EXPECT_TRUE(allFiniteWithin(out, 1e7f));
    const auto after = h.run(noise(44100 * 2, 0.5f));
    EXPECT_TRUE(allFiniteWithin(after, 100.0f));
}

// A wild input sample is no audio (infinite, NaN) or is limited to ±8 (+18 dBFS): the engine plays exactly
// what it plays with silence or with ±8 at that sample, and one such sample cannot drive the output far
// beyond full scale (before, 1e30 went into the echo as 1e6 and came out near 8e5). Odd blocks run the
// scalar path, whole ones the four-at-a-time path.
TEST(EngineRobustness, AWildInputSampleIsSilenceOrPlaysAsTheLimit) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float wild;
        float playsAs;
    };
    const Case cases[] = {{inf, 0.0f},     {-inf, 0.0f},      {std::nanf(""), 0.0f}, {1e30f, 8.0f},
                          {-1e30f, -8.0f}, {3e38f, 8.0f},     {9.0f, 8.0f},          {-8.5f, -8.0f},
                          {7.5f, 7.5f},    {-1e-30f, -1e-30f}};
    const auto render = [](float sample, int block) {
        Harness h(48000.0, everythingOn());
        std::vector<float> left = noise(48000 * 3, 0.25f);
        std::vector<float> right = noise(48000 * 3, 0.25f, 777u);
        left[4801] = sample;
        right[9602] = sample;
        std::vector<float> outL, outR;
        h.process(left, right, outL, outR, block);
        outL.insert(outL.end(), outR.begin(), outR.end());
        return outL;
    };
    for (const int block : {256, 7}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.wild << " in blocks of " << block);
            const std::vector<float> out = render(c.wild, block);
            EXPECT_TRUE(out == render(c.playsAs, block));
            EXPECT_TRUE(allFiniteWithin(out, 16.0f));
        }
    }
}

// The editor sets values while the audio thread processes: no lock, no torn coefficient set, and every
// value lands.
TEST(EngineRobustness, ValuesFromAnotherThreadDuringProcessing) {
    Harness h(48000.0, everythingOn());
    std::atomic<bool> stop{false};
    std::thread editor([&] {
        std::mt19937 random(5);
        while (!stop.load()) {
            const int index = static_cast<int>(random() % 39);
            h.synth->setParameter(index, static_cast<float>(random() % 1000) / 999.0f);
        }
    });
    const auto x = noise(48000 * 3, 0.5f);
    const auto out = h.run(x, 64);
    stop = true;
    editor.join();
    EXPECT_TRUE(allFiniteWithin(out, 1000.0f));
    h.synth->setParameter(kFeed1, 0.25f);
    h.runSilence(1);
    EXPECT_EQ(h.synth->DmVal(kFeed1), 0.25f);
}

} // namespace
