// The whole editor as a host shows it right after opening, in the default theme (pure), a dark one
// (midnight) and a light one (daylight) at zoom indexes 0, 1 and 3, compared with the reviewed renders in
// reference/. After an intended change of the panel's look, rewrite them with
//   CALVANE_UPDATE_EDITOR_REFERENCES=1 <build>/tests/editor/editor_tests --gtest_filter='EditorReference*'
// and look at every rewritten picture before committing it. Comparisons allow anti-aliasing differences
// (FreeType and pixman versions), not moved or changed views.

#include "EditorTestBench.h"

#include "TestEnvironment.h"
#include "ToolkitTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kChannelTolerance = 48;
constexpr double kAllowedDifferingFraction = 0.002; // a 19 × 19 switch moved is 0.2 % at zoom 1.0

TEST(EditorReference, EveryThemeAndZoomMatchesItsReviewedRender) {
    const std::filesystem::path references = CALVANE_EDITOR_REFERENCE_DIR;
    const bool update = std::getenv("CALVANE_UPDATE_EDITOR_REFERENCES") != nullptr;
    for (const char* theme : {"pure", "midnight", "daylight"}) {
        for (int zoom : {0, 1, 3}) {
            const std::string file = std::string("panel-") + theme + "-z" + std::to_string(zoom) + ".png";
            SCOPED_TRACE(file);
            editortest::preferLook(theme, zoom);
            editortest::InstanceBench bench;
            ASSERT_TRUE(bench.open());
            bench.editor->idle();
            CBitmap& render = bench.window().renderAll();
            toolkittest::checkAgainstReference(render, references / file, update, kChannelTolerance,
                                               kAllowedDifferingFraction, "editor-render-failures");
        }
    }
    if (update) GTEST_SKIP() << "rewrote the references in " << references;
}

// The manual's pictures of the panel (resources/Docs+PNGs/manual_theme_<theme>.png, one per factory
// theme) are this editor as a host shows it right after opening, at zoom 1.0 with the first preset, so
// they show the panel's real controls. After a change of the panel's look, rewrite them with
//   CALVANE_UPDATE_MANUAL_PICTURES=1 <build>/tests/editor/editor_tests --gtest_filter='ManualPictures*'
// and look at each before committing it.
TEST(ManualPictures, EachThemesPictureIsTheEditorAsItOpens) {
    const std::filesystem::path resources = editortest::sourceResources();
    const bool update = std::getenv("CALVANE_UPDATE_MANUAL_PICTURES") != nullptr;
    std::vector<std::string> themes;
    for (const auto& entry : std::filesystem::directory_iterator(resources / "Appearance"))
        if (entry.path().extension() == ".yaml") themes.push_back(entry.path().stem().string());
    std::sort(themes.begin(), themes.end());
    ASSERT_GE(themes.size(), 6u);
    for (const std::string& theme : themes) {
        const std::filesystem::path file = resources / "Docs+PNGs" / ("manual_theme_" + theme + ".png");
        SCOPED_TRACE(file.filename().string());
        editortest::preferLook(theme.c_str(), 1);
        editortest::InstanceBench bench;
        ASSERT_TRUE(bench.open());
        bench.editor->idle();
        CBitmap& render = bench.window().renderAll();
        toolkittest::checkAgainstReference(render, file, update, kChannelTolerance, kAllowedDifferingFraction,
                                           "manual-picture-failures");
    }
    if (update) GTEST_SKIP() << "rewrote the manual's pictures in " << resources / "Docs+PNGs";
}

} // namespace
