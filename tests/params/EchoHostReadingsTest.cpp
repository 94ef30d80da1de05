#include "EchoHostReadings.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace {

using namespace EchoParameters;

// Current values: every parameter at its default, the line switches as given.
struct Values {
    std::array<float, kCount> v{};
    Values(bool sync, bool triplets) {
        for (int i = 0; i < kCount; ++i)
            v[static_cast<std::size_t>(i)] = row(i).defaultValue;
        for (const LineIndexes& line : kLines) {
            v[static_cast<std::size_t>(line.sync)] = sync ? 1.0f : 0.0f;
            v[static_cast<std::size_t>(line.triplets)] = triplets ? 1.0f : 0.0f;
        }
    }
    float operator()(int i) const { return v[static_cast<std::size_t>(i)]; }
};

std::string textOf(int index, float value, const Values& values) {
    char text[64];
    writeValueText(index, value, values, text, sizeof text);
    return text;
}

// Whatever value a parameter has, typing the text it shows gives a value that shows the same text.
TEST(EchoHostReadings, ReadingAShownTextShowsItAgain) {
    for (const bool sync : {false, true})
        for (const bool triplets : {false, true})
            for (int index = 0; index < kCount; ++index)
                for (int step = 0; step <= 200; ++step) {
                    Values values(sync, triplets);
                    const float v = static_cast<float>(step) / 200.0f;
                    values.v[static_cast<std::size_t>(index)] = v;
                    const std::string shown = textOf(index, v, values);
                    float read = -1.0f;
                    ASSERT_TRUE(readValueText(index, shown.c_str(), values, read))
                        << row(index).name << " \"" << shown << "\"";
                    EXPECT_GE(read, 0.0f);
                    EXPECT_LE(read, 1.0f);
                    EXPECT_EQ(textOf(index, read, values), shown) << row(index).name << " at " << v;
                }
}

TEST(EchoHostReadings, TypedTexts) {
    const Values free(false, false);
    const Values synced(true, false);
    const Values syncedTriplets(true, true);
    struct Case {
        int index;
        const char* text;
        const Values* values;
        bool read;
        float expected;
    };
    const Case cases[] = {
        {kLowPass1, "500", &free, true, 0.0f},
        {kLowPass1, "20000 Hz", &free, true, 1.0f},
        {kLowPass1, " 20000.0Hz", &free, true, 1.0f},
        {kHighPass1, "20", &free, true, 0.0f},
        {kRate1, "2.0", &free, true, 0.0f},
        {kRate1, "100", &free, true, 1.0f},
        {kPitch1, "-12", &free, true, 0.0f},
        {kPitch1, "0.0 st", &free, true, 0.5f},
        {kPitch1, "+12.0", &free, true, 1.0f},
        {kTime1, "2000 ms", &free, true, 1.0f},
        {kTime1, "250", &free, true, 0.125f},
        {kTime1, "32/32", &synced, true, 1.0f},
        {kTime1, "1/32", &synced, true, 0.0f},
        {kTime1, "24/24", &syncedTriplets, true, 1.0f},
        {kTime1, "250 ms", &synced, false, 0.0f},
        {kTime1, "4/33", &synced, false, 0.0f},
        {kDiv1, "1", &free, true, 0.0f},
        {kDiv1, "6", &free, true, 1.0f},
        {kDiv1, "9", &free, true, 1.0f},
        {kTapeComp, "strong", &free, true, 1.0f},
        {kTapeComp, "gentle", &free, true, 0.5f}, // the default is gentle: it stays as it is
        {kDrift, "mode 1", &free, true, 0.5f},
        {kDrift, "0.3", &free, true, 0.3f},
        {kDepth1, "0", &free, true, 0.0f},
        {kDepth1, "amp mod", &free, false, 0.0f}, // the word does not say how deep
        {kEnvTime1, "0", &free, true, 0.5f},
        {kEnvTime1, "bend up", &free, false, 0.0f},
        {kPan1, "1.00", &free, true, 1.0f}, // the centre counts as the right side
        {kFeed1, "1.5", &free, true, 1.0f},
        {kFeed1, "-3", &free, true, 0.0f},
        {kFeed1, "0.5 Hz", &free, false, 0.0f},
        {kFeed1, "abc", &free, false, 0.0f},
        {kFeed1, "", &free, false, 0.0f},
        {kFeed1, "nan", &free, false, 0.0f},
        {kFeed1, "inf", &free, false, 0.0f},
    };
    for (const Case& c : cases) {
        float value = -1.0f;
        EXPECT_EQ(readValueText(c.index, c.text, *c.values, value), c.read)
            << row(c.index).name << " " << c.text;
        if (c.read)
            EXPECT_NEAR(value, c.expected, 1e-5f) << row(c.index).name << " " << c.text;
        else
            EXPECT_EQ(value, -1.0f) << "untouched on failure: " << c.text;
    }
    float value = -1.0f;
    EXPECT_FALSE(readValueText(kCount, "0.5", free, value));
    EXPECT_FALSE(readValueText(-1, "0.5", free, value));
    EXPECT_FALSE(readValueText(kFeed1, nullptr, free, value));
}

