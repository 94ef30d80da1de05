#include "MeteringData.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(MeteringData, PublishesTheFirstWindowOnThe1025thUpdate) {
    MeteringData meter;
    float left = -1.0f;
    float right = -1.0f;
    EXPECT_FALSE(meter.pollLevels(left, right));
    EXPECT_EQ(left, -1.0f); // untouched when nothing is delivered

    for (int i = 0; i < 1024; ++i)
        meter.update(i == 100 ? 0.75f : 0.1f, i == 1023 ? 0.5f : 0.2f);
    EXPECT_FALSE(meter.pollLevels(left, right));
    meter.update(9.0f, 9.0f); // publishes; its own levels are not used
    ASSERT_TRUE(meter.pollLevels(left, right));
    EXPECT_FLOAT_EQ(left, 0.75f);
    EXPECT_FLOAT_EQ(right, 0.5f);
    EXPECT_FALSE(meter.pollLevels(left, right));
}

TEST(MeteringData, PausesWhileAPairWaitsAndStartsAfreshAfterThePoll) {
    MeteringData meter;
    float left = 0.0f;
    float right = 0.0f;
    for (int i = 0; i < 1025; ++i)
        meter.update(0.3f, 0.3f);
    for (int i = 0; i < 5000; ++i)
        meter.update(0.9f, 0.9f); // nobody polls: ignored
    ASSERT_TRUE(meter.pollLevels(left, right));
    EXPECT_FLOAT_EQ(left, 0.3f);
    for (int i = 0; i < 1025; ++i)
        meter.update(0.05f, 0.06f);
    ASSERT_TRUE(meter.pollLevels(left, right));
    EXPECT_FLOAT_EQ(left, 0.05f);
    EXPECT_FLOAT_EQ(right, 0.06f);
}

TEST(MeteringData, NegativeLevelsPublishZero) {
    MeteringData meter;
    for (int i = 0; i < 1025; ++i)
        meter.update(-0.5f, -2.0f);
    float left = 1.0f;
    float right = 1.0f;
    ASSERT_TRUE(meter.pollLevels(left, right));
    EXPECT_EQ(left, 0.0f);
    EXPECT_EQ(right, 0.0f);
}

TEST(MeteringData, ClearZeroesAWaitingPair) {
    MeteringData meter;
    for (int i = 0; i < 1025; ++i)
        meter.update(0.8f, 0.8f);
    meter.clear();
    float left = 1.0f;
    float right = 1.0f;
    ASSERT_TRUE(meter.pollLevels(left, right));
    EXPECT_EQ(left, 0.0f);
    EXPECT_EQ(right, 0.0f);
}

// One writer, one reader: every delivered pair is one the writer published whole.
TEST(MeteringData, HandOverBetweenThreadsDeliversWholePairs) {
    MeteringData meter;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int block = 1; block <= 400; ++block)
            for (int i = 0; i < 1025; ++i)
                meter.update(float(block), float(block) * 2.0f);
        done = true;
    });
    int delivered = 0;
    while (!done || delivered == 0) {
        float left = 0.0f;
        float right = 0.0f;
        if (meter.pollLevels(left, right)) {
            ++delivered;
            EXPECT_FLOAT_EQ(right, left * 2.0f);
        }
    }
    writer.join();
    EXPECT_GT(delivered, 0);
}

} // namespace
