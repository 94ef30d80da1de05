// The factory presets as shipped: they load cleanly, start a fresh instance on the intended program, are
// written in the preset writer's own layout, and every one of them renders the test phrase as an echo
// that stays below full scale and dies away (unless its name says it sustains).
//
// CALVANE_CONTENT_QUICK=1 renders at 44.1 kHz only and stops the tails after 12 s, for slow (sanitizer)
// builds; the full run renders at 44.1 and 96 kHz with 30 s tails (a minute for sustaining presets).

#include "FactoryCollection.h"
#include "PresetRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const FactoryCollection& factoryPresets() {
    static const FactoryCollection collection(CALVANE_CONTENT_RESOURCES_DIR);
    return collection;
}

bool quickRun() {
    const char* value = std::getenv("CALVANE_CONTENT_QUICK");
    return value != nullptr && *value != '\0' && std::string(value) != "0";
}

// A preset meant to hold its repeats says so in its name.
bool meantToSustain(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    for (const char* word : {"sustain", "endless", "infinite", "freeze"})
        if (lower.find(word) != std::string::npos) return true;
    return false;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

double dbfs(float level) {
    return level > 0.0f ? 20.0 * std::log10(level) : -200.0;
}

} // namespace

TEST(FactoryPresets, LoadWithoutAnyMessageIntoEnoughCategories) {
    const FactoryCollection& presets = factoryPresets();
    EXPECT_TRUE(presets.messages().empty()) << presets.messages().front();
    EXPECT_TRUE(presets.allFilesLoaded());
    EXPECT_GE(presets.programs().size(), 36u);
    const auto folderCategories =
        std::count_if(presets.categories().begin(), presets.categories().end(),
                      [](const std::string& name) { return name.rfind("\xC2\xAB", 0) != 0; });
    EXPECT_GE(folderCategories, 7);
    EXPECT_EQ(folderCategories, static_cast<long>(presets.categories().size()))
        << "a preset lies outside a category folder";
}

TEST(FactoryPresets, FreshInstanceStartsOnTheAllRoundEcho) {
    EXPECT_EQ(factoryPresets().firstProgramName(), "All-Round Echo");
    ASSERT_FALSE(factoryPresets().categories().empty());
    EXPECT_EQ(factoryPresets().categories().front(), "Basic Echoes");
}

TEST(FactoryPresets, FilesAreExactlyWhatThePresetWriterWrites) {
    for (const FactoryProgram& program : factoryPresets().programs())
        EXPECT_EQ(fileText(program.filePath), program.writtenDocument) << program.filePath;
}

TEST(FactoryPresets, CollectionMovesEveryParameterAwayFromItsDefault) {
    const FactoryCollection& presets = factoryPresets();
    for (std::size_t index = 0; index < presets.defaults().size(); ++index) {
        const bool used =
            std::any_of(presets.programs().begin(), presets.programs().end(), [&](const FactoryProgram& p) {
                return std::fabs(p.values[index] - presets.defaults()[index]) > 1e-4f;
            });
        EXPECT_TRUE(used) << presets.parameterNames()[index] << " keeps its default in every preset";
    }
}

class FactoryPresetRender : public testing::TestWithParam<double> {};

TEST_P(FactoryPresetRender, EveryPresetIsAnEchoBelowFullScaleThatDiesAway) {
    const double rate = GetParam();
    if (quickRun() && rate != 44100.0) GTEST_SKIP() << "CALVANE_CONTENT_QUICK: 44.1 kHz only";
    const PresetRenderer renderer(rate);
    PresetRenderer::Options options;
    if (quickRun()) options.tailLimitSeconds = 12.0;

    for (const FactoryProgram& program : factoryPresets().programs()) {
        SCOPED_TRACE(program.category + "/" + program.name);
        const bool sustains = meantToSustain(program.name);
        PresetRenderer::Options presetOptions = options;
        // A sustaining preset may build up for a while before its saturation holds it; a minute shows
        // where it settles.
        if (sustains) presetOptions.tailLimitSeconds = quickRun() ? options.tailLimitSeconds : 60.0;
        const RenderFigures figures = renderer.renderPhrase(program.values, presetOptions);

        EXPECT_TRUE(figures.finite);
        EXPECT_LT(figures.peak, 1.0f) << "peak " << dbfs(figures.peak) << " dBFS";
        // The closing stab comes back at least 40 dB below full scale (the phrase peaks at -12 dBFS).
        EXPECT_GE(figures.echoPeak, 0.01f) << "loudest echo " << dbfs(figures.echoPeak) << " dBFS";
        // The quick run's shorter renders cannot show a 30 s tail, so only the full run judges tails.
        if (!sustains && !quickRun()) {
            EXPECT_TRUE(figures.tailEnded) << "still above -60 dBFS " << figures.renderedSeconds << " s on";
            EXPECT_LE(figures.lastLoudSeconds, 30.0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(At44100And96000, FactoryPresetRender, testing::Values(44100.0, 96000.0),
                         [](const testing::TestParamInfo<double>& info) {
                             return std::to_string(static_cast<int>(info.param)) + "Hz";
                         });
