// The echo's parameter table against the product's own facts, written out here once and independently:
// names, defaults, labels and kinds of all 39 rows, the switch and mode thresholds, the conversions to
// plain units at their ends and defaults, the randomise rules, and the set the table defines. Every
// other user (engine, value texts, LV2 ports, randomiser, renderer) reads the table, so a wrong fact
// shows here first.

#include "EchoParameters.h"
#include "Parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace EchoParameters;

struct ExpectedRow {
    const char* name;
    float defaultValue;
    const char* label; // "" for none
    Kind kind;
};

constexpr Kind C = Kind::Continuous, S = Kind::Switch, N = Kind::Steps, M = Kind::Modes;

const ExpectedRow kExpected[] = {
    {"input", 0.786f, "", C},         {"mix", 0.5f, "", C},        {"time 1", 10.0f / 96.0f, "", C},
    {"sync 1", 1.0f, "", S},          {"Line 1 On", 1.0f, "", S},  {"rate 1", 0.5f, "Hz", C},
    {"depth 1", 0.0f, "", C},         {"div 1", 0.0f, "", N},      {"feed 1", 0.46f, "", C},
    {"LP1", 1.0f, "Hz", C},           {"HP1", 0.1f, "Hz", C},      {"pitch 1", 0.5f, "st", C},
    {"phase 1", 0.0f, "", S},         {"level 1", 0.5f, "", C},    {"pan 1", 0.5f, "", C},
    {"time 2", 10.0f / 96.0f, "", C}, {"sync 2", 1.0f, "", S},     {"Line 2 On", 1.0f, "", S},
    {"rate 2", 0.5f, "Hz", C},        {"depth 2", 0.0f, "", C},    {"div 2", 0.0f, "", N},
    {"feed 2", 0.46f, "", C},         {"LP2", 1.0f, "Hz", C},      {"HP2", 0.1f, "Hz", C},
    {"pitch 2", 0.5f, "st", C},       {"phase 2", 0.0f, "", S},    {"level 2", 0.5f, "", C},
    {"pan 2", 0.5f, "", C},           {"link LPHPs", 0.0f, "", S}, {"link Feeds", 0.0f, "", S},
    {"link levels", 0.0f, "", S},     {"crossfeed", 0.0f, "", C},  {"dry", 0.8f, "", C},
    {"tape comp", 0.5f, "", M},       {"ana drift", 0.0f, "", M},  {"env time 1", 0.5f, "", C},
    {"env time 2", 0.5f, "", C},      {"triplets 1", 0.0f, "", S}, {"triplets 2", 0.0f, "", S},
};
static_assert(std::size(kExpected) == kCount);

TEST(EchoParameterTable, RowsHaveTheProductsNamesDefaultsLabelsAndKinds) {
    for (int i = 0; i < kCount; ++i) {
        const ExpectedRow& expected = kExpected[i];
        const Row& actual = row(i);
        SCOPED_TRACE(expected.name);
        EXPECT_STREQ(actual.name, expected.name);
        EXPECT_EQ(actual.defaultValue, expected.defaultValue);
        EXPECT_EQ(actual.label != nullptr ? std::string(actual.label) : "", expected.label);
        EXPECT_EQ(actual.kind, expected.kind);
        if (actual.kind == Kind::Steps) {
            EXPECT_EQ(actual.steps, 6); // 1 to 6 cycles per delay period
        }
    }
}

