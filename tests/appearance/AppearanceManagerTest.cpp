#include "ThemeTestBench.h"

namespace {

std::vector<std::string> menu(const AppearanceManager& manager) {
    std::vector<std::string> names;
    for (std::size_t index = 0; index < manager.numThemes(); ++index)
        names.push_back(manager.getAppearanceName(index));
    return names;
}

TEST(AppearanceManager, EmptyFoldersGiveTheInitThemeWithDefaults) {
    ThemeTestBench bench;
    bench.manager.loadThemes();
    ASSERT_EQ(menu(bench.manager), std::vector<std::string>{"Init"});
    const Appearance* theme = bench.manager.getCurrentAppearance();
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(bench.manager.getCurrentAppearanceName(), "Init");
    EXPECT_EQ(theme->getDecorationType(), 0u);
    EXPECT_TRUE(theme->getFilePath().empty());
    for (std::size_t role = 0; role < AppearanceController::kNumColourItems; ++role)
        EXPECT_EQ(theme->getColour(role), AppearanceController::kColourRoles[role].defaultColour) << role;
}

TEST(AppearanceManager, UserThemesComeFirstAndSelectionGoesByPathThenNameThenFirst) {
    ThemeTestBench bench;
    writeTextFile(bench.userFolder / "night.yaml", themeDocument("Night", {"graphClipRGB: [1, 1, 1]"}));
    writeTextFile(bench.userFolder / "sub" / "day.yaml", themeDocument("Day", {}));
    writeTextFile(bench.factoryFolder / "night.yaml", themeDocument("Night", {"graphClipRGB: [2, 2, 2]"}));
    writeTextFile(bench.factoryFolder / "notes.txt", "not a theme");
    bench.manager.loadThemes();

    ASSERT_EQ(bench.manager.numThemes(), 3u);
    const std::vector<std::string> names = menu(bench.manager);
    EXPECT_EQ(names.back(), "Night") << "factory themes follow user themes";
    EXPECT_EQ(std::count(names.begin(), names.end(), "Night"), 2);
    EXPECT_TRUE(bench.manager.areAllThemeFilesLoaded());

    const std::string userNight = (bench.userFolder / "night.yaml").string();
    EXPECT_EQ(bench.manager.selectAppearance(userNight, "Day"), "Night");
    EXPECT_EQ(bench.manager.getCurrentAppearance()->getColour(AppearanceController::graphClipRGB).red, 1);
    EXPECT_EQ(bench.manager.selectAppearance("/moved/away.yaml", "Night"), "Night");
    EXPECT_EQ(bench.manager.getCurrentAppearance()->getColour(AppearanceController::graphClipRGB).red, 2)
        << "the name finds the theme loaded later";
    EXPECT_EQ(bench.manager.selectAppearance("/gone.yaml", "Gone"), names[0]);
    EXPECT_EQ(bench.manager.getCurrentIndex(), 0u);

    // Outside the list: the default theme, which only exists when nothing loaded.
    bench.manager.selectAppearance(7);
    EXPECT_EQ(bench.manager.getCurrentAppearance(), nullptr);
    EXPECT_EQ(bench.manager.getCurrentAppearanceName(), "Init");
    EXPECT_EQ(bench.manager.getCurrentIndex(), 0u);
}

TEST(AppearanceManager, BrokenFilesAreSkippedAndReloadStartsAfresh) {
    ThemeTestBench bench;
    writeTextFile(bench.userFolder / "good.yaml", themeDocument("Good", {}));
    writeTextFile(bench.userFolder / "bad.yaml", "Theme: [\n");
    bench.manager.loadThemes();
    EXPECT_EQ(menu(bench.manager), std::vector<std::string>{"Good"});
    EXPECT_FALSE(bench.manager.areAllThemeFilesLoaded());

    std::filesystem::remove(bench.userFolder / "bad.yaml");
    std::filesystem::remove(bench.userFolder / "good.yaml");
    bench.manager.loadThemes();
    EXPECT_EQ(menu(bench.manager), std::vector<std::string>{"Init"});
    EXPECT_TRUE(bench.manager.areAllThemeFilesLoaded());
}

} // namespace
