#include "PresetTestBench.h"
#include "PresetYamlParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

const std::string kNotFinite = PresetYamlParser::kNotFiniteWarning;
const std::string kOutOfRange = PresetYamlParser::kOutOfRangeWarning;

// What a 6-significant-digit decimal of the value reads back as, computed with the C library.
float roundedToSixDigits(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6g", static_cast<double>(value));
    return std::strtof(text, nullptr);
}

TEST(PresetDocument, DefaultProgramMatchesTheGoldenDocumentByteForByte) {
    PresetTestBench bench;
    bench.manager.loadPresets(); // empty folders: the "Init" program
    const std::string golden = readTextFile(std::string(CALVANE_PRESETS_GOLDEN_DIR) + "/DefaultProgram.yaml");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(bench.manager.getYamlChunkForProgram(bench.manager.getCurrentProgram()), golden);
}

TEST(PresetDocument, WrittenThenReadKeepsNameAndValuesToSixDigits) {
    PresetTestBench bench;
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const std::string names[] = {"Slap Back",
                                 "a: b",
                                 "null",
                                 "",
                                 "\xc3\xbc"
                                 "ber echo",
                                 "quote \" and \\",
                                 "line\nbreak",
                                 "1.5",
                                 "- dash",
                                 "#hash",
                                 "\xc2\xab"
                                 "x"
                                 "\xc2\xbb"};
    for (const std::string& name : names) {
        bench.factory.startNewProgram();
        std::unique_ptr<Program> written = bench.factory.getProgram();
        written->setName(name);
        for (std::size_t index = 0; index < 39; ++index)
            written->setInitialParameterValue(index, unit(random));
        written->setInitialParameterValue(0, 0.1234567f);
        written->setInitialParameterValue(1, 1e-5f);
        written->setInitialParameterValue(2, 1.0f);
        written->setInitialParameterValue(3, 0.0f);

        const std::unique_ptr<Program> read =
            bench.factory.loadYamlChunk(bench.factory.getYamlForProgram(written.get(), true));
        ASSERT_TRUE(read) << name;
        EXPECT_EQ(read->getName(), name);
        for (std::size_t index = 0; index < 39; ++index)
            EXPECT_EQ(read->getParameterValue(index), roundedToSixDigits(written->getParameterValue(index)))
                << name << " / " << EchoParameters::kTable[index].name;
        EXPECT_EQ(read->getParameterValue(0), 0.123457f);
    }
    EXPECT_TRUE(bench.messages().empty());
}

TEST(PresetDocument, TheSelectedValueSetIsWritten) {
    PresetTestBench bench;
    bench.factory.startNewProgram();
    std::unique_ptr<Program> program = bench.factory.getProgram();
    program->changeParameterValue(indexOf("feed 1"), 0.9f);
    program->selectValueSet(Program::Original);
    const std::string text = bench.factory.getYamlForProgram(program.get(), true);
    EXPECT_NE(text.find("\n  feed 1: 0.46\n"), std::string::npos) << text;
}

struct ReadCase {
    const char* what;
    std::string text;
    bool loads;
    std::vector<std::string> messages;
    const char* parameter = nullptr; // checked when set and the document loads
    float value = 0.0f;
};

std::string header(const std::string& formatValue, const std::string& nameValue) {
    return "---\nPreset:\n  product: Calvane\n  version: 1.0.0\n  format: " + formatValue +
           "\n  name: " + nameValue + "\n";
}

