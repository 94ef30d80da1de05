#include "ThemeTestBench.h"

namespace {

using Id = AppearanceController::ColourItemId;

// The drawing rule, computed exactly with integers: 95 % of each channel, truncated.
CColor drawn(int red, int green, int blue, int alpha) {
    return CColor(static_cast<std::uint8_t>(red * 95 / 100), static_cast<std::uint8_t>(green * 95 / 100),
                  static_cast<std::uint8_t>(blue * 95 / 100), static_cast<std::uint8_t>(alpha));
}

TEST(AppearanceController, WithoutThemeFilesTheDefaultsAreDrawnDimmed) {
    ThemeTestBench bench;
    bench.controller.reload();
    EXPECT_EQ(bench.controller.getColourById(Id::mainBackgroundRGB), CColor(22, 24, 27, 255));
    EXPECT_EQ(bench.controller.getColourById(Id::decoRGBA), CColor(77, 0, 0, 0));
    EXPECT_EQ(bench.controller.getDecorationType(), 0u);
    EXPECT_EQ(bench.controller.configKnob.colours[1], CColor(122, 122, 122, 255));
    EXPECT_EQ(bench.controller.configKnob.referenceSize, 19.0);
    EXPECT_FALSE(bench.controller.configKnob.flag);
}

TEST(AppearanceController, DrawingColourRule) {
    struct RuleCase {
        const char* item;
        CColor expected;
    };
    const RuleCase cases[] = {
        {"[255, 43, 20]", drawn(255, 43, 20, 255)},
        {"[0, 1, 99]", drawn(0, 1, 99, 255)},
        {"[24, 26, 29, 0.5]", drawn(24, 26, 29, 127)},
        {"[24, 26, 29, 0]", drawn(24, 26, 29, 0)},
        {"[24, 26, 29, 2.0]", drawn(24, 26, 29, 510 & 0xff)},
        {"[24, 26, 29, -1]", drawn(24, 26, 29, -255 & 0xff)},
        {"[24, 26, 29, .nan]", drawn(24, 26, 29, 0)},
        {"[24, 26, 29, .inf]", drawn(24, 26, 29, 0)},
    };
    for (const RuleCase& c : cases) {
        ThemeTestBench bench;
        writeTextFile(bench.userFolder / "t.yaml",
                      themeDocument("T", {std::string("mainBackgroundRGB: ") + c.item}));
        bench.controller.reload();
        EXPECT_EQ(bench.controller.getColourById(Id::mainBackgroundRGB), c.expected) << c.item;
    }
}

TEST(AppearanceController, OneRoleReachesEverySlotThatUsesIt) {
    ThemeTestBench plain;
    plain.controller.reload();
    ThemeTestBench bench;
    writeTextFile(bench.userFolder / "t.yaml",
                  themeDocument("T", {"controlActiveRGB: [200, 100, 0]", "decoType: gradients"}));
    bench.controller.reload();
    const CColor active = drawn(200, 100, 0, 255);

    ConfigSlider slider = plain.controller.configSlider;
    slider.colours[2] = active;
    ConfigSwitch switchA = plain.controller.configSwitchA;
    switchA.colours[0] = active;
    ConfigSwitch switchB = plain.controller.configSwitchB;
    switchB.colours[0] = active;
    ConfigKnob knob = plain.controller.configKnob;
    knob.colours[3] = active;
    ConfigGraphView graph = plain.controller.configGraphView;
    graph.colours[7] = active;

    EXPECT_EQ(bench.controller.configSlider.colours, slider.colours);
    EXPECT_EQ(bench.controller.configSwitchA.colours, switchA.colours);
    EXPECT_EQ(bench.controller.configSwitchB.colours, switchB.colours);
    EXPECT_EQ(bench.controller.configKnob.colours, knob.colours);
    EXPECT_EQ(bench.controller.configGraphView.colours, graph.colours);
    EXPECT_EQ(bench.controller.getDecorationType(), 4u);
}

TEST(AppearanceController, StyleRecordsFollowTheirRoleTables) {
    ThemeTestBench bench;
    bench.controller.reload();
    const AppearanceController& c = bench.controller;
    const auto colour = [&](Id id) { return c.getColourById(id); };
    EXPECT_EQ(c.configSlider.colours,
              (std::array<CColor, 8>{colour(Id::controlBackgroundRGB), colour(Id::highlightFrameRGB),
                                     colour(Id::controlActiveRGB), colour(Id::knobRimRGB),
                                     colour(Id::activeValueFontRGB), colour(Id::inactiveValueFontRGB),
                                     colour(Id::sliderTrackBackRGB), colour(Id::sliderTrackFrontRGB)}));
    EXPECT_EQ(c.configSwitchA.colours,
              (std::array<CColor, 5>{colour(Id::controlActiveRGB), colour(Id::controlBackgroundRGB),
                                     colour(Id::highlightFrameRGB), colour(Id::inactiveValueFontRGB),
                                     colour(Id::activeValueFontRGB)}));
    std::array<CColor, 5> switchB = c.configSwitchA.colours;
    switchB[2] = colour(Id::plainFrameRGB);
    EXPECT_EQ(c.configSwitchB.colours, switchB) << "B differs from A only in its frame";
    EXPECT_EQ(c.configKnob.colours,
              (std::array<CColor, 7>{colour(Id::controlBackgroundRGB), CColor(122, 122, 122, 255),
                                     colour(Id::knobRimRGB), colour(Id::controlActiveRGB),
                                     colour(Id::knobIndicatorRGB), colour(Id::displayValueFontRGB),
                                     colour(Id::controlInactiveRGB)}));
    EXPECT_EQ(c.configGraphView.colours,
              (std::array<CColor, 8>{colour(Id::graphBackgroundRGB), colour(Id::sliderTrackBackRGB),
                                     colour(Id::highlightFrameRGB), colour(Id::graphSignalRGB),
                                     colour(Id::graphPeakRGB), colour(Id::graphClipRGB),
                                     colour(Id::labelFontRGB), colour(Id::controlActiveRGB)}));
}

TEST(AppearanceController, TheChosenThemeIsRememberedAcrossInstancesEvenWhenItsFileMoved) {
    const std::string preferencesName = ThemeTestBench::currentTestName();
    {
        ThemeTestBench bench(preferencesName);
        writeTextFile(bench.userFolder / "a.yaml",
                      themeDocument("Amber", {"mainBackgroundRGB: [100, 0, 0]"}));
        writeTextFile(bench.userFolder / "b.yaml", themeDocument("Blue", {"mainBackgroundRGB: [0, 0, 100]"}));
        bench.controller.reload();
        const std::size_t blue = bench.manager.getAppearanceName(0) == "Blue" ? 0 : 1;
        bench.controller.selectAppearance(blue);
        EXPECT_EQ(bench.preferences.loadAppearanceName(), "Blue");
        EXPECT_EQ(bench.preferences.loadAppearanceFileName(), (bench.userFolder / "b.yaml").string());
        std::filesystem::rename(bench.userFolder / "b.yaml", bench.userFolder / "moved.yaml");
    }
    ThemeTestBench reopened(preferencesName);
    writeTextFile(reopened.userFolder / "moved.yaml",
                  themeDocument("Blue", {"mainBackgroundRGB: [0, 0, 100]"}));
    writeTextFile(reopened.userFolder / "a.yaml", themeDocument("Amber", {"mainBackgroundRGB: [100, 0, 0]"}));
    reopened.controller.reload();
    EXPECT_EQ(reopened.controller.getColourById(Id::mainBackgroundRGB), drawn(0, 0, 100, 255));
}

TEST(AppearanceController, AForgottenThemeFallsBackToTheFirstWithoutWritingPreferences) {
    ThemeTestBench bench;
    bench.preferences.saveAppearanceName("Gone");
    bench.preferences.saveAppearanceFileName("/gone.yaml");
    writeTextFile(bench.userFolder / "only.yaml", themeDocument("Only", {"mainBackgroundRGB: [10, 20, 30]"}));
    bench.controller.reload();
    EXPECT_EQ(bench.controller.getColourById(Id::mainBackgroundRGB), drawn(10, 20, 30, 255));
    EXPECT_EQ(bench.preferences.loadAppearanceName(), "Gone");
    bench.controller.selectAppearance(99); // outside the list: the default, which does not exist here
    EXPECT_EQ(bench.controller.getColourById(Id::mainBackgroundRGB), CColor(22, 24, 27, 255));
}

} // namespace
