#include "Modulations.h"

#include <gtest/gtest.h>

namespace {

TEST(Modulations, MatrixHasARowPerSourceAndAColumnPerTarget) {
    Modulations empty;
    empty.defineTarget(0, "only a target");
    empty.createMatrix();
    EXPECT_EQ(empty.getMatrixRowCount(), 0u);

    Modulations registry;
    registry.defineSource(0, "env");
    registry.defineSource(1, "lfo");
    for (std::size_t t = 0; t < 3; ++t)
        registry.defineTarget(t, "t");
    registry.createMatrix();
    ASSERT_EQ(registry.getMatrixRowCount(), 2u);
    for (std::size_t s = 0; s < 2; ++s)
        for (std::size_t t = 0; t < 3; ++t)
            EXPECT_FLOAT_EQ(registry.outputForTarget(s, t), 1.0f);
    registry.createMatrix(); // appends further rows
    EXPECT_EQ(registry.getMatrixRowCount(), 4u);
}

TEST(Modulations, SelectedTargetIdIsTheColumnWritten) {
    Modulations registry;
    registry.defineSource(0, "lfo");
    const char* names[] = {"t0", "t1", "t2", "t3", "cutoff", "t5", "t6", "pitch"};
    for (std::size_t t = 0; t < 8; ++t)
        registry.defineTarget(t, names[t]);
    registry.createMatrix();
    registry.addTargetForSource(0, 4);
    registry.addTargetForSource(0, 7);

    const auto allowed = registry.getTargetNamesForSource(0);
    ASSERT_EQ(allowed.size(), 2u);
    EXPECT_EQ(allowed[0].get(), "cutoff");
    EXPECT_EQ(allowed[1].get(), "pitch");

    registry.selectExclusiveTargetForSource(0, 1);
    EXPECT_EQ(registry.getExclusiveTargetForSource(0), 7u);
    registry.inputFromSource(0, 0.25f);
    EXPECT_FLOAT_EQ(registry.outputForTarget(0, 7), 0.25f);
    EXPECT_FLOAT_EQ(registry.outputForTarget(0, 4), 1.0f);
}

TEST(Modulations, NullNamesReadAsEmpty) {
    Modulations registry;
    registry.defineSource(0, nullptr);
    registry.defineTarget(0, nullptr);
    EXPECT_EQ(registry.getSourceName(0), "");
    EXPECT_EQ(registry.getTargetName(0), "");
}

} // namespace
