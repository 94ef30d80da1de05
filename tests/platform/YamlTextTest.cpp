#include "YamlText.h"

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <cmath>
#include <limits>

namespace {

TEST(YamlNumbers, FloatsAcceptDecimalsAndTheYamlSpellingsOnly) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<const char*, double> good[] = {
        {"0.5", 0.5}, {"1", 1.0},     {"+0.25", 0.25}, {"-1e-3", -0.001}, {"0.5  \t", 0.5}, {".5", 0.5},
        {"5.", 5.0},  {"1E2", 100.0}, {".inf", inf},   {"+.Inf", inf},    {"-.INF", -inf},
    };
    for (const auto& [text, expected] : good) {
        double value = 0.0;
        EXPECT_TRUE(Platform::parseYamlFloat(text, value)) << text;
        EXPECT_EQ(value, expected) << text;
    }
    for (const char* text : {".nan", ".NaN", ".NAN"}) {
        double value = 0.0;
        EXPECT_TRUE(Platform::parseYamlFloat(text, value)) << text;
        EXPECT_TRUE(std::isnan(value)) << text;
    }
    for (const char* text :
         {"", " 0.5", "0.5x", "1,5", "nan", "inf", ".Nan", "0x10", "1e", "e5", ".", "+-1", "1e999", "one"}) {
        double value = 0.0;
        EXPECT_FALSE(Platform::parseYamlFloat(text, value)) << text;
    }
}

TEST(YamlNumbers, IntegersAcceptSignedDecimalsWithinIntRange) {
    const std::pair<const char*, int> good[] = {{"300", 300}, {"-1", -1}, {"+7", 7}, {"1 ", 1}, {"0", 0}};
    for (const auto& [text, expected] : good) {
        int value = 0;
        EXPECT_TRUE(Platform::parseYamlInteger(text, value)) << text;
        EXPECT_EQ(value, expected) << text;
    }
    for (const char* text : {"1.5", "one", "99999999999", "", "++1", " 1", "0x10", "1e2"}) {
        int value = 0;
        EXPECT_FALSE(Platform::parseYamlInteger(text, value)) << text;
    }
}

TEST(YamlNumbers, WrittenWithSixSignificantDigitsInGeneralNotation) {
    const std::pair<double, const char*> cases[] = {
        {0.5, "0.5"},
        {1.0, "1"},
        {0.0, "0"},
        {static_cast<double>(0.1234567f), "0.123457"},
        {static_cast<double>(1e-5f), "1e-05"},
        {static_cast<double>(0.0001f), "0.0001"},
        {123456.7, "123457"},
        {1234567.0, "1.23457e+06"},
        {static_cast<double>(10.0f / 96.0f), "0.104167"},
        {std::numeric_limits<double>::quiet_NaN(), ".nan"},
        {-std::numeric_limits<double>::infinity(), "-.inf"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(Platform::formatYamlNumber(value, 6), text) << value;
}

TEST(YamlStrings, PlainOnlyWhenNothingElseCouldBeRead) {
    const std::pair<const char*, const char*> cases[] = {
        {"Init", "Init"},
        {"time 1", "time 1"},
        {"1.0.0", "1.0.0"},
        {"\xc3\xbc"
         "ber",
         "\xc3\xbc"
         "ber"},
        {"", "\"\""},
        {"null", "\"null\""},
        {"True", "\"True\""},
        {"~", "\"~\""},
        {"1.5", "\"1.5\""},
        {"0x1F", "\"0x1F\""},
        {"a: b", "\"a: b\""},
        {"-x", "\"-x\""},
        {" lead", "\" lead\""},
        {"line\nbreak", "\"line\\nbreak\""},
        {"\xff", "\"\\xFF\""},
        {"say \"hi\" \\o/", "say \"hi\" \\o/"},
    };
    for (const auto& [text, written] : cases)
        EXPECT_EQ(Platform::formatYamlString(text), written) << text;
}

TEST(YamlStrings, EveryWrittenTextReadsBackUnchanged) {
    const std::string texts[] = {"Init",
                                 "",
                                 "null",
                                 "~",
                                 "yes",
                                 "1.5",
                                 "a: b",
                                 "a #b",
                                 "#c",
                                 "- x",
                                 "[x]",
                                 "{x}",
                                 "&a",
                                 "*a",
                                 "!t",
                                 "|",
                                 ">",
                                 "'q'",
                                 "\"q\"",
                                 "tab\there",
                                 "cr\r",
                                 "%p",
                                 "@x",
                                 "`x",
                                 "x:",
                                 "trailing ",
                                 "\xc2\xab"
                                 "Factory presets\xc2\xbb",
                                 std::string("nul\0x", 5)};
    for (const std::string& text : texts) {
        const YAML::Node node = YAML::Load("key: " + Platform::formatYamlString(text));
        ASSERT_TRUE(node["key"].IsScalar()) << text;
        EXPECT_EQ(node["key"].Scalar(), text);
    }
}

struct LimitCase {
    const char* what;
    std::string text;
    bool refused;
};

std::string repeated(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

std::string staircase(int levels, std::size_t margin = 0) {
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += std::string(margin + static_cast<std::size_t>(i), ' ') + "k:\n";
    return text;
}

TEST(YamlLimits, RefuseDeepOrHugeDocumentsOnly) {
    const LimitCase cases[] = {
        {"a preset document", "---\nPreset:\n  name: Init\nParams:\n  input: 0.786\n  time 1: 0.104167\n",
         false},
        {"a theme with flow colours", "Appearance:\n  decoRGBA: [82, 0, 0, 0.5]\n  x: {a: [1, {b: 2}]}\n",
         false},
        {"flow nesting", repeated("[", 40), true},
        {"flow maps", repeated("{a: ", 40), true},
        {"compact block sequences", repeated("- ", 40) + "x\n", true},
        {"block indentation", staircase(40), true},
        {"thirty levels", staircase(30), false},
        {"brackets inside quotes",
         "name: \"" + repeated("[", 200) + "\"\nother: '" + repeated("{", 200) + "'\n", false},
        {"brackets inside a plain scalar", "name: a" + repeated("[", 200) + "\n", false},
        {"brackets in a comment", "# " + repeated("[", 200) + "\nname: x\n", false},
        {"block scalar with deep indentation", "text: |\n" + staircase(60, 2) + "after: 1\n", false},
        {"two megabytes", std::string(2 * 1024 * 1024, 'a'), true},
    };
    for (const LimitCase& c : cases) {
        const auto problem = Platform::checkYamlTextLimits(c.text);
        EXPECT_EQ(problem.has_value(), c.refused) << c.what;
    }
}

TEST(YamlLimits, ReportWhereTheLimitWasPassed) {
    const auto deep = Platform::checkYamlTextLimits("a: 1\nb: " + repeated("[", 40));
    ASSERT_TRUE(deep);
    EXPECT_EQ(deep->line, 2);
    EXPECT_EQ(deep->message, "nesting deeper than 32 levels");
    const auto large = Platform::checkYamlTextLimits(std::string(Platform::kMaxYamlDocumentBytes + 1, ' '));
    ASSERT_TRUE(large);
    EXPECT_EQ(large->message, "document larger than 1048576 bytes");
}

} // namespace
