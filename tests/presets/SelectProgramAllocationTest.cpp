#include "AllocationCounter.h"
#include "PresetTestBench.h"

#include <gtest/gtest.h>

namespace {

// A MIDI program change runs the selection on the audio thread: it must not allocate.
TEST(SelectProgramOnTheAudioThread, NeverAllocates) {
    PresetTestBench bench;
    for (const char* path : {"A/one.yaml", "A/two.yaml", "B/three.yaml", "four.yaml"})
        writeTextFile(bench.factoryFolder / path, presetDocument(path, {"mix: 0.25"}));
    bench.manager.loadPresets();
    bench.manager.selectProgram(0, 0);

    testalloc::setCounting(true);
    for (int round = 0; round < 100; ++round) {
        bench.manager.getCurrentProgram()->changeParameterValue(1, 0.5f);
        bench.manager.selectProgram(static_cast<std::size_t>(round % 4), static_cast<std::size_t>(round % 3));
        (void)bench.manager.getCurrentProgram()->getParameterValue(1);
    }
    testalloc::setCounting(false);
    EXPECT_EQ(testalloc::counted(), 0);
    EXPECT_EQ(bench.manager.getCurrentProgram()->getParameterValue(1), 0.25f);
}

} // namespace
