// The toolkit oscillator: waveform sequences, limits, fades and random shapes.
#include "LFOx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A step that would land on 1 or -1 is not taken: the value repeats once and the direction turns.
// With step 0.5 that shows as 0.5, 0.5 and -0.5, -0.5, so a cycle here lasts 6 samples instead of
// the 8 that 0.5 Hz at 4 samples per second would give.
TEST(LFOx, TriangleTakesBackTheStepThatWouldReachTheEnds) {
    LFOx lfo;
    lfo.setWaveform(0);
    lfo.setSR(4.0f);
    lfo.setPureRate(0.5f); // step = 4 * 0.5 / 4 = 0.5
    ASSERT_FLOAT_EQ(lfo.getStep(), 0.5f);
    const std::vector<float> expected = {-0.5f, 0.0f, 0.5f, 0.5f, 0.0f, -0.5f, -0.5f, 0.0f, 0.5f};
    for (float e : expected)
        EXPECT_FLOAT_EQ(lfo.tick(false), e);
}

TEST(LFOx, WaveformNumbersAboveTenSelectTheNotchedSquare) {
    LFOx lfo;
    lfo.setWaveform(15);
    EXPECT_EQ(lfo.getWaveform(), 10);
}

TEST(LFOx, KnobRateRunsLinearlyBetweenTheBounds) {
    LFOx lfo;
    lfo.setSR(48000.0f);
    lfo.setRate(0.0f);
    // A triangle travels 4 units per cycle, from -1 to 1 and back, hence step = 4 * frequency /
    // sample rate.
    EXPECT_FLOAT_EQ(lfo.getStep(), 4.0f * 1.0f / 48000.0f);
    lfo.setRate(1.0f);
    EXPECT_FLOAT_EQ(lfo.getStep(), 4.0f * 100.0f / 48000.0f);
    // The upper bound comes first in the argument list.
    lfo.setMaxMinFreq(20, 0); // a lower bound below 1 becomes 1
    lfo.setRate(1.0f);
    EXPECT_FLOAT_EQ(lfo.getStep(), 4.0f * 20.0f / 48000.0f);
}

// Rounded and notched squares: plateaus near ±0.8, the notched one dipping inwards to ±0.6.
TEST(LFOx, SquaresHoldTheirPlateaus) {
    for (int waveform : {2, 10}) {
        LFOx lfo;
        lfo.setWaveform(waveform);
        lfo.setSR(1000.0f);
        lfo.setPureRate(10.0f);
        lfo.setPhase(0.0f, true);
        // lo ends as the smallest positive value, which for the notched square is the bottom of
        // its notch.
        float lo = 1.0f, hi = -1.0f;
        int positive = 0, negative = 0;
        for (int i = 0; i < 1000; ++i) {
            const float v = lfo.tick(false);
            if (v > 0.0f) ++positive, lo = std::min(lo, v);
            if (v < 0.0f) ++negative, hi = std::max(hi, v);
        }
        // 1000 samples hold 10 cycles of 100, so the tolerance of 20 allows about two samples of
        // imbalance per cycle.
        EXPECT_NEAR(positive, negative, 20) << waveform;
        if (waveform == 2)
            EXPECT_GE(lo, 0.8f - 1e-5f);
        else
            EXPECT_NEAR(lo, 0.6f, 1e-3f);
    }
}

TEST(LFOx, RandomShapesStayWithinOneWithTheDisplayGain) {
    for (int waveform : {5, 6, 7, 8, 9}) {
        LFOx lfo;
        lfo.setWaveform(waveform);
        lfo.setSR(1000.0f);
        lfo.setPureRate(20.0f);
        lfo.gainForDisplay();
        float peak = 0.0f;
        // 20000 samples at 20 Hz cover 400 cycles, enough for many random values to be drawn.
        for (int i = 0; i < 20000; ++i)
            peak = std::max(peak, std::fabs(lfo.tick(false)));
        EXPECT_LE(peak, 1.0f) << waveform;
        EXPECT_GT(peak, 0.0f) << waveform;
    }
}

TEST(LFOx, FadeOutOverFiftySamplesThenQuadraticFadeIn) {
    LFOx lfo;
    lfo.setWaveform(1); // rising saw, value 0.5 * phase
    lfo.setSR(1000.0f);
    // With the phase standing still, a change in the output can come only from the fade gain.
    lfo.setPureRate(1e-11f); // effectively frozen
    lfo.setPhase(1.0f, true);
    lfo.setFadeTime(0.05f); // step 1 / (50 + 50) = 0.01
    lfo.startFade();
    EXPECT_FLOAT_EQ(lfo.tick(false), 0.5f); // hold 1.0
    EXPECT_TRUE(lfo.isFading());
    float v = 0.0f;
    // After the first tick at 1.0, 49 more at 0.02 each give 1 - 0.98 = 0.02, twice the fade step
    // of 0.01 per sample.
    for (int i = 1; i < 50; ++i)
        v = lfo.tick(false);
    EXPECT_NEAR(v, 0.5f * 0.02f, 1e-4f); // hold has walked down to 0.02
    for (int i = 0; i < 3; ++i)
        lfo.tick(false);
    // In the fade-in the value rises with the square of the gain.
    const float early = lfo.tick(false);
    for (int i = 0; i < 40; ++i)
        lfo.tick(false);
    const float later = lfo.tick(false);
    // 0.5 * gain * gain below 0.01 means the gain is still under about 0.14.
    EXPECT_LT(early, 0.01f);
    EXPECT_GT(later, early);
    for (int i = 0; i < 200; ++i)
        v = lfo.tick(false);
    EXPECT_FALSE(lfo.isFading());
    EXPECT_FLOAT_EQ(v, 0.5f);
}

TEST(LFOx, AFadeTooShortIsNoFade) {
    LFOx lfo;
    lfo.setWaveform(1);
    lfo.setSR(10.0f);
    lfo.setPureRate(1e-11f);
    lfo.setPhase(1.0f, true);
    // The limit is strict, so a zero time is refused and the first tick already has full level.
    lfo.setFadeTime(0.0f); // step 1/50 = 0.02: not below 0.02
    lfo.startFade();
    EXPECT_FLOAT_EQ(lfo.tick(false), 0.5f);
    EXPECT_FALSE(lfo.isFading());
}

TEST(LFOx, UnipolarMapsToZeroOne) {
    LFOx lfo;
    lfo.setWaveform(0);
    lfo.setSR(4.0f);
    lfo.setPureRate(0.5f);
    // The mapping is (v + 1) / 2, applied after the waveform.
    EXPECT_FLOAT_EQ(lfo.tick(true), 0.25f); // -0.5 -> 0.25
    EXPECT_FLOAT_EQ(lfo.tick(true), 0.5f);
}

TEST(LFOx, SyncPlacesThePhaseFromThePosition) {
    LFOx lfo;
    lfo.setWaveform(0);
    lfo.setSR(1000.0f);
    lfo.setPureRate(1.0f); // step 0.004
    lfo.setPhaze(0.5f);    // offset 0
    // 100 samples * 0.004 = 0.4; the later call with 10 would have given 0.04.
    lfo.sync(100.0f);
    EXPECT_FLOAT_EQ(lfo.getPhase(), 0.4f);
    lfo.setWaveform(5);
    lfo.sync(10.0f); // free-running shapes ignore it
    EXPECT_FLOAT_EQ(lfo.getPhase(), 0.4f);
}

} // namespace
