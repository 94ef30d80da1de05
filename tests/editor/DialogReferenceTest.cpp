// The dialogues over the open editor in three themes at zoom 1.0 and 1.98, compared with the reviewed
// renders in dialogs-reference/. After an intended change of their look, rewrite them with
//   CALVANE_UPDATE_DIALOGS_REFERENCES=1 <build>/tests/editor/dialogs_tests --gtest_filter='DialogReference*'
// and look at every rewritten picture before committing it. Comparisons allow anti-aliasing differences
// (FreeType and pixman versions), not changed shapes.

#include "DialogScenes.h"
#include "TestEnvironment.h"
#include "ToolkitTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

constexpr int kChannelTolerance = 48;
constexpr double kAllowedDifferingFraction = 0.005;
constexpr int kZoomIndexes[] = {1, 5}; // 1.0 and 1.98
const char* const kThemes[] = {"default", "midnight", "daylight"};

TEST(DialogReference, EveryDialogueMatchesItsReviewedRender) {
    ASSERT_TRUE(toolkittest::registerTestFonts()) << "DejaVu Sans (fonts-dejavu-core) is needed";
    const std::filesystem::path references = CALVANE_DIALOGS_REFERENCE_DIR;
    const bool update = std::getenv("CALVANE_UPDATE_DIALOGS_REFERENCES") != nullptr;
    if (update) std::filesystem::create_directories(references);
    for (const std::string& scene : dialogscenes::sceneNames())
        for (const char* theme : kThemes)
            for (const int zoom : kZoomIndexes) {
                const std::string file = dialogscenes::fileName(scene, theme, zoom);
                SCOPED_TRACE(file);
                auto image = dialogscenes::render(scene, theme, zoom);
                ASSERT_TRUE(image);
                toolkittest::checkAgainstReference(*image, references / file, update, kChannelTolerance,
                                                   kAllowedDifferingFraction, "dialogs-render-failures");
            }
    if (update) GTEST_SKIP() << "rewrote the references in " << references;
}

} // namespace
