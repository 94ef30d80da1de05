// The panel font in three sizes that follow the zoom.

#include "ScaledFontFactory.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(ScaledFontFactory, SizesAreTheBaseSizesTimesTheFactorOnTheSameDescriptions) {
    ScaledFontFactory fonts("Dovev", kNormalFace);
    CFontDesc* small = fonts.getScaledSmallFont();
    EXPECT_EQ(small->getName(), "Dovev");
    EXPECT_EQ(small->getStyle(), kNormalFace);
    EXPECT_DOUBLE_EQ(small->getSize(), 14.0);
    EXPECT_DOUBLE_EQ(fonts.getScaledMediumFont()->getSize(), 16.0);
    EXPECT_DOUBLE_EQ(fonts.getScaledBigFont()->getSize(), 18.0);
    struct Case {
        float factor;
        double small, medium, big;
    };
    for (const Case c : {Case{1.98f, 14.0 * 1.98f, 16.0 * 1.98f, 18.0 * 1.98f},
                         Case{0.89f, 14.0 * 0.89f, 16.0 * 0.89f, 18.0 * 0.89f}}) {
        fonts.setVerticalScaleFactor(c.factor);
        EXPECT_EQ(fonts.getScaledSmallFont(), small) << "the same description, resized";
        EXPECT_DOUBLE_EQ(small->getSize(), c.small);
        EXPECT_DOUBLE_EQ(fonts.getScaledMediumFont()->getSize(), c.medium);
        EXPECT_DOUBLE_EQ(fonts.getScaledBigFont()->getSize(), c.big);
    }
    // A factor that is no size keeps the last good one.
    for (const float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        fonts.setVerticalScaleFactor(bad);
        EXPECT_FLOAT_EQ(fonts.getVerticalScaleFactor(), 0.89f);
    }
}

} // namespace
