// Reading value texts back (EchoParameters::readValueText): every text the table writes reads back to a
// value that writes the same text, for every parameter and every form of the time texts; and what people
// type reads as they mean it.

#include "EchoParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace EchoParameters;

namespace {

// The other parameters' values as a time's form needs them.
struct Others {
    TimeForm form;
    float operator()(int index) const {
        for (const LineIndexes& line : kLines) {
            if (index == line.sync) return form.synced ? 1.0f : 0.0f;
            if (index == line.triplets) return form.triplets ? 1.0f : 0.0f;
        }
        return 0.5f;
    }
};

std::string textOf(int index, float v, const Others& others) {
    char text[64] = {};
    writeValueText(index, engineValue(index, v, others), others, text, sizeof text);
    return text;
}

std::vector<float> sweep() {
    std::vector<float> values;
    for (int i = 0; i <= 20000; ++i)
        values.push_back(static_cast<float>(i) / 20000.0f);
    std::mt19937 random(23);
    std::uniform_real_distribution<float> anywhere(0.0f, 1.0f);
    for (int i = 0; i < 20000; ++i)
        values.push_back(anywhere(random));
    for (float v : {0.0f, 1.0f, 0.5f, 0.25f, 0.52f, 0.516f, 0.484f, 0.01f, std::nextafter(0.5f, 0.0f),
                    std::nextafter(0.01f, 0.0f), std::nextafter(1.0f, 0.0f), std::nextafter(0.0f, 1.0f)})
        values.push_back(v);
    return values;
}

TEST(ValueTextReading, EveryWrittenTextReadsBackToAValueWithTheSameText) {
    const std::vector<float> values = sweep();
    for (int index = 0; index < kCount; ++index) {
        for (const TimeForm form : {TimeForm{false, false}, TimeForm{true, false}, TimeForm{true, true}}) {
            const Others others{form};
            int failures = 0;
            for (const float v : values) {
                const std::string text = textOf(index, v, others);
                float back = -1.0f;
                if (!readValueText(index, text, others, back)) {
                    ADD_FAILURE() << row(index).name << ": \"" << text << "\" (of " << v << ") is not read";
                } else if (textOf(index, back, others) != text) {
                    ADD_FAILURE() << row(index).name << ": \"" << text << "\" (of " << v << ") reads as "
                                  << back << ", which writes \"" << textOf(index, back, others) << "\"";
                } else {
                    continue;
                }
                if (++failures == 5) break;
            }
        }
    }
}

struct Typed {
    int index;
    const char* text;
    TimeForm form;
    bool read;
    float value;
    // For a synced time, the text the value read writes (several values write each one).
    const char* writes = nullptr;
};

constexpr TimeForm kFree{false, false};
constexpr TimeForm kSynced{true, false};
constexpr TimeForm kTriplets{true, true};

// What people type, with the value each means (to within 1e-5; false: refused).
const Typed kTyped[] = {
    {kInput, "0.786", kFree, true, 0.786f},
    {kInput, "  0.5  ", kFree, true, 0.5f},
    {kInput, "7", kFree, true, 1.0f}, // beyond the range: its end
    {kInput, "-3", kFree, true, 0.0f},
    {kInput, "", kFree, false, 0.0f},
    {kInput, "loud", kFree, false, 0.0f},
    {kInput, "nan", kFree, false, 0.0f},
    {kInput, "inf", kFree, false, 0.0f},
    {kInput, "0.5x", kFree, false, 0.0f},
    {kSync1, "on", kFree, true, 1.0f},
    {kSync1, "OFF", kFree, true, 0.0f},
    {kRate1, "26.5 Hz", kFree, true, 0.5f},
    {kRate1, "26.5Hz", kFree, true, 0.5f},
    {kRate1, "2", kFree, true, 0.0f},
    {kLowPass1, "20000.0 Hz", kFree, true, 1.0f},
    {kLowPass1, "500", kFree, true, 0.0f},
    {kHighPass1, "20.0 Hz", kFree, true, 0.0f},
    {kHighPass1, "6000", kFree, true, 1.0f},
    {kPitch1, "0.0", kFree, true, 0.5f},
    {kPitch1, " 12.0 st", kFree, true, 1.0f},
    {kPitch1, "-12", kFree, true, 0.0f},
    {kDiv1, "1", kFree, true, 0.0f},
    {kDiv1, "6", kFree, true, 1.0f},
    {kDiv1, "3", kFree, true, 0.4f},
    {kDepth1, "0", kFree, true, 0.0f},
    {kDepth1, "amp mod", kFree, true, 1.0f},
    {kPan1, "0.00", kFree, true, 0.5f},
    {kPan1, "1.00", kFree, true, 1.0f},
    {kPan1, "-1.00", kFree, true, 0.0f},
    {kEnvTime1, "0", kFree, true, 0.5f},
    {kEnvTime1, "bend down", kFree, true, 0.25f},
    {kTapeComp, "gentle", kFree, true, 0.5f},
    {kDrift, "mode 2", kFree, true, 1.0f},
    {kTime1, "250 ms", kFree, true, 0.125f},
    {kTime1, "2000ms", kFree, true, 1.0f},
    {kTime1, "4/32", kFree, false, 0.0f}, // a synced form while the line runs free
    {kTime1, "4/32", kSynced, true, 0.0f, "4/32"},
    {kTime1, "32", kSynced, true, 0.0f, "32/32"},
    {kTime1, " 3/24 ", kTriplets, true, 0.0f, "3/24"},
    {kTime1, "99", kTriplets, true, 0.0f, "24/24"},
    {kTime1, "3/32", kTriplets, false, 0.0f},
    {kTime1, "250 ms", kSynced, false, 0.0f},
};

TEST(ValueTextReading, TypedTextsMeanWhatTheySay) {
    for (const Typed& typed : kTyped) {
        float v = -1.0f;
        const bool read = readValueText(typed.index, typed.text, typed.form, v);
        EXPECT_EQ(read, typed.read) << row(typed.index).name << " \"" << typed.text << "\"";
        if (!read || !typed.read) continue;
        if (typed.writes != nullptr)
            EXPECT_EQ(textOf(typed.index, v, Others{typed.form}), typed.writes) << typed.text;
        else
            EXPECT_NEAR(v, typed.value, 1e-5f) << row(typed.index).name << " \"" << typed.text << "\"";
    }
}

TEST(ValueTextReading, RefusesIndexesOutsideTheTable) {
    float v = 0.0f;
    EXPECT_FALSE(readValueText(-1, "0.5", TimeForm{}, v));
    EXPECT_FALSE(readValueText(kCount, "0.5", TimeForm{}, v));
}

} // namespace