// A word that names the side or the mode the value already has keeps it; the other side of a bend mirrors it.
TEST(EchoHostReadings, WordsKeepOrMirrorTheCurrentValue) {
    Values values(false, false);
    values.v[kEnvTime1] = 0.7f;
    values.v[kDepth1] = 0.4f;
    values.v[kTapeComp] = 0.3f;
    values.v[kPan1] = 0.2f;
    float value = 0.0f;
    ASSERT_TRUE(readValueText(kEnvTime1, "bend up", values, value));
    EXPECT_FLOAT_EQ(value, 0.7f);
    ASSERT_TRUE(readValueText(kEnvTime1, "Bend Down", values, value));
    EXPECT_FLOAT_EQ(value, 1.0f - 0.7f);
    ASSERT_TRUE(readValueText(kDepth1, "amp mod", values, value));
    EXPECT_FLOAT_EQ(value, 0.4f);
    ASSERT_TRUE(readValueText(kTapeComp, "gentle", values, value));
    EXPECT_FLOAT_EQ(value, 0.3f);
    ASSERT_TRUE(readValueText(kPan1, "1.00", values, value));
    EXPECT_FLOAT_EQ(value, 0.0f); // left stays left
}

// A host's plain number goes back to a value that reads the same: the same step, mode or switch state, the
// same continuous value.
TEST(EchoHostReadings, PlainReadingsGoBackToTheSameReading) {
    for (int index = 0; index < kCount; ++index)
        for (int step = 0; step <= 100; ++step) {
            const float v = static_cast<float>(step) / 100.0f;
            const double plain = plainReading(index, v);
            const float back = normalisedFromPlainReading(index, plain);
            if (row(index).kind == Kind::Continuous)
                EXPECT_NEAR(back, v, 1e-5f) << row(index).name << " at " << v;
            else
                EXPECT_EQ(plainReading(index, back), plain) << row(index).name << " at " << v;
        }
    struct Case {
        int index;
        double plain;
        float expected;
    };
    for (const Case& c :
         {Case{kLowPass1, 500.0, 0.0f}, Case{kLowPass1, 20000.0, 1.0f}, Case{kInput, 12.0, 1.0f},
          Case{kInput, -44.0, 0.0f}, Case{kDiv1, 6.0, 1.0f}, Case{kDiv1, 1.0, 0.0f},
          Case{kTapeComp, 2.0, 1.0f}, Case{kTapeComp, 1.0, 0.5f}, Case{kSync1, 0.0, 0.0f},
          Case{kRate1, 1e9, 1.0f}, Case{kLowPass1, -5.0, 0.0f}, Case{kFeed1, std::nan(""), 0.0f}})
        EXPECT_NEAR(normalisedFromPlainReading(c.index, c.plain), c.expected, 1e-6f) << row(c.index).name;
    EXPECT_DOUBLE_EQ(plainReading(kLowPass1, 1.0f), 20000.0);
    EXPECT_DOUBLE_EQ(plainReading(kDiv1, 0.0f), 1.0);
    EXPECT_DOUBLE_EQ(plainReading(kDrift, 0.6f), 2.0);
}

} // namespace
