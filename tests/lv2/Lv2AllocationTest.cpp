// run() allocates nothing: global allocation is counted inside every run call while blocks carry
// control changes (switches, coefficient sets, lines off and on), MIDI program changes and tempo
// changes. The test binary exports its operator new, so the dlopened module allocates through it.

#include "Lv2TestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* allocate(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
} // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace lv2host;

TEST(Lv2Allocation, RunAllocatesNothing) {
    World world;
    ASSERT_NE(world.plugin(), nullptr);
    counting = true;
    Instance host(world, 48000.0);
    counting = false;
    ASSERT_TRUE(host.valid());
    // The counter does see the module: building an instance allocates.
    ASSERT_GT(allocations.load(), 0);
    host.activate();

    const Stereo input = music(0.5, 48000.0);
    std::vector<float> outL(256), outR(256);
    allocations = 0;
    for (int block = 0; block < 600; ++block) {
        const std::size_t at = (static_cast<std::size_t>(block) * 256) % (input.left.size() - 256);
        if (block % 7 == 0)
            host.setControl(static_cast<std::uint32_t>(block / 7 % kControls), (block % 3) * 0.45f);
        if (block % 50 == 10) host.setControl(4, 0.0f); // line 1 off clears its memory
        if (block % 50 == 30) host.setControl(4, 1.0f);
        if (block % 40 == 0) host.queue(midiAt(17, {0xC0, static_cast<std::uint8_t>(block / 40 % 6)}));
        if (block % 60 == 0) host.queue(rollingAt(3, 80.0 + block / 10));
        if (block == 333) host.queue(positionAt(0, 0.0, -1.0));
        counting = true;
        host.run(&input.left[at], &input.right[at], outL.data(), outR.data(), 256);
        counting = false;
    }
    EXPECT_EQ(allocations.load(), 0);
}

} // namespace
