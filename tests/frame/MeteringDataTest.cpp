#include "MeteringData.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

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

// The block form is the per-sample form applied in order: the same pairs published at the same calls,
// across window boundaries, pauses and polls between blocks, for block sizes that do and do not divide
// the window.
TEST(MeteringData, ABlockOfPairsIsTheSameAsThatManySingleUpdates) {
    for (const int block : {1, 7, 256, 1024, 1025, 3000}) {
        SCOPED_TRACE(block);
        MeteringData single;
        MeteringData blockwise;
        std::vector<float> pairs(2 * static_cast<std::size_t>(block));
        unsigned seed = 1;
        for (int round = 0; round < 40; ++round) {
            for (float& value : pairs) {
                seed = seed * 1103515245u + 12345u;
                value = static_cast<float>(seed >> 8) / 16777216.0f - 0.25f; // some negative
            }
            for (int i = 0; i < block; ++i)
                single.update(pairs[2 * i] * 1.6f, pairs[2 * i + 1] * 1.6f);
            blockwise.update(pairs.data(), block, 1.6f);
            float a[2] = {-1.0f, -1.0f};
            float b[2] = {-1.0f, -1.0f};
            // Polled every third block only: the pauses must match too.
            if (round % 3 == 0) {
                const bool deliveredSingle = single.pollLevels(a[0], a[1]);
                ASSERT_EQ(blockwise.pollLevels(b[0], b[1]), deliveredSingle) << "round " << round;
                EXPECT_EQ(a[0], b[0]);
                EXPECT_EQ(a[1], b[1]);
            }
        }
    }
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
