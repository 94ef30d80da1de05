#include "ThemeTestBench.h"

#include <string>
#include <utility>
#include <vector>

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

// The controls read the records through named slots; a theme giving every role its own colour shows
// each name reaching its role.
TEST(AppearanceController, NamedSlotsReadTheirRoles) {
    ThemeTestBench bench;
    std::vector<std::string> items;
    for (std::size_t id = 0; id < Id::decoRGBA; ++id)
        items.push_back(std::string(AppearanceController::kColourRoles[id].key) + ": [" +
                        std::to_string(10 * id + 5) + ", " + std::to_string(250 - 10 * id) + ", " +
                        std::to_string(id) + "]");
    writeTextFile(bench.userFolder / "t.yaml", themeDocument("Distinct", items));
    bench.controller.reload();
    const AppearanceController& c = bench.controller;
    const ConfigKnob& knob = c.configKnob;
    const ConfigSlider& slider = c.configSlider;
    const ConfigSwitch& a = c.configSwitchA;
    const ConfigSwitch& b = c.configSwitchB;
    const ConfigGraphView& graph = c.configGraphView;
    const std::pair<const char*, std::pair<CColor, Id>> named[] = {
        {"knob fill", {knob.fill(), Id::controlBackgroundRGB}},
        {"knob rim", {knob.rim(), Id::knobRimRGB}},
        {"knob activeArc", {knob.activeArc(), Id::controlActiveRGB}},
        {"knob indicator", {knob.indicator(), Id::knobIndicatorRGB}},
        {"knob valueText", {knob.valueText(), Id::displayValueFontRGB}},
        {"knob inactive", {knob.inactive(), Id::controlInactiveRGB}},
        {"slider background", {slider.background(), Id::controlBackgroundRGB}},
        {"slider frame", {slider.frame(), Id::highlightFrameRGB}},
        {"slider handle", {slider.handle(), Id::controlActiveRGB}},
        {"slider handleRim", {slider.handleRim(), Id::knobRimRGB}},
        {"slider activeValueText", {slider.activeValueText(), Id::activeValueFontRGB}},
        {"slider inactiveValueText", {slider.inactiveValueText(), Id::inactiveValueFontRGB}},
        {"slider trackBack", {slider.trackBack(), Id::sliderTrackBackRGB}},
        {"slider trackFront", {slider.trackFront(), Id::sliderTrackFrontRGB}},
        {"switch A on", {a.on(), Id::controlActiveRGB}},
        {"switch A background", {a.background(), Id::controlBackgroundRGB}},
        {"switch A frame", {a.frame(), Id::highlightFrameRGB}},
        {"switch B frame", {b.frame(), Id::plainFrameRGB}},
        {"switch B inactiveText", {b.inactiveText(), Id::inactiveValueFontRGB}},
        {"switch B activeText", {b.activeText(), Id::activeValueFontRGB}},
        {"graph background", {graph.background(), Id::graphBackgroundRGB}},
        {"graph trackBack", {graph.trackBack(), Id::sliderTrackBackRGB}},
        {"graph frame", {graph.frame(), Id::highlightFrameRGB}},
        {"graph signal", {graph.signal(), Id::graphSignalRGB}},
        {"graph peak", {graph.peak(), Id::graphPeakRGB}},
        {"graph clip", {graph.clip(), Id::graphClipRGB}},
        {"graph label", {graph.label(), Id::labelFontRGB}},
        {"graph active", {graph.active(), Id::controlActiveRGB}},
    };
    for (const auto& [name, slot] : named)
        EXPECT_EQ(slot.first, c.getColourById(slot.second)) << name;
    EXPECT_EQ(knob.fixedGrey(), CColor(122, 122, 122, 255));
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
