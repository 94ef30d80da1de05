// One echo line measured from its output: read delays and their limits, the glide, loop gains,
// polarity rules, the amplitude-modulation cycle and its restart, and the memory's wrap point.
#include "EchoLine.h"
#include "DspTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace dsptest;

namespace {

// A line with nearly transparent feedback filters (20 Hz .. 20 kHz at 48 kHz) and its own shifter;
// the per-sample controls are plain members the tests set.
struct LineRig {
    std::unique_ptr<EchoLine> line = std::make_unique<EchoLine>();
    std::unique_ptr<PitchShifter> shifter = std::make_unique<PitchShifter>();
    MultiButterworth lowPass;
    MultiButterworth highPass;
    float feed = 0.0f;
    float phaseSign = 1.0f;
    float share = 1.0f;

    explicit LineRig(double rate = 48000.0) {
        lowPass.setSampleRate(static_cast<float>(rate));
        highPass.setSampleRate(static_cast<float>(rate));
        lowPass.setLowPass(20000.0f);
        highPass.setHighPass(20.0f);
        shifter->setRate(26.5f, rate);
        shifter->setInterval(0.0f, rate);
        line->setSampleRate(rate);
    }

    float tick(float e, float other = 0.0f) {
        return line->tick(e, other, 0.0, feed, phaseSign, share, lowPass, highPass, *shifter);
    }

    // Runs silence until the read delay has settled on the target.
    void settle(float target, int samples = 300000) {
        line->setDelayTarget(target);
        for (int i = 0; i < samples; ++i)
            tick(0.0f);
    }

