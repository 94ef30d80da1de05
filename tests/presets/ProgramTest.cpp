#include "Program.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

Program builtProgram() {
    Program program(39, false);
    for (std::size_t index = 0; index < 39; ++index)
        program.setInitialParameterValue(index, 0.5f);
    return program;
}

TEST(Program, NewProgramIsCleanWithZeroValuesAndTheCurrentSetSelected) {
    const Program program(39, true);
    EXPECT_FALSE(program.isDirty());
    EXPECT_TRUE(program.isFactoryPreset());
    EXPECT_TRUE(program.isUnsavedChunk());
    EXPECT_EQ(program.getSelectedValueSet(), Program::Current);
    for (std::size_t index = 0; index < 39; ++index)
        EXPECT_EQ(program.getParameterValue(index), 0.0f);
}

TEST(Program, AnEditStaysDirtyUntilRevertedOrSaved) {
    Program program = builtProgram();
    program.changeParameterValue(3, 0.7f);
    program.changeParameterValue(3, 0.5f);
    EXPECT_TRUE(program.isDirty()) << "going back to the saved value does not clear the mark";
    program.revert();
    EXPECT_FALSE(program.isDirty());

    program.changeParameterValue(3, 0.7f);
    program.markDirty(false);
    EXPECT_FALSE(program.isDirty());
    program.revert();
    EXPECT_EQ(program.getParameterValue(3), 0.7f) << "saved values are the edited ones";

    program.changeParameterValue(4, std::nanf(""));
    EXPECT_TRUE(program.isDirty());
}

TEST(Program, OriginalSetShowsSavedValuesWhileEditsDiffer) {
    Program program = builtProgram();
    program.changeParameterValue(8, 0.9f);
    program.selectValueSet(Program::Original);
    EXPECT_EQ(program.getParameterValue(8), 0.5f);
    EXPECT_EQ(program.getSelectedValueSet(), Program::Original);
    program.selectValueSet(7); // not a value set
    EXPECT_EQ(program.getSelectedValueSet(), Program::Original);
    program.selectValueSet(Program::Current);
    EXPECT_EQ(program.getParameterValue(8), 0.9f);
}

TEST(Program, CopyKeepsEverythingButTheFile) {
    Program program = builtProgram();
    program.setName("Slap");
    program.setCategory("Short");
    program.setFilePath("/presets/Short/Slap.yaml");
    program.changeParameterValue(1, 0.25f);
    program.selectValueSet(Program::Original);
    const Program copy(program);
    EXPECT_TRUE(copy.isUnsavedChunk());
    EXPECT_EQ(copy.getFullName(), "Short: Slap");
    EXPECT_EQ(copy.getSelectedValueSet(), Program::Original);
    EXPECT_EQ(copy.getParameterValue(1), 0.5f);
    EXPECT_TRUE(copy.isDirty());
    Program edited(copy);
    edited.selectValueSet(Program::Current);
    EXPECT_EQ(edited.getParameterValue(1), 0.25f) << "both sets are copied";

    // Assigning takes the other program's number of parameters along with its values.
    for (const std::size_t size : {std::size_t{39}, std::size_t{3}, std::size_t{64}}) {
        Program assigned(size, true);
        assigned = program;
        EXPECT_TRUE(assigned.isUnsavedChunk());
        EXPECT_FALSE(assigned.isFactoryPreset());
        EXPECT_EQ(assigned.getNumParameters(), 39u);
        EXPECT_EQ(assigned.getParameterValue(38), 0.5f);
        assigned.selectValueSet(Program::Current);
        EXPECT_EQ(assigned.getParameterValue(1), 0.25f);
    }
}

} // namespace