TEST(PresetDocument, ReaderMessagesAndOutcomes) {
    const float inputDefault = 0.786f;
    const ReadCase cases[] = {
        {"no header key",
         "Params:\n  input: 0.5\n",
         false,
         {"YAML error at line 1, column 1: key not found: Preset"}},
        {"header without product",
         "---\nPreset:\n  version: 1.0.0\n  format: 1\n  name: X\nParams: {}\n",
         false,
         {"YAML error at line 3, column 3: key not found: product"}},
        {"format is a word",
         header("one", "X") + "Params: {}\n",
         false,
         {"YAML error at line 5, column 11: invalid scalar"}},
        {"format is a fraction",
         header("1.5", "X") + "Params: {}\n",
         false,
         {"YAML error at line 5, column 11: invalid scalar"}},
        {"every header key is looked up before the format is read",
         "---\nPreset:\n  product: Calvane\n  version: 1.0.0\n  format: one\nParams: {}\n",
         false,
         {"YAML error at line 3, column 3: key not found: name"}},
        {"header is a scalar",
         "---\nPreset: 5\nParams: {}\n",
         false,
         {"YAML error at line 0, column 0: bad dereference"}},
        {"header is empty",
         "---\nPreset:\nParams: {}\n",
         false,
         {"YAML error at line 0, column 0: bad dereference"}},
        {"document is a scalar", "just words\n", false, {"YAML error at line 0, column 0: bad dereference"}},
        {"format 2 reads like 1", header("2", "X") + "Params:\n  mix: 0.25\n", true, {}, "mix", 0.25f},
        // An empty value has no place of its own; the library marks the token after it.
        {"name is empty",
         header("1", "") + "Params: {}\n",
         false,
         {"YAML error at line 7, column 1: invalid scalar"}},
        {"name is a null",
         header("1", "~") + "Params: {}\n",
         false,
         {"YAML error at line 6, column 9: invalid scalar"}},
        {"name is a sequence",
         header("1", "[a]") + "Params: {}\n",
         false,
         {"YAML error at line 6, column 9: invalid scalar"}},
        {"Params is an empty sequence",
         header("1", "X") + "Params: []\n",
         false,
         {"Invalid YAML document structure", "    preset/theme: X"}},
        {"Params is missing",
         header("1", "X"),
         false,
         {"YAML error at line 2, column 1: key not found: Params", "    preset/theme: X"}},
        {"value is a word",
         presetDocument("X", {"mix: 0.25", "input: abc"}),
         false,
         {"YAML error at line 9, column 10: invalid scalar", "    key: input", "    preset/theme: X"}},
        {"entry key is a sequence",
         presetDocument("X", {"[a, b]: 1"}),
         false,
         {"YAML error at line 8, column 3: invalid scalar", "    preset/theme: X"}},
        {"nested mapping is skipped",
         presetDocument("X", {"input: {a: 1}", "mix: 0.25"}),
         true,
         {"Warning: unrecognised key (input) or bad value", "    key: input", "    preset/theme: X"},
         "mix",
         0.25f},
        {"empty value is skipped",
         presetDocument("X", {"input:", "mix: 0.25"}),
         true,
         {"Warning: unrecognised key (input) or bad value", "    key: input", "    preset/theme: X"},
         "input",
         inputDefault},
        {"unknown name is skipped",
         presetDocument("X", {"foo: 0.5", "Input: 0.1"}),
         true,
         {"Warning: ignoring unrecognised parameter", "    key: foo", "    preset/theme: X",
          "Warning: ignoring unrecognised parameter", "    key: Input", "    preset/theme: X"},
         "input",
         inputDefault},
        {"not-a-number takes the default",
         presetDocument("X", {"input: .nan"}),
         true,
         {kNotFinite, "    key: input", "    preset/theme: X"},
         "input",
         inputDefault},
        {"infinity takes the default",
         presetDocument("X", {"input: -.inf"}),
         true,
         {kNotFinite, "    key: input", "    preset/theme: X"},
         "input",
         inputDefault},
        {"above 1 is clamped",
         presetDocument("X", {"dry: 1.5"}),
         true,
         {kOutOfRange, "    key: dry", "    preset/theme: X"},
         "dry",
         1.0f},
        {"below 0 is clamped",
         presetDocument("X", {"dry: -0.5"}),
         true,
         {kOutOfRange, "    key: dry", "    preset/theme: X"},
         "dry",
         0.0f},
        {"missing parameters keep their defaults",
         presetDocument("X", {"mix: 0.25"}),
         true,
         {},
         "input",
         inputDefault},
        {"the first of two documents",
         presetDocument("First", {"mix: 0.25"}) + presetDocument("Second", {"mix: 0.75"}),
         true,
         {},
         "mix",
         0.25f},
        {"empty text", "", false, {}},
        {"comments only", "# nothing here\n", false, {}},
    };
    for (const ReadCase& c : cases) {
        PresetTestBench bench;
        const std::unique_ptr<Program> program = bench.factory.loadYamlChunk(c.text);
        EXPECT_EQ(program != nullptr, c.loads) << c.what;
        EXPECT_EQ(bench.messages(), c.messages) << c.what;
        if (program && c.parameter != nullptr) {
            EXPECT_EQ(program->getParameterValue(indexOf(c.parameter)), c.value) << c.what;
        }
    }
}

