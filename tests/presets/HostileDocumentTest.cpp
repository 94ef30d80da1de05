#include "NonRegularFiles.h"
#include "PresetTestBench.h"

#include <gtest/gtest.h>

#include <random>

namespace {

std::string repeated(const std::string& piece, std::size_t count) {
    std::string text;
    text.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

std::string staircase(std::size_t levels) {
    std::string text;
    for (std::size_t i = 0; i < levels; ++i)
        text += std::string(i, ' ') + "k:\n";
    return text;
}

std::string manyKeys(std::size_t count) {
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < count; ++i)
        entries.push_back("unknown" + std::to_string(i) + ": 0.5");
    return presetDocument("Many", entries);
}

std::size_t totalLength(const std::vector<std::string>& messages) {
    std::size_t length = 0;
    for (const std::string& message : messages)
        length += message.size();
    return length;
}

struct HostileCase {
    const char* what;
    std::string text;
    const char* firstMessage; // null: only checked to be a logged failure
};

// Each must fail with a short explanation in the log: no crash, no hang, no flood of messages.
TEST(HostileDocuments, FailWithAShortLoggedReason) {
    const HostileCase cases[] = {
        {"flow nesting", repeated("[", 100000),
         "YAML error at line 1, column 32: nesting deeper than 32 levels"},
        {"flow nesting in a value", presetDocument("X", {"input: " + repeated("{a: ", 50000)}),
         "YAML error at line 8, column 130: nesting deeper than 32 levels"},
        {"compact block sequences", repeated("- ", 50000) + "x\n", nullptr},
        {"block indentation", staircase(5000), nullptr},
        {"huge scalar", presetDocument(std::string(3 * 1024 * 1024, 'n'), {}),
         "YAML error at line 1, column 1: document larger than 1048576 bytes"},
        {"several megabytes of padding",
         presetDocument("X", {}) + "# " + std::string(4 * 1024 * 1024, '#') + "\n",
         "YAML error at line 1, column 1: document larger than 1048576 bytes"},
        {"many keys", manyKeys(5000),
         "YAML error at line 8, column 3: more than 1000 entries in section Params"},
        {"unknown anchor", presetDocument("X", {"input: *nowhere"}), nullptr},
    };
    for (const HostileCase& c : cases) {
        PresetTestBench bench;
        EXPECT_FALSE(bench.factory.loadYamlChunk(c.text)) << c.what;
        ASSERT_FALSE(bench.messages().empty()) << c.what;
        EXPECT_LE(bench.messages().size(), 4u) << c.what;
        EXPECT_LT(totalLength(bench.messages()), 1000u) << c.what;
        if (c.firstMessage != nullptr) {
            EXPECT_EQ(bench.messages()[0], c.firstMessage) << c.what;
        }

        // The same from a file.
        const auto file = bench.factoryFolder / "hostile.yaml";
        writeTextFile(file, c.text);
        EXPECT_FALSE(bench.factory.loadYamlPreset(file.string())) << c.what;
    }
}

TEST(HostileDocuments, BinaryJunkNeverCrashes) {
    std::mt19937 random(20240305);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 200; ++round) {
        std::string junk(static_cast<std::size_t>(round * 37 % 4096 + 1), '\0');
        for (char& c : junk)
            c = static_cast<char>(byte(random));
        if (round % 2 == 0) junk = presetDocument("J", {}) + junk;
        PresetTestBench bench;
        const auto program = bench.factory.loadYamlChunk(junk);
        if (!program) {
            EXPECT_FALSE(bench.messages().empty()) << "round " << round;
        }
        EXPECT_LT(bench.messages().size(), 8u) << "round " << round;
    }
}

TEST(HostileDocuments, AliasesAndModerateNestingAreReadWithoutExpansion) {
    // Nine levels of ten aliases each would be a billion elements if expanded.
    std::string bomb = "---\nlol: &l0 [x, x, x, x, x, x, x, x, x, x]\n";
    for (int level = 1; level < 9; ++level) {
        std::string name(1, 'l');
        name += std::to_string(level);
        bomb += name;
        bomb += ": &";
        bomb += name;
        bomb += " [";
        for (int i = 0; i < 10; ++i) {
            bomb += i > 0 ? ", *l" : "*l";
            bomb += std::to_string(level - 1);
        }
        bomb += "]\n";
    }
    bomb += "Preset:\n  product: Calvane\n  version: 1.0.0\n  format: 1\n  name: Bomb\n"
            "Params:\n  input: *l8\n  mix: 0.25\n  feed 1: &self [*self]\n  dry: " +
            repeated("[", 20) + repeated("]", 20) + "\n";
    PresetTestBench bench;
    const auto program = bench.factory.loadYamlChunk(bomb);
    ASSERT_TRUE(program);
    EXPECT_EQ(program->getParameterValue(indexOf("mix")), 0.25f);
    EXPECT_EQ(bench.messages().size(), 9u); // three skipped entries, each with key and name
}

// A FIFO where a preset file should be is never waited on: read directly (a file the renderer or a host
// names) it is no preset, and a user folder holding one (also behind a link) loads its real presets.
TEST(HostileDocuments, AFifoIsNoPresetAndNeverWaitedOn) {
    PresetTestBench bench;
    const std::filesystem::path fifo = bench.userFolder / "waits.yaml";
    testsupport::makeFifo(fifo);
    std::filesystem::create_symlink(fifo, bench.userFolder / "linked.yaml");
    writeTextFile(bench.userFolder / "real.yaml", presetDocument("Real", {}));

    bool loaded = true;
    EXPECT_TRUE(testsupport::finishesWithoutWaitingOn(
        fifo, [&] { loaded = bench.factory.loadYamlPreset(fifo.string()) != nullptr; }));
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(testsupport::finishesWithoutWaitingOn(fifo, [&] { bench.manager.loadPresets(); }));
    const auto users = bench.manager.getProgramsInCategory(PresetManager::kUserPresetsCategory);
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0]->getName(), "Real");
}

} // namespace
