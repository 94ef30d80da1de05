// The gallery sheets (every control in its notable states at zoom 1.0 and 1.98) compared with the
// reviewed renders in reference/. After an intended change of a control's look, rewrite them with
//   CALVANE_UPDATE_CONTROLS_REFERENCES=1 <build>/tests/controls/controls_tests --gtest_filter='Gallery*'
// and look at every rewritten sheet before committing it. Comparisons allow anti-aliasing differences
// (FreeType and pixman versions), not changed shapes.

#include "ControlsTestSupport.h"

#include "GallerySheets.h"
#include "TestEnvironment.h"
#include "ToolkitTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kChannelTolerance = 48;
constexpr double kAllowedDifferingFraction = 0.005;
constexpr double kZooms[] = {1.0, 1.98};

class GalleryReference : public testing::Test {
protected:
    static void SetUpTestSuite() {
        fontsLoaded = ControlsGallery::registerFonts(CALVANE_SOURCE_RESOURCES_DIR, CALVANE_TEST_FONT_DIR);
        palettes = ControlsGallery::loadPalettes(CALVANE_SOURCE_RESOURCES_DIR);
    }

    static inline bool fontsLoaded = false;
    static inline std::optional<ControlsGallery::Palettes> palettes;
};

TEST_F(GalleryReference, EverySheetMatchesItsReviewedRender) {
    ASSERT_TRUE(fontsLoaded) << "the panel font and DejaVu Sans (fonts-dejavu-core) are needed";
    ASSERT_TRUE(palettes) << "the factory themes are needed";
    const std::filesystem::path references = CALVANE_CONTROLS_REFERENCE_DIR;
    const bool update = std::getenv("CALVANE_UPDATE_CONTROLS_REFERENCES") != nullptr;
    for (const std::string& name : ControlsGallery::sheetNames()) {
        for (const double zoom : kZooms) {
            const std::string file = ControlsGallery::sheetFileName(name, zoom);
            SCOPED_TRACE(file);
            auto sheet = ControlsGallery::renderSheet(name, zoom, *palettes, CALVANE_SOURCE_RESOURCES_DIR);
            ASSERT_TRUE(sheet);
            toolkittest::checkAgainstReference(*sheet, references / file, update, kChannelTolerance,
                                               kAllowedDifferingFraction, "controls-render-failures");
        }
    }
    if (update) GTEST_SKIP() << "rewrote the references in " << references;
}

} // namespace