TEST(PresetDocument, SyntaxErrorsCarryThePositionAndTheFile) {
    PresetTestBench bench;
    const auto file = bench.factoryFolder / "broken.yaml";
    writeTextFile(file, "---\nPreset: [\n  product: x\n");
    EXPECT_FALSE(bench.factory.loadYamlPreset(file.string()));
    ASSERT_EQ(bench.messages().size(), 2u);
    EXPECT_EQ(bench.messages()[0].rfind("YAML error at line ", 0), 0u) << bench.messages()[0];
    EXPECT_EQ(bench.messages()[1], "    file: " + file.string());
}

TEST(PresetDocument, FilesGiveUserOrFactoryProgramsByModeButChunksAreAlwaysReadOnly) {
    PresetTestBench bench;
    const auto file = bench.factoryFolder / "p.yaml";
    writeTextFile(file, presetDocument("P", {"mix: 0.25"}));
    bench.factory.createUserPrograms();
    const auto user = bench.factory.loadYamlPreset(file.string());
    ASSERT_TRUE(user);
    EXPECT_FALSE(user->isFactoryPreset());
    EXPECT_EQ(user->getFilePath(), file.string());
    const auto chunk = bench.factory.loadYamlChunk(presetDocument("P", {}));
    ASSERT_TRUE(chunk);
    EXPECT_TRUE(chunk->isFactoryPreset());
    EXPECT_TRUE(chunk->isUnsavedChunk());
    EXPECT_FALSE(bench.factory.isCreatingFactoryPresets()) << "the mode is restored after a chunk";
    bench.factory.createFactoryPresets();
    EXPECT_TRUE(bench.factory.loadYamlPreset(file.string())->isFactoryPreset());
    EXPECT_FALSE(bench.factory.loadYamlPreset((bench.factoryFolder / "absent.yaml").string()));
    EXPECT_TRUE(bench.messages().empty()) << "a missing file fails without a message";
}

TEST(PresetDocument, WriterFailuresAreLogged) {
    PresetTestBench bench;
    EXPECT_EQ(bench.factory.getYamlForProgram(nullptr, true), "");
    EXPECT_FALSE(bench.factory.saveProgramToYamlFile(nullptr, (bench.userFolder / "x.yaml").string()));
    bench.factory.startNewProgram();
    bench.factory.setName("Lost");
    const auto program = bench.factory.getProgram();
    const std::string path = (bench.userFolder / "missing" / "Lost.yaml").string();
    EXPECT_FALSE(bench.factory.saveProgramToYamlFile(program.get(), path));
    const std::vector<std::string> expected = {"No program to save",
                                               "Failed to create preset file " + path + " for program Lost"};
    EXPECT_EQ(bench.messages(), expected);
}

TEST(PresetDocument, OldBankRecordsAreReadAndTheirValuesKeptInRange) {
    PresetTestBench bench;
    ParameterIdMap map;
    map.define(0, indexOf("feed 1"));
    map.ignore(1);
    map.define(2, indexOf("mix"));
    map.define(3, indexOf("dry"));
    unsigned char record[24 + 16] = {};
    const char name[] = "A name longer than twenty-three";
    std::memcpy(record, name, 24);
    const float values[] = {0.25f, 0.75f, std::nanf(""), 3.0f};
    std::memcpy(record + 24, values, sizeof values);
    bench.factory.startNewProgram();
    EXPECT_EQ(bench.factory.loadOldStyleProgramChunk(record, sizeof record, map), 40u);
    const auto program = bench.factory.getProgram();
    EXPECT_EQ(program->getName(), "A name longer than twen");
    EXPECT_EQ(program->getParameterValue(indexOf("feed 1")), 0.25f);
    EXPECT_EQ(program->getParameterValue(indexOf("mix")), 0.5f) << "not-a-number takes the default";
    EXPECT_EQ(program->getParameterValue(indexOf("dry")), 1.0f);
    EXPECT_EQ(program->getParameterValue(indexOf("input")), 0.786f)
        << "unmapped parameters keep their defaults";
    bench.factory.startNewProgram();
    EXPECT_EQ(bench.factory.loadOldStyleProgramChunk(record, sizeof record, ParameterIdMap()), 24u);
}

} // namespace