TEST(EchoParameterTable, SwitchesAndModesReadTheirThresholds) {
    EXPECT_TRUE(isOn(0.5f));
    EXPECT_FALSE(isOn(std::nextafter(0.5f, 0.0f)));
    struct ModeCase {
        float value;
        int mode;
    };
    // Off up to and including 0.25, the first mode up to and including 0.52, the second above.
    const ModeCase cases[] = {
        {0.0f, 0}, {0.25f, 0}, {std::nextafter(0.25f, 1.0f), 1}, {0.52f, 1}, {std::nextafter(0.52f, 1.0f), 2},
        {1.0f, 2}};
    for (int index : {kTapeComp, kDrift})
        for (const ModeCase& c : cases)
            EXPECT_EQ(modeOf(index, c.value), c.mode) << row(index).name << " at " << c.value;
    EXPECT_EQ(modeOf(kTapeComp, row(kTapeComp).defaultValue), kTapeGentle);
    EXPECT_EQ(modeOf(kDrift, row(kDrift).defaultValue), kDriftOff);

    // The value that stands for a mode (an LV2 scale point) selects that mode.
    const std::vector<std::string> tapeNames{"off", "gentle", "strong"},
        driftNames{"off", "mode 1", "mode 2"};
    for (int index : {kTapeComp, kDrift}) {
        const auto& modes = row(index).modes->modes;
        for (int m = 0; m < 3; ++m) {
            EXPECT_EQ(modeOf(index, modes[m].value), m) << modes[m].label;
            EXPECT_EQ(modes[m].label, (index == kTapeComp ? tapeNames : driftNames)[m]);
        }
    }
}

TEST(EchoParameterTable, PlainValuesSpanTheProductsRanges) {
    struct PlainCase {
        int index;
        float norm;
        float plain;
        float tolerance;
    };
    const PlainCase cases[] = {
        {kInput, 0.0f, -44.0f, 0.0f},     {kInput, 1.0f, 12.0f, 0.0f},
        {kInput, 0.786f, 0.016f, 1e-4f},  {kRate1, 0.0f, 2.0f, 0.0f},
        {kRate2, 1.0f, 100.0f, 0.0f},     {kRate1, 0.5f, 26.5f, 0.0f},
        {kLowPass1, 0.0f, 500.0f, 0.0f},  {kLowPass2, 1.0f, 20000.0f, 0.01f},
        {kHighPass1, 0.0f, 20.0f, 0.0f},  {kHighPass2, 1.0f, 6000.0f, 0.01f},
        {kHighPass1, 0.1f, 35.4f, 0.05f}, {kPitch1, 0.0f, -12.0f, 0.0f},
        {kPitch2, 0.5f, 0.0f, 0.0f},      {kPitch1, 1.0f, 12.0f, 0.0f},
        {kEnvTime1, 0.5f, 0.0f, 1e-7f},   {kEnvTime2, 1.0f, 0.4f, 1e-7f},
        {kEnvTime1, 0.0f, -0.4f, 1e-7f},  {kFeed1, 0.46f, 0.46f, 0.0f},
        {kPan2, 0.25f, 0.25f, 0.0f},
    };
    for (const PlainCase& c : cases)
        EXPECT_NEAR(plainValue(c.index, c.norm), c.plain, c.tolerance)
            << row(c.index).name << " at " << c.norm;
    // The bend depth depends only on the distance from the centre.
    EXPECT_NEAR(std::pow(plainValue(kEnvTime1, 0.52f), 2.0f), std::pow(plainValue(kEnvTime1, 0.48f), 2.0f),
                1e-9f);

    for (int index : {kDiv1, kDiv2}) {
        EXPECT_EQ(stepOf(index, 0.0f), 1);
        EXPECT_EQ(stepOf(index, 0.5f), 4);
        EXPECT_EQ(stepOf(index, 1.0f), 6);
    }
}

TEST(EchoParameterTable, TimesFollowTheBarGridAndTheFreeRange) {
    const float defaultTime = row(kTime1).defaultValue;
    EXPECT_EQ(syncedSteps(defaultTime, false), 4); // 4/32 of a bar
    EXPECT_EQ(syncedSteps(defaultTime, true), 3);  // 3/24 of a bar
    EXPECT_EQ(syncedSteps(0.0f, false), 1);
    EXPECT_EQ(syncedSteps(1.0f, false), 32);
    EXPECT_EQ(syncedSteps(0.0f, true), 1);
    EXPECT_EQ(syncedSteps(1.0f, true), 24);
    EXPECT_EQ(freeTimeMilliseconds(1.0f), 2000);
    EXPECT_EQ(freeTimeMilliseconds(0.0f), 0);
    EXPECT_EQ(freeDelaySamples(1.0f, 48000.0), 96000.0);
    EXPECT_EQ(syncedGridTime(0.5f), 0.5f);
    EXPECT_EQ(syncedGridTime(0.2f), 20.0f / 96.0f);
    EXPECT_EQ(syncedGridTime(0.0f), 1.0f / 96.0f);
    EXPECT_EQ(syncedGridTime(1.0f), 1.0f);
    for (const LineIndexes& line : kLines)
        EXPECT_EQ(row(line.time).text, Text::Time);
}