    std::vector<float> run(const std::vector<float>& input) {
        std::vector<float> out(input.size());
        for (std::size_t i = 0; i < input.size(); ++i)
            out[i] = tick(input[i]);
        return out;
    }
};

std::vector<float> impulseAt(std::size_t at, std::size_t length, float height = 0.1f) {
    std::vector<float> x(length, 0.0f);
    x[at] = height;
    return x;
}

struct DelayCase {
    float target;
    std::size_t expected;
};

class ReadDelay : public ::testing::TestWithParam<DelayCase> {};

TEST_P(ReadDelay, ImpulseReturnsAfterTheLimitedTarget) {
    const DelayCase c = GetParam();
    LineRig rig;
    rig.feed = 0.0f;
    rig.settle(c.target, c.target > 100000.0f ? 20000 : 200000);
    const auto out = rig.run(impulseAt(0, c.expected + 200));
    EXPECT_EQ(indexOfPeak(out, 0, out.size()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Limits, ReadDelay,
                         ::testing::Values(DelayCase{0.0f, 4}, DelayCase{-300.0f, 4}, DelayCase{4.0f, 4},
                                           DelayCase{1234.0f, 1234}, DelayCase{1.0e6f, 524287}));

TEST(EchoLine, GlideCoversAboutSixtyThreePercentInTenThousandSamplesAndNeverJumps) {
    LineRig rig;
    rig.feed = 0.0f;
    rig.settle(4800.0f); // 100 ms
    rig.line->setDelayTarget(48000.0f);
    const auto in = sine(1000.0, 48000.0, 10000, 0.1f);
    const auto out = rig.run(in);
    const double covered = (rig.line->getSmoothedDelay() - 4800.0) / (48000.0 - 4800.0);
    EXPECT_NEAR(covered, 1.0 - std::pow(1.0 - 1e-4, 10000.0), 1e-6);
    EXPECT_NEAR(covered, 0.632, 0.001);
    float largestStep = 0.0f;
    for (std::size_t i = 4900; i < out.size(); ++i)
        largestStep = std::max(largestStep, std::fabs(out[i] - out[i - 1]));
    // A 1 kHz sine of 0.1 moves at most 0.013 per sample; bending down in pitch makes it slower.
    EXPECT_LT(largestStep, 0.014f);
}

// Level of successive repeats of a 1 kHz burst, measured at 1 kHz where the filters are flat (the
// 20 Hz high-pass leaves slow tails that would disturb a plain peak): the loop gain.
double repeatRatio(LineRig& rig, int period, int repeats) {
    const auto burst = sine(1000.0, 48000.0, 2400, 0.001f);
    std::vector<float> in(static_cast<std::size_t>(period * (repeats + 2)), 0.0f);
    std::copy(burst.begin(), burst.end(), in.begin());
    const auto out = rig.run(in);
    auto levelOf = [&](int k) {
        const auto from = out.begin() + static_cast<long>(k) * period;
        return magnitudeAt(std::vector<float>(from, from + 4000), 1000.0, 48000.0);
    };
    return std::pow(levelOf(repeats) / levelOf(1), 1.0 / (repeats - 1));
}

TEST(EchoLine, FullFeedbackWithoutPitchHasLoopGainPointNineEight) {
    LineRig rig;
    rig.feed = 1.0f;
    rig.settle(12000.0f);
    EXPECT_NEAR(repeatRatio(rig, 12000, 8), 0.98, 0.0005);
}

TEST(EchoLine, FullFeedbackWithPitchIsLimitedToUnity) {
    LineRig rig;
    rig.feed = 1.0f;
    rig.line->setPitchOn(true);
    rig.shifter->setInterval(0.001f, 48000.0); // the smallest shift that engages it
    rig.settle(24000.0f);
    const auto burst = sine(1000.0, 48000.0, 2400, 0.001f);
    std::vector<float> in(48000 * 6, 0.0f);
    std::copy(burst.begin(), burst.end(), in.begin());
    const auto out = rig.run(in);
    const double early = rms(out, 48000, 96000);
    const double late = rms(out, 48000 * 5, 48000 * 6);
    // With 0.98 per repeat the level would fall by a third or more over these four seconds.
    EXPECT_NEAR(late / early, 1.0, 0.05);
}

TEST(EchoLine, PhaseFlipsOwnFeedbackOnlyBelowQuarterCrossFeed) {
    for (float crossFeed : {0.2f, 0.3f}) {
        LineRig rig;
        rig.feed = 0.9f;
        rig.phaseSign = -1.0f;
        rig.line->setCrossFeed(crossFeed);
        rig.settle(1000.0f);
        const auto out = rig.run(impulseAt(0, 2500, 0.01f));
        const float first = out[indexOfPeak(out, 500, 1500)];
        const float second = out[indexOfPeak(out, 1500, 2500)];
        if (crossFeed < 0.25f)
            EXPECT_LT(first * second, 0.0f) << crossFeed;
        else
            EXPECT_GT(first * second, 0.0f) << crossFeed;
    }
}

TEST(EchoLine, CrossFedPartFollowsThePhaseSignAtAnyAmount) {
    for (float phaseSign : {1.0f, -1.0f}) {
        for (float crossFeed : {0.1f, 0.6f}) {
            LineRig rig;
            rig.feed = 0.0f;
            rig.share = 0.0f;
            rig.phaseSign = phaseSign;
            rig.line->setCrossFeed(crossFeed);
            rig.settle(500.0f);
            std::vector<float> out;
            for (int i = 0; i < 700; ++i)
                out.push_back(rig.tick(0.0f, i == 0 ? 0.2f : 0.0f));
            const std::size_t at = indexOfPeak(out, 0, out.size());
            EXPECT_EQ(at, 500u);
            EXPECT_NEAR(out[at], phaseSign * crossFeed * 0.2f * -0.5f, 1e-6f);
        }
    }
}

TEST(EchoLine, FullDepthGainSwingsFromPointZeroFiveToOneWithNCyclesPerPeriod) {
    for (int n = 1; n <= 6; ++n) {
        LineRig rig;
        rig.feed = 0.0f;
        rig.line->setDepth(1.0f, n);
        rig.settle(6000.0f, 200000);
        float lo = 2.0f, hi = -1.0f;
        int minima = 0;
        float before = rig.line->getLastGain();
        bool falling = false;
        for (int i = 0; i < 6000; ++i) {
            rig.tick(0.0f);
            const float g = rig.line->getLastGain();
            lo = std::min(lo, g), hi = std::max(hi, g);
            if (g > before && falling) ++minima;
            falling = g < before;
            before = g;
        }
        EXPECT_NEAR(lo, 0.05f, 1e-3f) << n;
        EXPECT_NEAR(hi, 1.0f, 1e-3f) << n;
        EXPECT_NEAR(minima, n, 1) << n;
    }
}

TEST(EchoLine, FirstRiseAfterSilenceRestartsTheCycleAtItsMinimum) {
    LineRig rig;
    rig.feed = 0.0f;
    rig.line->setDepth(1.0f, 1);
    rig.settle(20000.0f, 100000);
    // Park the cycle away from its start, then let the input rise.
    for (int i = 0; i < 7000; ++i)
        rig.tick(0.0f);
    ASSERT_GT(rig.line->getLastGain(), 0.3f);
    int restartAt = -1;
    for (int i = 0; i < 200 && restartAt < 0; ++i) {
        rig.tick(0.5f);
        if (rig.line->getModulationPhase() == 0.0) restartAt = i;
    }
    ASSERT_GE(restartAt, 0);
    EXPECT_LT(restartAt, 50);
    rig.tick(0.5f);
    EXPECT_NEAR(rig.line->getLastGain(), 0.05f, 1e-4f); // the read after the restart sits at the minimum
}

TEST(EchoLine, WrapOfTheMemoryIsSeamless) {
    LineRig rig;
    rig.feed = 0.0f;
    rig.settle(1000.0f, 524288 - 3000);
    const auto in = sine(500.0, 48000.0, 6000, 0.1f);
    const auto out = rig.run(in);
    float largestStep = 0.0f;
    for (std::size_t i = 1100; i < out.size(); ++i)
        largestStep = std::max(largestStep, std::fabs(out[i] - out[i - 1]));
    EXPECT_LT(largestStep, 0.0066f);            // a 500 Hz sine of 0.1 moves at most 0.0065 per sample
    EXPECT_LT(rig.line->getWriteIndex(), 4000); // the write index did wrap during the run
}

TEST(EchoLine, SaturationFollowsTanhAndStaysFiniteForAnyInput) {
    for (float w : {0.0f, 1e-20f, -0.3f, 0.5f, 3.0f, -19.0f, 25.0f, -400.0f, 1e30f})
        EXPECT_NEAR(EchoLine::saturate(w), std::tanh(static_cast<double>(w)), 1e-7) << w;
}

} // namespace
