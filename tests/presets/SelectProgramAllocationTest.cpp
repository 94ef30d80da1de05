#include "PresetTestBench.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Counts allocations made while armed, on any thread.
namespace {
std::atomic<bool> armed{false};
std::atomic<int> allocations{0};
} // namespace

void* operator new(std::size_t size) {
    if (armed) ++allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

// A MIDI program change runs the selection on the audio thread: it must not allocate.
TEST(SelectProgramOnTheAudioThread, NeverAllocates) {
    PresetTestBench bench;
    for (const char* path : {"A/one.yaml", "A/two.yaml", "B/three.yaml", "four.yaml"})
        writeTextFile(bench.factoryFolder / path, presetDocument(path, {"mix: 0.25"}));
    bench.manager.loadPresets();
    bench.manager.selectProgram(0, 0);

    armed = true;
    for (int round = 0; round < 100; ++round) {
        bench.manager.getCurrentProgram()->changeParameterValue(1, 0.5f);
        bench.manager.selectProgram(static_cast<std::size_t>(round % 4), static_cast<std::size_t>(round % 3));
        (void)bench.manager.getCurrentProgram()->getParameterValue(1);
    }
    armed = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(bench.manager.getCurrentProgram()->getParameterValue(1), 0.25f);
}

} // namespace
