#include "EchoPlainReadings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace EchoParameters;

// A host's plain number goes back to a value that reads the same: the same step, mode or switch state, the
// same continuous value.
TEST(EchoPlainReadings, PlainReadingsGoBackToTheSameReading) {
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
