#include "ResidentBlocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t kInstanceSize = 5 * 1024 * 1024 + 123;

bool allZero(const void* block, std::size_t bytes) {
    const auto* bytesIn = static_cast<const unsigned char*>(block);
    for (std::size_t i = 0; i < bytes; ++i)
        if (bytesIn[i] != 0) return false;
    return true;
}

} // namespace

// A host that replaces one instance by another gets the last one's memory back; other sizes never
// share a block, and blocks past the two kept go back to the system.
TEST(ResidentBlocks, NewBlocksAreZeroAlignedAndAReleasedOneServesTheNextOfItsSize) {
    void* first = Platform::acquireResidentBlock(kInstanceSize);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % 4096, 0u);
    EXPECT_TRUE(allZero(first, kInstanceSize));
    std::memset(first, 0x5a, kInstanceSize);
    Platform::releaseResidentBlock(first, kInstanceSize);

    void* other = Platform::acquireResidentBlock(kInstanceSize * 2);
    EXPECT_NE(other, first);
    EXPECT_TRUE(allZero(other, kInstanceSize * 2));
    void* again = Platform::acquireResidentBlock(kInstanceSize);
    EXPECT_EQ(again, first);

    void* blocks[4] = {again, Platform::acquireResidentBlock(kInstanceSize),
                       Platform::acquireResidentBlock(kInstanceSize),
                       Platform::acquireResidentBlock(kInstanceSize)};
    for (void* block : blocks)
        Platform::releaseResidentBlock(block, kInstanceSize);
    Platform::releaseResidentBlock(other, kInstanceSize * 2);
    // Two of the four are kept; the next two acquisitions are theirs, the third is new, so zero.
    void* reused[3] = {Platform::acquireResidentBlock(kInstanceSize),
                       Platform::acquireResidentBlock(kInstanceSize),
                       Platform::acquireResidentBlock(kInstanceSize)};
    int fromBefore = 0;
    for (void* block : reused)
        for (void* old : blocks)
            fromBefore += block == old;
    EXPECT_GE(fromBefore, 2);
    EXPECT_TRUE(allZero(reused[2], kInstanceSize));
    for (void* block : reused)
        Platform::releaseResidentBlock(block, kInstanceSize);
    Platform::releaseResidentBlock(nullptr, kInstanceSize);
}
