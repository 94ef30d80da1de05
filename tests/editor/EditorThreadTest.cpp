// The core calls refreshParameter and programChanged on whatever thread a change happens (the audio
// thread for host automation and MIDI program changes). Here one thread does that without pause while
// the test's own thread (the UI thread) opens the editor headless, idles, zooms and closes it, again and
// again. Built with ThreadSanitizer (scripts/test.sh) this shows that no view is touched off the UI
// thread and that the hand-over needs no lock.

#include "EditorTestBench.h"

#include "MeteringData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace {

TEST(EditorThreads, AutomationFromAnotherThreadWhileTheEditorOpensIdlesZoomsAndCloses) {
    editortest::clearPreferences();
    editortest::InstanceBench bench;
    EditorCore* editor = bench.core->getEditor();
    std::atomic<bool> stop{false};
    std::atomic<bool> started{false};
    std::atomic<std::uint64_t> posts{0};

    std::thread audio([&] {
        std::uint32_t seed = 12345;
        std::uint64_t count = 0;
        started.store(true);
        while (!stop.load(std::memory_order_relaxed)) {
            seed = seed * 1664525u + 1013904223u;
            const float value = static_cast<float>(seed >> 8) * (1.0f / 16777216.0f);
            const int index = static_cast<int>(count % 39);
            editor->refreshParameter(index, value);
            if (count % 97 == 0) editor->programChanged(0, (count / 97) % 4);
            if (count % 31 == 0) editor->setDisplayParameterInt(1, static_cast<int>(count));
            ++count;
            if (count % 256 == 0) std::this_thread::yield();
        }
        posts.store(count);
    });
    while (!started.load())
        std::this_thread::yield();

    const float zoomSteps[] = {3.0f, 5.0f, 0.0f, 1.0f, 4.0f, 2.0f};
    for (int round = 0; round < 6; ++round) {
        ASSERT_TRUE(bench.open());
        for (int tick = 0; tick < 5; ++tick)
            bench.editor->idle();
        bench.editor->getToolBarListener().handleZoom(zoomSteps[round]);
        for (int tick = 0; tick < 5; ++tick)
            bench.editor->idle();
        bench.window().render();
        bench.editor->close();
        bench.editor->idle(); // closed: nothing to do
    }
    stop.store(true);
    audio.join();
    EXPECT_GT(posts.load(), 0u);
}

} // namespace
