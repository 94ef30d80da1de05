// The block form of the random source draws exactly the per-call sequence, whatever the block lengths.
#include "RandomSource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(RandomSource, BlockDrawsAreTheDrawsOneByOne) {
    RandomSource one(12345u);
    RandomSource blocks(12345u);
    std::vector<std::int32_t> drawn(300);
    for (const int n : {0, 1, 3, 4, 5, 7, 8, 64, 255, 256, 257, 2, 300}) {
        blocks.next(drawn.data(), n);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(drawn[static_cast<std::size_t>(i)], one.next()) << "block of " << n << ", draw " << i;
    }
    EXPECT_EQ(blocks.next(), one.next()); // and the state after them
}

} // namespace
