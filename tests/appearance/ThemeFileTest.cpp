#include "NonRegularFiles.h"
#include "ThemeTestBench.h"

namespace {

using Id = AppearanceController::ColourItemId;

struct ThemeCase {
    const char* what;
    std::string text;
    bool loads;
    std::vector<std::string> messages; // with "<file>" for the file context line
    Id role = Id::mainBackgroundRGB;   // checked when the theme loads
    AppearanceColourItem colour{24, 26, 29, 1.0f};
    std::size_t decoration = 0;
};

TEST(ThemeFile, ItemsColoursAndDecorations) {
    const ThemeCase cases[] = {
        {"colour low bytes",
         themeDocument("T", {"mainBackgroundRGB: [300, -1, 0]"}),
         true,
         {},
         Id::mainBackgroundRGB,
         {44, 255, 0, 1.0f}},
        {"alpha kept",
         themeDocument("T", {"decoRGBA: [82, 0, 0, 0.5]"}),
         true,
         {},
         Id::decoRGBA,
         {82, 0, 0, 0.5f}},
        {"block sequence",
         themeDocument("T", {"graphClipRGB:", "    - 1", "    - 2", "    - 3"}),
         true,
         {},
         Id::graphClipRGB,
         {1, 2, 3, 1.0f}},
        {"roles not mentioned keep defaults",
         themeDocument("T", {"graphClipRGB: [1, 2, 3]"}),
         true,
         {},
         Id::controlActiveRGB,
         {16, 214, 97, 1.0f}},
        {"known decoration",
         themeDocument("T", {"decoType: gradients"}),
         true,
         {},
         Id::mainBackgroundRGB,
         {24, 26, 29, 1.0f},
         4},
        {"unknown decoration",
         themeDocument("T", {"decoType: sparkles"}),
         true,
         {"Warning: unrecognised decoration name: sparkles", "    key: decoType", "    preset/theme: T",
          "    file: <file>"}},
        {"unknown item",
         themeDocument("T", {"foo: 3"}),
         true,
         {"Warning: unrecognised item name: foo", "    key: foo", "    preset/theme: T", "    file: <file>"}},
        {"unknown colour role",
         themeDocument("T", {"foo: [1, 2, 3]"}),
         true,
         {"Warning: unrecognised colour item name: foo", "    key: foo", "    preset/theme: T",
          "    file: <file>"}},
        {"two elements are no colour",
         themeDocument("T", {"mainBackgroundRGB: [1, 2]"}),
         true,
         {"Warning: unrecognised item name: mainBackgroundRGB", "    key: mainBackgroundRGB",
          "    preset/theme: T", "    file: <file>"}},
        {"a colour under decoType",
         themeDocument("T", {"decoType: [1, 2, 3]"}),
         true,
         {"Warning: unrecognised colour item name: decoType", "    key: decoType", "    preset/theme: T",
          "    file: <file>"}},
        {"channel is a word",
         themeDocument("T", {"knobRimRGB: [1, x, 3]"}),
         false,
         {"YAML error at line 7, column 19: invalid scalar", "    key: knobRimRGB", "    preset/theme: T",
          "    file: <file>"}},
        {"channel is a fraction",
         themeDocument("T", {"knobRimRGB: [1.5, 2, 3]"}),
         false,
         {"YAML error at line 7, column 16: invalid scalar", "    key: knobRimRGB", "    preset/theme: T",
          "    file: <file>"}},
        {"decoration not a scalar",
         themeDocument("T", {"decoType: {a: 1}"}),
         false,
         {"YAML error at line 7, column 13: invalid scalar", "    key: decoType", "    preset/theme: T",
          "    file: <file>"}},
        {"no Theme key",
         "Appearance: {}\n",
         false,
         {"YAML error at line 1, column 1: key not found: Theme", "    file: <file>"}},
        {"Appearance is a sequence",
         "Theme:\n  product: Calvane\n  version: 1.0.0\n  format: 1\n  name: T\nAppearance: [1]\n",
         false,
         {"Invalid YAML document structure", "    preset/theme: T", "    file: <file>"}},
    };
    for (const ThemeCase& c : cases) {
        ThemeTestBench bench;
        const auto file = bench.userFolder / "theme.yaml";
        writeTextFile(file, c.text);
        const std::unique_ptr<Appearance> theme = bench.factory.loadYamlRepresentation(file.string());
        EXPECT_EQ(theme != nullptr, c.loads) << c.what;
        std::vector<std::string> expected = c.messages;
        for (std::string& line : expected)
            if (line == "    file: <file>") line = "    file: " + file.string();
        EXPECT_EQ(bench.messages(), expected) << c.what;
        if (!theme) continue;
        EXPECT_EQ(theme->getName(), "T") << c.what;
        EXPECT_EQ(theme->getFilePath(), file.string()) << c.what;
        EXPECT_EQ(theme->getColour(c.role), c.colour) << c.what;
        EXPECT_EQ(theme->getDecorationType(), c.decoration) << c.what;
    }
}

TEST(ThemeFile, ThemesTakeTheModeTheyWereLoadedIn) {
    ThemeTestBench bench;
    const auto file = bench.userFolder / "t.yaml";
    writeTextFile(file, themeDocument("T", {}));
    bench.factory.createFactoryAppearances();
    EXPECT_TRUE(bench.factory.loadYamlRepresentation(file.string())->isFactory());
    bench.factory.createUserAppearances();
    EXPECT_FALSE(bench.factory.loadYamlRepresentation(file.string())->isFactory());
}

// A FIFO where a theme file should be is no theme, and nothing waits on it.
TEST(ThemeFile, AFifoIsNoThemeAndNeverWaitedOn) {
    ThemeTestBench bench;
    const auto fifo = bench.userFolder / "waits.yaml";
    testsupport::makeFifo(fifo);
    bool loaded = true;
    EXPECT_TRUE(testsupport::finishesWithoutWaitingOn(
        fifo, [&] { loaded = bench.factory.loadYamlRepresentation(fifo.string()) != nullptr; }));
    EXPECT_FALSE(loaded);
}

} // namespace
