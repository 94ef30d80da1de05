// The audio thread's way into an open editor allocates nothing: host automation and MIDI program
// changes routed by the core, and the editor's own posting operations.

#include "EditorTestBench.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

namespace {

TEST(EditorPosting, TheAudioThreadsRouteIntoAnOpenEditorAllocatesNothing) {
    editortest::clearPreferences();
    editortest::InstanceBench bench;
    ASSERT_TRUE(bench.open());
    bench.editor->idle();
    // First calls may set up lazily created state; the counted ones must not.
    bench.core->setParameterFromHost(0, 0.5f);
    bench.core->midiProgramChange(1);
    bench.editor->idle();

    testalloc::resetCount();
    testalloc::setCounting(true);
    for (int round = 0; round < 50; ++round) {
        for (int index = 0; index < 39; ++index) {
            bench.core->setParameterFromHost(static_cast<unsigned long>(index),
                                             0.02f * static_cast<float>(round));
            bench.editor->refreshParameter(index, 0.5f);
        }
        bench.core->midiProgramChange(static_cast<unsigned long>(round % 3));
        bench.editor->programChanged(0, 2);
        bench.editor->setDisplayParameterInt(0, round);
    }
    testalloc::setCounting(false);
    EXPECT_EQ(testalloc::counted(), 0);
    bench.editor->idle();
}

} // namespace
