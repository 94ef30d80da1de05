// Filters and smoothing measured from their outputs: gains from impulse responses at DC, cut-off and
// Nyquist, state rules, smoothing times, and the toolkit filters' basic responses.
#include "Biquad.h"
#include "DspTestSupport.h"
#include "Filter.h"
#include "FilterOneP.h"
#include "MultiButterworth.h"
#include "Smoother.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace dsptest;

namespace {

TEST(Biquad, DefaultConstructedPassesInputUnchanged) {
    Biquad b;
    const std::vector<double> input = {1.0, -0.5, 0.25, 3.0, -7.0, 0.0, 1e-3};
    for (double x : input)
        EXPECT_EQ(b.process(x), x);
}

struct BiquadCase {
    int type;
    double rate;
    double cutoffHz;
    double q;
    double dcGainDb;      // expected gain at DC; -200 stands for "blocked" (below -100 dB)
    double cutoffGainDb;  // expected gain at the cut-off
    double nyquistGainDb; // upper bound of the gain near Nyquist (at 0.499 of the rate)
    double toleranceDb;
};

// Second-order low- and high-pass sections: Q 0.5 gives -6 dB at the cut-off, Q 0.707 gives -3 dB.
class BiquadResponse : public ::testing::TestWithParam<BiquadCase> {};

TEST_P(BiquadResponse, MeasuredGainsMatchTheSectionType) {
    const BiquadCase c = GetParam();
    Biquad b(c.type, c.cutoffHz / c.rate, c.q, 1.0);
    const auto h = impulseResponse([&](double x) { return b.process(x); }, 1 << 15);
    // Stable: the response has died away.
    EXPECT_LT(std::fabs(h.back()), 1e-12);
    const double dcDb = toDb(gainFromImpulse(h, 0.0) + 1e-300);
    if (c.dcGainDb <= -200.0)
        EXPECT_LT(dcDb, -100.0);
    else
        EXPECT_NEAR(dcDb, c.dcGainDb, c.toleranceDb);
    EXPECT_NEAR(toDb(gainFromImpulse(h, c.cutoffHz / c.rate)), c.cutoffGainDb, c.toleranceDb);
    EXPECT_LT(toDb(gainFromImpulse(h, 0.499) + 1e-300), c.nyquistGainDb);
}

INSTANTIATE_TEST_SUITE_P(EchoSections, BiquadResponse,
                         ::testing::Values(
                             // output low-pass of the block loop
                             BiquadCase{Biquad::kLowPass, 44100.0, 10000.0, 0.5, 0.0, -6.02, -20.0, 0.05},
                             BiquadCase{Biquad::kLowPass, 48000.0, 10000.0, 0.5, 0.0, -6.02, -20.0, 0.05},
                             BiquadCase{Biquad::kLowPass, 96000.0, 10000.0, 0.5, 0.0, -6.02, -40.0, 0.05},
                             // onset detector's envelope low-pass
                             BiquadCase{Biquad::kLowPass, 44100.0, 40.0, 0.5, 0.0, -6.02, -100.0, 0.05},
                             // pitch shifter's filters (designed for 48 kHz)
                             BiquadCase{Biquad::kLowPass, 48000.0, 10000.0, 0.707, 0.0, -3.01, -20.0, 0.05},
                             BiquadCase{Biquad::kHighPass, 48000.0, 90.0, 0.707, -200.0, -3.01, 0.01, 0.05}));

TEST(Biquad, LowPassAtTenKilohertzHasUnityGainAtDc) {
    Biquad b(Biquad::kLowPass, 10000.0 / 44100.0, 0.5, 1.0);
    EXPECT_NEAR(b.a0 + b.a1 + b.a2, 1.0 + b.b1 + b.b2, 1e-15);
    // and measured: a constant input settles to itself
    double y = 0.0;
    for (int i = 0; i < 2000; ++i)
        y = b.process(0.3);
    EXPECT_NEAR(y, 0.3, 1e-12);
}

TEST(Biquad, SetTypeClearsStateAndSetBiquadKeepsIt) {
    Biquad kept(Biquad::kLowPass, 0.1, 0.707, 1.0);
    Biquad cleared(Biquad::kLowPass, 0.1, 0.707, 1.0);
    for (int i = 0; i < 50; ++i) {
        kept.process(1.0);
        cleared.process(1.0);
    }
    kept.setBiquad(Biquad::kLowPass, 0.2, 0.707, 1.0);
    cleared.setType(Biquad::kLowPass);
    Biquad fresh(Biquad::kLowPass, 0.1, 0.707, 1.0);
    // With the state cleared the next output is that of a fresh section; with it kept it is not.
    EXPECT_EQ(cleared.process(0.0), fresh.process(0.0));
    EXPECT_NE(kept.process(0.0), 0.0);
}

TEST(Biquad, SilentInputDecaysToExactZeroWithoutSubnormals) {
    Biquad b(Biquad::kHighPass, 90.0 / 48000.0, 0.707, 1.0);
    b.process(1.0);
    for (int i = 0; i < 200000; ++i) {
        const double y = b.process(0.0);
        ASSERT_NE(std::fpclassify(y), FP_SUBNORMAL);
        ASSERT_NE(std::fpclassify(b.z1), FP_SUBNORMAL);
    }
    EXPECT_EQ(b.z1, 0.0);
    EXPECT_EQ(b.z2, 0.0);
}

struct ButterworthCase {
    bool lowPass;
    float rate;
    float cutoffHz;
};

class ButterworthResponse : public ::testing::TestWithParam<ButterworthCase> {};

TEST_P(ButterworthResponse, StableWithMinusThreeDecibelsAtTheCutoff) {
    const ButterworthCase c = GetParam();
    MultiButterworth f;
    f.setSampleRate(c.rate);
    if (c.lowPass)
        f.setLowPass(c.cutoffHz);
    else
        f.setHighPass(c.cutoffHz);
    const auto h = impulseResponse([&](double x) { return f.process(static_cast<float>(x)); }, 1 << 16);
    EXPECT_LT(std::fabs(h.back()), 1e-9);
    EXPECT_NEAR(toDb(gainFromImpulse(h, c.cutoffHz / c.rate)), -3.01, 0.05);
    const double passFraction = c.lowPass ? 0.0 : 0.45;
    EXPECT_NEAR(toDb(gainFromImpulse(h, passFraction)), 0.0, 0.05);
}

INSTANTIATE_TEST_SUITE_P(
    FeedbackFilters, ButterworthResponse,
    ::testing::Values(ButterworthCase{true, 44100.0f, 500.0f}, ButterworthCase{true, 44100.0f, 5000.0f},
                      ButterworthCase{true, 48000.0f, 20000.0f}, ButterworthCase{true, 96000.0f, 20000.0f},
                      ButterworthCase{true, 192000.0f, 1000.0f}, ButterworthCase{false, 44100.0f, 35.4f},
                      ButterworthCase{false, 48000.0f, 6000.0f}, ButterworthCase{false, 22050.0f, 20.0f},
                      ButterworthCase{false, 384000.0f, 100.0f}));

TEST(MultiButterworth, TwentyKilohertzLowPassAt44100IsStableAndFlatBelowTenKilohertz) {
    MultiButterworth f;
    f.setSampleRate(44100.0f);
    f.setLowPass(20000.0f);
    const auto h = impulseResponse([&](double x) { return f.process(static_cast<float>(x)); }, 1 << 14);
    EXPECT_LT(std::fabs(h.back()), 1e-12);
    for (double hz = 0.0; hz <= 10000.0; hz += 500.0)
        EXPECT_NEAR(toDb(gainFromImpulse(h, hz / 44100.0)), 0.0, 0.1) << hz << " Hz";
}

TEST(MultiButterworth, OutputsSilenceUntilDesigned) {
    MultiButterworth f;
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(f.process(1.0f), 0.0f);
}

TEST(MultiButterworth, SampleRateChangeClearsStateAndLeavesTheLastDesignsResponse) {
    MultiButterworth f;
    f.setSampleRate(48000.0f);
    f.setLowPass(1000.0f);
    for (int i = 0; i < 100; ++i)
        f.process(1.0f);
    f.setSampleRate(48000.0f);
    // The band-reject design is the last one redone: DC passes, 1500 Hz is notched.
    f.setBandReject(1500.0f, 1500.0f);
    MultiButterworth reference;
    reference.setSampleRate(48000.0f);
    reference.setBandReject(1500.0f, 1500.0f);
    const auto a = impulseResponse([&](double x) { return f.process(static_cast<float>(x)); }, 4096);
    const auto b = impulseResponse([&](double x) { return reference.process(static_cast<float>(x)); }, 4096);
    EXPECT_EQ(a, b);
    EXPECT_NEAR(gainFromImpulse(a, 0.0), 1.0, 1e-6);
    EXPECT_LT(gainFromImpulse(a, 1500.0 / 48000.0), 1e-3);
}

TEST(MultiButterworth, BandPassPeaksAtItsCentre) {
    MultiButterworth f;
    f.setSampleRate(48000.0f);
    f.setBandPass(2000.0f, 400.0f);
    const auto h = impulseResponse([&](double x) { return f.process(static_cast<float>(x)); }, 1 << 15);
    EXPECT_NEAR(gainFromImpulse(h, 2000.0 / 48000.0), 1.0, 1e-3);
    EXPECT_LT(gainFromImpulse(h, 500.0 / 48000.0), 0.3);
    EXPECT_LT(gainFromImpulse(h, 8000.0 / 48000.0), 0.3);
}

TEST(Smoother, CoefficientOneFollowsTheTargetAtOnce) {
    Smoother s;
    EXPECT_EQ(s.tick(0.7f), 0.7f);
    EXPECT_EQ(s.tick(-2.0f), -2.0f);
}

TEST(Smoother, FortyThreeMillisecondsAt44100) {
    Smoother s;
    s.setup(43.0f, 44100.0f);
    EXPECT_NEAR(s.getCoefficient(), 0.00364, 0.00001);
    // Measured: after 43 ms of a unit step the remaining distance is 0.001.
    float v = 0.0f;
    const int samples = static_cast<int>(std::lround(0.043 * 44100.0));
    for (int i = 0; i < samples; ++i)
        v = s.tick(1.0f);
    EXPECT_NEAR(1.0f - v, 0.001f, 0.00002f);
}

TEST(Smoother, LandsOnExactZeroInsteadOfSubnormals) {
    Smoother s;
    s.setup(43.0f, 44100.0f);
    s.reset(1.0f);
    float v = 1.0f;
    for (int i = 0; i < 100000 && v != 0.0f; ++i) {
        v = s.tick(0.0f);
        ASSERT_FALSE(isSubnormal(v));
    }
    EXPECT_EQ(v, 0.0f);
}

TEST(Filter, LowPassPassesDcAndHighPassRemovesIt) {
    Filter low;
    low.setSR(44100.0f);
    low.setPureFreq(1000.0f);
    low.setRezo(0.3f);
    low.setType(Filter::kLowPass);
    low.setPole(2);
    Filter high = low;
    high.setType(Filter::kHighPass);
    float yl = 0.0f, yh = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        yl = low.tick(1.0f);
        yh = high.tick(1.0f);
    }
    EXPECT_NEAR(yl, 1.0f, 1e-4f);
    EXPECT_NEAR(yh, 0.0f, 1e-4f);
}

