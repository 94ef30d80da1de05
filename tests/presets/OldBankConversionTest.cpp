#include "OldBankConverter.h"
#include "PresetTestBench.h"

#include <gtest/gtest.h>

#include <cstring>

namespace fs = std::filesystem;

namespace {

const std::string kFirstHeaderLine = "Converting presets from the selected file:";

class OldBankConversion : public testing::Test {
protected:
    std::vector<std::string> convert(const fs::path& file, const OldBankConverter::Description& description,
                                     const ParameterIdMap& map) {
        OldBankConverter converter(bench.manager, bench.factory, map, description,
                                   [this](Program& program) { adjusted.push_back(program.getName()); });
        Platform::Logger conversionLog;
        converter.requestPresetsFileConversion(file.c_str(), conversionLog);
        return conversionLog.getMessages();
    }

    fs::path bankFile(const std::string& name, const std::string& bytes) {
        const fs::path file = folder / name;
        writeTextFile(file, bytes);
        return file;
    }

    PresetTestBench bench;
    fs::path folder = testsupport::makeTemporaryFolder("banks");
    std::vector<std::string> adjusted;
};

struct RejectCase {
    const char* fileName;
    std::size_t size;
    const char* outcome;
};

TEST_F(OldBankConversion, ThisProductsEmptyDescriptionRecognisesOnlyBareHeaders) {
    bench.manager.loadPresets();
    const RejectCase cases[] = {
        {"empty.fxb", 0, "Could not read anything from the selected file."},
        {"bank.bnk", 10, "Could not recognise the format of the data in the file."},
        {"bank.FXB", 160, "Could not recognise the format of the data in the file."},
        {"bank.fxb", 161, "Could not recognise the format of the data in the file."},
        {"program.fxp", 59, "Could not recognise the format of the data in the file."},
        {"bank.fxb", 160, "No presets were converted."},
        {"program.fxp", 60, "No presets were converted."},
    };
    for (const RejectCase& c : cases) {
        const fs::path file = bankFile(c.fileName, std::string(c.size, 'z'));
        const std::vector<std::string> expected = {kFirstHeaderLine, "    " + file.string(), c.outcome};
        EXPECT_EQ(convert(file, {}, ParameterIdMap()), expected) << c.fileName << " " << c.size;
    }
    const fs::path missing = folder / "missing.fxp";
    EXPECT_EQ(convert(missing, {}, ParameterIdMap()),
              (std::vector<std::string>{kFirstHeaderLine, "    " + missing.string(),
                                        "Could not read anything from the selected file."}));
    EXPECT_EQ(bench.manager.getCategories().size(), 1u) << "nothing was added";
}

// P = 2 programs per bank, N = 3 parameters, no bank header, 24-byte program header: S = 36 bytes.
class NonZeroDescription : public OldBankConversion {
protected:
    void SetUp() override {
        map.define(0, indexOf("feed 1"));
        map.define(1, indexOf("level 1"));
        map.define(2, indexOf("dry"));
    }

    static std::string record(const char* name, float feed, float level, float dry) {
        std::string bytes(36, '\0');
        std::memcpy(bytes.data(), name, std::strlen(name));
        const float values[] = {feed, level, dry};
        std::memcpy(bytes.data() + 24, values, sizeof values);
        return bytes;
    }

    OldBankConverter::Description description{2, 3, 0, 24};
    ParameterIdMap map;
};

TEST_F(NonZeroDescription, AProgramFileBecomesOneSavedUserPreset) {
    bench.manager.loadPresets();
    const fs::path file = bankFile("old.fxp", std::string(60, 'h') + record("Old Slap", 0.25f, 0.75f, 0.5f));
    const std::vector<std::string> expected = {
        kFirstHeaderLine, "    " + file.string(), "Converting preset named: Old Slap",
        "Presets saved to the user presets directory: " + Platform::getPresetsDirectory(true),
        "1 preset was converted and saved as a user preset."};
    EXPECT_EQ(convert(file, description, map), expected);
    EXPECT_EQ(adjusted, std::vector<std::string>{"Old Slap"});
    const auto users = bench.manager.getProgramsInCategory(PresetManager::kUserPresetsCategory);
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0]->getParameterValue(indexOf("feed 1")), 0.25f);
    EXPECT_EQ(users[0]->getParameterValue(indexOf("level 1")), 0.75f);
    EXPECT_FALSE(users[0]->isDirty());
    EXPECT_TRUE(fs::exists(bench.userFolder / "Old Slap.yaml"));
}

TEST_F(NonZeroDescription, ABankSkipsNamesThatAreAlreadyUserPresets) {
    writeTextFile(bench.userFolder / "First.yaml", presetDocument("First", {}));
    bench.manager.loadPresets();
    const fs::path file =
        bankFile("old.bnk", record("First", 0.1f, 0.2f, 0.3f) + record("Second", 0.4f, 0.5f, 0.6f));
    const std::vector<std::string> expected = {kFirstHeaderLine,
                                               "    " + file.string(),
                                               "Skipping preset with existing user preset name: First",
                                               "Converting preset named: Second",
                                               "1 presets were skipped.",
                                               "Presets saved to the user presets directory: " +
                                                   Platform::getPresetsDirectory(true),
                                               "1 preset was converted and saved as a user preset."};
    EXPECT_EQ(convert(file, description, map), expected);
    EXPECT_TRUE(fs::exists(bench.userFolder / "Second.yaml"));
}

TEST_F(NonZeroDescription, RecordsNotSavedAreListedAsConverted) {
    bench.manager.loadPresets();
    OldBankConverter converter(bench.manager, bench.factory, map, description);
    const std::string bank = record("One", 0.1f, 0.2f, 0.3f) + record("Two", 0.4f, 0.5f, 0.6f);
    Platform::Logger conversionLog;
    converter.convertPresets(reinterpret_cast<const unsigned char*>(bank.data()), bank.size(), false,
                             conversionLog);
    EXPECT_EQ(conversionLog.getMessages(),
              (std::vector<std::string>{"Converting preset named: One", "Converting preset named: Two",
                                        "2 presets were converted."}));
    EXPECT_EQ(bench.manager.getProgramsInCategory(PresetManager::kConvertedPresetsCategory).size(), 2u);
    EXPECT_FALSE(fs::exists(bench.userFolder / "One.yaml"));
}

TEST_F(NonZeroDescription, BankSizesMustMatchExactly) {
    bench.manager.loadPresets();
    const std::string twoRecords = record("A", 0, 0, 0) + record("B", 0, 0, 0);
    const std::pair<const char*, std::string> cases[] = {
        {"short.bnk", twoRecords.substr(0, 71)},
        {"long.fxb", std::string(160, 'h') + twoRecords + "x"},
        {"long.fxp", std::string(60, 'h') + twoRecords},
    };
    for (const auto& [name, bytes] : cases) {
        const std::vector<std::string> log = convert(bankFile(name, bytes), description, map);
        EXPECT_EQ(log.back(), "Could not recognise the format of the data in the file.") << name;
    }
    const std::vector<std::string> log =
        convert(bankFile("full.fxb", std::string(160, 'h') + twoRecords), description, map);
    EXPECT_EQ(log.back(), "2 presets were converted and saved as user presets.");
}

} // namespace
