// The factory themes as shipped: they load without a message, a fresh instance starts on "pure", every
// file sets its decoration and every colour role, one theme is light, and text stays legible on every
// theme (WCAG contrast of at least 4.5:1 for labels and value texts against what they are drawn on).

#include "AppearanceController.h"
#include "AppearanceFactory.h"
#include "AppearanceManager.h"
#include "Logger.h"
#include "Platform.h"
#include "PreferencesRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Members are constructed in the order they are declared, so logger and factory must stay above
// the manager and controller built from them. The resource folder is set in the constructor body,
// before reload() runs.
struct FactoryThemes {
    FactoryThemes()
        : preferences("ContentFactoryThemes"), factory(logger), manager(factory),
          controller(factory, manager, preferences) {
        Platform::init("Calvane", "Calvane");
        Platform::setResourceDirectory(CALVANE_CONTENT_RESOURCES_DIR);
        controller.reload();
    }

    Platform::Logger logger;
    PreferencesRegistry preferences;
    AppearanceFactory factory;
    AppearanceManager manager;
    AppearanceController controller;
};

// One set serves every test in the process, including its current selection. The later tests leave
// the last theme selected, so the test of the starting theme has to run before them.
FactoryThemes& factoryThemes() {
    static FactoryThemes themes;
    return themes;
}

// A file that cannot be opened gives an empty string, which then fails the searches for its keys.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// WCAG 2 relative luminance of an sRGB colour.
double luminance(const AppearanceColourItem& colour) {
    // Undoes the sRGB transfer curve. Channels up to 10 take the straight branch (10 / 255 =
    // 0.0392); 128 takes the power branch and gives about 0.216.
    auto linear = [](std::uint8_t channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

// The order of the colours does not matter, as the lighter one is always divided by the darker.
// White on black gives 1.05 / 0.05 = 21, equal colours give 1.
double contrast(const AppearanceColourItem& a, const AppearanceColourItem& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

TEST(FactoryThemes, LoadWithoutAnyMessageAndStartOnPure) {
    FactoryThemes& themes = factoryThemes();
    // The streamed text is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(themes.logger.getMessages().empty()) << themes.logger.getMessages().front();
    EXPECT_TRUE(themes.manager.areAllThemeFilesLoaded());
    EXPECT_GE(themes.manager.numThemes(), 5u);
    EXPECT_EQ(themes.manager.getCurrentAppearanceName(), "pure");
    ASSERT_NE(themes.controller.getCurrentAppearance(), nullptr);
    EXPECT_EQ(std::filesystem::path(themes.controller.getCurrentAppearance()->getFilePath()).filename(),
              "pure.yaml");
}

TEST(FactoryThemes, EveryFileSetsItsDecorationAndEveryColourRole) {
    FactoryThemes& themes = factoryThemes();
    for (std::size_t index = 0; index < themes.manager.numThemes(); ++index) {
        themes.manager.selectAppearance(index);
        const Appearance* theme = themes.manager.getCurrentAppearance();
        ASSERT_NE(theme, nullptr);
        SCOPED_TRACE(theme->getName());
        const std::string text = fileText(theme->getFilePath());
        // Searches the file's own text, not the loaded theme: the key must be written out, at the
        // start of a line and indented by two spaces. The leading newline keeps a longer key with
        // the same ending from matching.
        EXPECT_NE(text.find("\n  decoType: "), std::string::npos);
        for (const auto& role : AppearanceController::kColourRoles)
            EXPECT_NE(text.find(std::string("\n  ") + role.key + ": ["), std::string::npos) << role.key;
    }
}

TEST(FactoryThemes, OneIsLightAndTextIsLegibleOnEvery) {
    using Id = AppearanceController::ColourItemId;
    FactoryThemes& themes = factoryThemes();
    bool lightThemeFound = false;
    for (std::size_t index = 0; index < themes.manager.numThemes(); ++index) {
        themes.manager.selectAppearance(index);
        const Appearance* theme = themes.manager.getCurrentAppearance();
        ASSERT_NE(theme, nullptr);
        SCOPED_TRACE(theme->getName());
        const auto colour = [&](Id id) { return theme->getColour(id); };
        // For a grey background, 0.5 is passed from channel value 188 upwards (about 0.503).
        if (luminance(colour(Id::mainBackgroundRGB)) > 0.5) lightThemeFound = true;
        EXPECT_GE(contrast(colour(Id::labelFontRGB), colour(Id::mainBackgroundRGB)), 4.5);
        EXPECT_GE(contrast(colour(Id::tooltipFontRGB), colour(Id::mainBackgroundRGB)), 4.5);
        EXPECT_GE(contrast(colour(Id::displayValueFontRGB), colour(Id::mainBackgroundRGB)), 4.5);
        // Active values are measured against the control background, the other three texts against
        // the main one.
        EXPECT_GE(contrast(colour(Id::activeValueFontRGB), colour(Id::controlBackgroundRGB)), 4.5);
    }
    EXPECT_TRUE(lightThemeFound);
}