TEST(Filter, FourPoleOutputSettlesToTheGlidingOutputGain) {
    Filter f;
    f.setSR(44100.0f);
    f.setPureFreq(2000.0f);
    f.setRezo(0.5f); // gain target 0.5
    float y = 0.0f;
    for (int i = 0; i < 40000; ++i)
        y = f.tick(1.0f);
    EXPECT_NEAR(y, 0.5f, 1e-3f);
    // A very high resonance asks for less gain than the glider allows.
    f.setRezo(0.95f);
    for (int i = 0; i < 40000; ++i)
        y = f.tick(1.0f);
    EXPECT_NEAR(y, 0.103f, 1e-3f);
}

TEST(Filter, SettersLimitTheirArguments) {
    Filter f;
    f.setSR(44100.0f);
    f.setPureFreq(100000.0f);
    EXPECT_FLOAT_EQ(f.getCoefficient(), 6.2831855f / 44100.0f * 7200.0f);
    f.setFreq(0.0f);
    EXPECT_FLOAT_EQ(f.getCoefficient(), 0.01f);
    f.setRezo(2.0f);
    EXPECT_FLOAT_EQ(f.getDamping(), 2.0f * (1.0f - 0.95f));
}

TEST(FilterOneP, HighIsWhatTheLowOutputHasYetToCoverAndLowSettlesOnDc) {
    FilterOneP f;
    f.setSR(48000.0f);
    f.setPureFreq(500.0f);
    const auto x = noise(5000, 0.5f);
    float low = 0.0f, high = 0.0f, lastLow = 0.0f;
    for (float v : x) {
        f.tickboth(v, low, high);
        EXPECT_NEAR(high, v - lastLow, 1e-6f);
        EXPECT_NEAR(low - lastLow, f.getCoefficient() * high, 1e-6f);
        lastLow = low;
    }
    float y = 0.0f;
    for (int i = 0; i < 20000; ++i)
        y = f.tickboth(0.25f, low, high);
    EXPECT_NEAR(y, 0.25f, 1e-5f);
}

} // namespace
