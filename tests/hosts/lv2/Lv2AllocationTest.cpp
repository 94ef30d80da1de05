// run() allocates nothing: global allocation is counted inside every run call while blocks carry
// control changes (switches, coefficient sets, lines off and on), MIDI program changes, tempo changes
// and the panel's messages (a program chosen by name, a request the plug-in answers). The test binary exports its operator new, so the dlopened module allocates through it.

#include "AllocationCounter.h"
#include "Lv2TestHost.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace lv2host;

TEST(Lv2Allocation, RunAllocatesNothing) {
    World world;
    ASSERT_NE(world.plugin(), nullptr);
    testalloc::setCounting(true);
    Instance host(world, 48000.0);
    testalloc::setCounting(false);
    ASSERT_TRUE(host.valid());
    // The counter does see the module: building an instance allocates.
    ASSERT_GT(testalloc::counted(), 0);
    host.activate();

    const Stereo input = music(0.5, 48000.0);
    std::vector<float> outL(256), outR(256);
    testalloc::resetCount();
    for (int block = 0; block < 600; ++block) {
        const std::size_t at = (static_cast<std::size_t>(block) * 256) % (input.left.size() - 256);
        if (block % 7 == 0)
            host.setControl(static_cast<std::uint32_t>(block / 7 % kControls), (block % 3) * 0.45f);
        if (block % 50 == 10) host.setControl(4, 0.0f); // line 1 off clears its memory
        if (block % 50 == 30) host.setControl(4, 1.0f);
        if (block % 40 == 0) host.queue(midiAt(17, {0xC0, static_cast<std::uint8_t>(block / 40 % 6)}));
        if (block % 60 == 0) host.queue(rollingAt(3, 80.0 + block / 10));
        if (block == 333) host.queue(positionAt(0, 0.0, -1.0));
        // The panel names a program and asks for the plug-in's, which answers on its output port.
        if (block % 45 == 5)
            host.sendSelect("Basic Echoes", block % 90 == 5 ? "Eighth Note Echo" : "No Such Preset");
        if (block % 45 == 20) host.sendRequest();
        testalloc::setCounting(true);
        host.run(&input.left[at], &input.right[at], outL.data(), outR.data(), 256);
        testalloc::setCounting(false);
    }
    EXPECT_EQ(testalloc::counted(), 0);
    EXPECT_FALSE(host.takePanelPrograms().empty()) << "the plug-in answered the panel";
}

} // namespace
