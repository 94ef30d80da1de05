// The two-stage pitch shifter measured from its output: frequencies of shifted sines at several rates,
// smoothness, and boundedness at the extremes.
#include "PitchShifter.h"
#include "DspTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace dsptest;

namespace {

std::vector<float> shift(PitchShifter& shifter, const std::vector<float>& input) {
    std::vector<float> out(input.size());
    for (std::size_t i = 0; i < input.size(); ++i)
        out[i] = shifter.process(input[i]);
    return out;
}

struct ShiftCase {
    double rate;
    float semitones;
    double expectedHz;
};

class PitchShift : public ::testing::TestWithParam<ShiftCase> {};

// Each stage shifts by half the interval; two stages give the full one. A grain shifter's output lines
// lie at the input frequency plus multiples of its grain rates, so the peak can only land within a grain
// rate of the ideal pitch: 10 Hz grains resolve the octave below to within 3 % (26.5 Hz would put it at
// 230 Hz).
TEST_P(PitchShift, MovesA440HertzSineToTheInterval) {
    const ShiftCase c = GetParam();
    auto shifter = std::make_unique<PitchShifter>();
    shifter->setRate(10.0f, c.rate);
    shifter->setInterval(c.semitones, c.rate);
    const auto in = sine(440.0, c.rate, static_cast<std::size_t>(c.rate * 1.5), 0.5f);
    auto out = shift(*shifter, in);
    // Skip the first half second while the taps fill.
    const std::vector<float> settled(out.begin() + static_cast<long>(c.rate / 2), out.end());
    const double peak = peakFrequency(settled, c.rate, 100.0, 2000.0);
    EXPECT_NEAR(peak, c.expectedHz, 0.03 * c.expectedHz) << c.rate << " Hz, " << c.semitones << " st";
}

INSTANTIATE_TEST_SUITE_P(
    Octaves, PitchShift,
    ::testing::Values(ShiftCase{44100.0, 12.0f, 880.0}, ShiftCase{44100.0, -12.0f, 220.0},
                      ShiftCase{48000.0, 12.0f, 880.0}, ShiftCase{48000.0, -12.0f, 220.0},
                      ShiftCase{48000.0, 7.0f, 659.26}, ShiftCase{96000.0, 12.0f, 880.0},
                      ShiftCase{192000.0, 12.0f, 880.0}, ShiftCase{192000.0, -12.0f, 220.0}));

// The taps restart only while their weight is zero, so the output never jumps: its largest step stays
// near that of a clean sine of the shifted pitch. At high rates this needs tap memories long enough for
// the 0.1 s base delay (19200 samples at 192 kHz).
TEST(PitchShifter, OutputHasNoJumpsAtHighRates) {
    for (double rate : {48000.0, 96000.0, 192000.0}) {
        for (float semitones : {12.0f, -12.0f}) {
            auto shifter = std::make_unique<PitchShifter>();
            shifter->setRate(2.0f + 98.0f * 0.04f, rate); // a slow grain rate: long sweeps
            shifter->setInterval(semitones, rate);
            const auto in = sine(200.0, rate, static_cast<std::size_t>(rate * 2.0), 0.5f);
            const auto out = shift(*shifter, in);
            float largestStep = 0.0f;
            for (std::size_t i = static_cast<std::size_t>(rate * 0.5); i < out.size(); ++i)
                largestStep = std::max(largestStep, std::fabs(out[i] - out[i - 1]));
            const double cleanStep = 2.0 * kPi * 400.0 / rate * 0.5;
            EXPECT_LT(largestStep, 3.0 * cleanStep) << rate << " Hz, " << semitones << " st";
        }
    }
}

TEST(PitchShifter, ExtremeSettingsStayFiniteAndBounded) {
    // A slow grain rate with a large upward shift drives the tap delays below zero.
    auto shifter = std::make_unique<PitchShifter>();
    shifter->setRate(2.0f, 48000.0);
    shifter->setInterval(12.0f, 48000.0);
    const auto in = noise(48000 * 3, 1.0f);
    float peak = 0.0f;
    for (float x : in) {
        const float y = shifter->process(x);
        ASSERT_TRUE(std::isfinite(y));
        peak = std::max(peak, std::fabs(y));
    }
    EXPECT_LT(peak, 100.0f);
}

TEST(PitchShifter, TapMemoryFollowsTheRate) {
    auto shifter = std::make_unique<PitchShifter>();
    shifter->setRate(26.5f, 48000.0);
    EXPECT_EQ(shifter->getStageA().getRingSize(), 16384);
    shifter->setRate(26.5f, 192000.0);
    EXPECT_GE(shifter->getStageA().getRingSize(), static_cast<int>(0.25 * 192000.0));
    shifter->setRate(26.5f, 8000.0); // runs as 22050 Hz
    EXPECT_EQ(shifter->getStageB().getScale(), 22050.0);
}

} // namespace