TEST(EchoParameterTable, RandomiseKeepsTheRiskyParametersAndShapesTheRest) {
    // Input gain, sync and line switches, feedbacks, levels, pans and links keep their values.
    const std::vector<int> kept = {0, 3, 4, 8, 13, 14, 16, 17, 21, 26, 27, 28, 29, 30};
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(row(i).randomise.kept, std::count(kept.begin(), kept.end(), i) == 1) << row(i).name;

    struct ShapeCase {
        std::vector<int> indexes;
        float at0, atHalf, at1; // shaped values of a blended 0, 0.5 and 1
    };
    const ShapeCase cases[] = {
        {{2}, 0.0f, 0.55f * 0.25f, 0.55f}, // time 1 squared, time 2 not
        {{15}, 0.0f, 0.275f, 0.55f},
        {{5, 18}, 0.14f, 0.265f, 0.39f},
        {{6, 7, 10, 19, 20, 23, 31}, 0.0f, 0.4f, 0.8f},
        {{9, 22}, 0.2f, 0.6f, 1.0f},
        {{11, 24, 35, 36}, 0.4f, 0.5f, 0.6f},
        {{32}, 0.4f, 0.65f, 0.9f},
        {{1, 12, 25, 33, 34, 37, 38}, 0.0f, 0.5f, 1.0f},
    };
    int shaped = 0;
    for (const ShapeCase& c : cases)
        for (int index : c.indexes) {
            ++shaped;
            SCOPED_TRACE(row(index).name);
            EXPECT_FALSE(row(index).randomise.kept);
            EXPECT_FLOAT_EQ(randomisedValue(index, 0.0f), c.at0);
            EXPECT_FLOAT_EQ(randomisedValue(index, 0.5f), c.atHalf);
            EXPECT_FLOAT_EQ(randomisedValue(index, 1.0f), c.at1);
        }
    EXPECT_EQ(shaped + static_cast<int>(kept.size()), kCount);
}

TEST(EchoParameterTable, DefinesTheSetInIndexOrderWithFixedLabelsOnly) {
    Parameters parameters;
    defineAll(parameters);
    ASSERT_EQ(parameters.getCount(), static_cast<std::size_t>(kCount));
    for (std::size_t i = 0; i < parameters.getCount(); ++i) {
        const ExpectedRow& expected = kExpected[i];
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(parameters.get(i).getId(), i);
        EXPECT_EQ(parameters.getFullName(i), expected.name); // the preset key
        EXPECT_EQ(parameters.getNormalisedDefaultValue(i), expected.defaultValue);
        EXPECT_FALSE(parameters.labelIsDynamic(i));
        EXPECT_EQ(parameters.hasLabel(i), std::string(expected.label) != "");
        EXPECT_EQ(parameters.getLabel(i), expected.label);
    }
}

TEST(EchoParameterTable, ValueTextsNeedABufferAndAKnownIndex) {
    auto none = [](int) { return 0.0f; };
    char text[8] = "xxxxxxx";
    writeValueText(kCount, 0.5f, none, text, sizeof text);
    EXPECT_STREQ(text, "");
    std::snprintf(text, sizeof text, "xxxxxxx");
    writeValueText(kFeed1, 0.5f, none, text, 0);
    EXPECT_STREQ(text, "xxxxxxx");
    writeValueText(kFeed1, 0.5f, none, nullptr, 8); // nothing written, no crash
    // A time reads its own line's switches.
    auto line2Free = [](int index) { return index == kSync2 ? 0.0f : 1.0f; };
    writeValueText(kTime1, 1.0f, line2Free, text, sizeof text);
    EXPECT_STREQ(text, "24/24");
    writeValueText(kTime2, 1.0f, line2Free, text, sizeof text);
    EXPECT_STREQ(text, "2000 ms");
}

} // namespace
