// The toolbar as a musician sees it, with each of its menus open, at zoom 1.0 and 1.98 in the
// standard, dark and light factory themes, compared with reviewed renders in reference/toolbar/.
// After an intended change of the toolbar's look (see reference/README.md), rewrite them with
//   CALVANE_UPDATE_TOOLBAR_REFERENCES=1 <build>/tests/editor/editor_tests --gtest_filter='ToolBarReference*'
// and look at every rewritten picture before committing it. Comparisons allow anti-aliasing
// differences (FreeType and pixman versions), not changed shapes.

#include "EditorTestBench.h"
#include "ToolBarTestSupport.h"

#include "CBitmap.h"
#include "CBitmapPixelAccess.h"
#include "CKickTwiceZoom.h"
#include "CRandWidget.h"
#include "CSimpleLabel.h"
#include "MultiActionDialogButton.h"
#include "ToolkitTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using editortest::InstanceBench;
using toolbartest::choose;

constexpr int kChannelTolerance = 48;
constexpr double kAllowedDifferingFraction = 0.002; // the strip is small: a missing label is ~0.5 %

// The part of the render that shows the toolbar and what it opened: the strip, widened to the open list.
SharedPointer<CBitmap> crop(CBitmap& image, const CRect& area) {
    const int left = std::max(0, static_cast<int>(std::floor(area.left)));
    const int top = std::max(0, static_cast<int>(std::floor(area.top)));
    const int right = std::min(image.getPixelWidth(), static_cast<int>(std::ceil(area.right)));
    const int bottom = std::min(image.getPixelHeight(), static_cast<int>(std::ceil(area.bottom)));
    auto result = owned(new CBitmap(right - left, bottom - top));
    CBitmapPixelAccess from(image);
    CBitmapPixelAccess to(*result);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            to.setColor(x - left, y - top, from.getColor(x, y));
    return result;
}

enum class Opened {
    nothing,
    mainMenu,
    categoryMenu,
    presetMenu,
    themeMenu,
    helpPopup,
    saveDialog,
    zoomMessage,
    credits
};

struct Scene {
    const char* name;
    Opened opened;
};

constexpr Scene kScenes[] = {
    {"closed", Opened::nothing},
    {"main-menu", Opened::mainMenu},
    {"category-menu", Opened::categoryMenu},
    {"preset-menu", Opened::presetMenu},
    {"theme-menu", Opened::themeMenu},
    {"save-dialog", Opened::saveDialog},
    {"zoom-message", Opened::zoomMessage},
    {"credits", Opened::credits},
    {"help-popup", Opened::helpPopup},
};

struct Look {
    const char* theme;
    int zoomIndex;
    const char* zoomName;
};

constexpr Look kLooks[] = {
    {"pure", 1, "1.00"},     {"pure", 5, "1.98"},     {"midnight", 1, "1.00"},
    {"midnight", 5, "1.98"}, {"daylight", 1, "1.00"}, {"daylight", 5, "1.98"},
};

// Renders one scene; area is what the picture keeps.
SharedPointer<CBitmap> render(InstanceBench& bench, Opened opened) {
    ToolBar& toolBar = bench.editor->getToolBar();
    const CRect frameRect = bench.frame()->getViewSize();
    const double f = frameRect.getWidth() / 752.0;
    CRect area(0, 0, frameRect.getWidth(), std::ceil(50.0 * f));
    COptionMenu* menu = nullptr;
    switch (opened) {
    case Opened::nothing:
        break;
    case Opened::mainMenu:
        menu = toolBar.getMainMenu();
        break;
    case Opened::categoryMenu:
        menu = toolBar.getCategoryMenu();
        break;
    case Opened::presetMenu:
        menu = toolBar.getPresetMenu();
        break;
    case Opened::themeMenu:
        menu = toolBar.getThemeMenu();
        break;
    case Opened::saveDialog:
        bench.window().click(toolBar.getSaveButton()->getViewSize().getCenter());
        area = frameRect;
        break;
    case Opened::zoomMessage:
        // Zooming out of 1.0 and into 1.98 would leave the step: the message is what matters here.
        toolBar.valueChanged(toolBar.getZoomButton());
        area = bench.frame()->getViewSize();
        break;
    case Opened::credits:
        choose(bench.window(), *toolBar.getMainMenu(), "about and help");
        area = frameRect;
        break;
    case Opened::helpPopup: {
        CSimpleLabel& help = *toolBar.getHelpLink();
        bench.window().mouseMoved(help.getViewSize().getCenter());
        if (help.getPopup() != nullptr) area.unite(help.getPopup()->getViewSize());
        break;
    }
    }
    if (menu != nullptr) {
        bench.window().click(menu->getViewSize().getCenter());
        if (menu->getOpenPopup() != nullptr) area.unite(menu->getOpenPopup()->getViewSize());
    }
    area.extend(2, 2);
    return crop(bench.window().renderAll(), area);
}

TEST(ToolBarReference, EveryMenuMatchesItsReviewedRender) {
    ASSERT_TRUE(toolkittest::registerTestFonts())
        << "DejaVu Sans (fonts-dejavu-core) stands for the kit's Arial";
    const std::filesystem::path references = std::filesystem::path(CALVANE_EDITOR_REFERENCE_DIR) / "toolbar";
    const bool update = std::getenv("CALVANE_UPDATE_TOOLBAR_REFERENCES") != nullptr;
    if (update) std::filesystem::create_directories(references);
    for (const Look& look : kLooks) {
        for (const Scene& scene : kScenes) {
            const std::string file =
                std::string("toolbar-") + look.theme + "-" + look.zoomName + "-" + scene.name + ".png";
            SCOPED_TRACE(file);
            editortest::preferLook(look.theme, look.zoomIndex);
            InstanceBench bench;
            ASSERT_TRUE(bench.open());
            bench.editor->getToolBar().getRandomiser()->setRandomSeed(7);
            bench.editor->idle();
            auto picture = render(bench, scene.opened);
            toolkittest::checkAgainstReference(*picture, references / file, update, kChannelTolerance,
                                               kAllowedDifferingFraction, "toolbar-render-failures");
        }
    }
    if (update) GTEST_SKIP() << "rewrote the references in " << references;
}

} // namespace
