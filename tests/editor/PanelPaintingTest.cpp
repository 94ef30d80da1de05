// The panel painter: the layout it hands out at the reference size and scaled, the icons on dark and
// light panels and without their files, the wooden strips and the base image, the title texture, and
// the modulation displays' drawing.

#include "EditorTestBench.h"

#include "AppearanceController.h"
#include "AppearanceFactory.h"
#include "AppearanceManager.h"
#include "CBitmapPixelAccess.h"
#include "CCalvaneAmpModPassiveDisplay.h"
#include "CFontRegistry.h"
#include "COffscreenContext.h"
#include "GlyBackgroundBitmap.h"
#include "Logger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <optional>

namespace {

namespace fs = std::filesystem;

// The appearance objects of an instance, on a resource folder, with a chosen theme.
class Theme {
public:
    explicit Theme(const std::string& name, const fs::path& resources = editortest::sourceResources())
        : factory(log), manager(factory), preferences("Calvane"), controller(factory, manager, preferences) {
        Platform::setResourceDirectory(resources.string());
        CFontRegistry::registerFont("Dovev", (resources / "Fonts/Dovev.ttf").string());
        editortest::clearPreferences();
        preferences.saveAppearanceName(name);
        preferences.saveAppearanceFileName(name);
        controller.reload();
    }
    Platform::Logger log;
    AppearanceFactory factory;
    AppearanceManager manager;
    PreferencesRegistry preferences;
    AppearanceController controller;
};

struct Painting {
    SharedPointer<GlyBackgroundBitmap> painter;
    SharedPointer<COffscreenContext> context;
};

Painting paint(const AppearanceController& appearance, double width, double height) {
    Painting p;
    p.context = COffscreenContext::create(nullptr, width, height);
    p.context->beginDraw();
    p.painter = owned(new GlyBackgroundBitmap(appearance, "Dovev", width, height, "1.0.0"));
    p.painter->draw(p.context.get(), CRect(0, 0, width, height));
    p.context->endDraw();
    return p;
}

// Lightness range of the pixels inside a rectangle of a bitmap.
std::pair<int, int> lightnessRange(CBitmap& bitmap, const CRect& r) {
    CBitmapPixelAccess pixels(bitmap);
    int low = 255;
    int high = 0;
    for (int y = static_cast<int>(r.top); y < static_cast<int>(r.bottom); ++y)
        for (int x = static_cast<int>(r.left); x < static_cast<int>(r.right); ++x) {
            const int l = GlyBackgroundBitmap::lightness(pixels.getColor(x, y));
            low = std::min(low, l);
            high = std::max(high, l);
        }
    return {low, high};
}

// A copy of the resources without some files.
fs::path resourcesWithout(const std::vector<std::string>& missing) {
    const fs::path copy = testsupport::makeTemporaryFolder("resources");
    fs::copy(editortest::sourceResources(), copy, fs::copy_options::recursive);
    for (const std::string& name : missing)
        fs::remove(copy / "Docs+PNGs" / name);
    return copy;
}

void expectRect(const CRect& actual, const CRect& expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.left, expected.left, tolerance);
    EXPECT_NEAR(actual.top, expected.top, tolerance);
    EXPECT_NEAR(actual.right, expected.right, tolerance);
    EXPECT_NEAR(actual.bottom, expected.bottom, tolerance);
}

CRect times(const CRect& r, double f) {
    return {r.left * f, r.top * f, r.right * f, r.bottom * f};
}

TEST(PanelPainting, LayoutIsTheReferenceAtSizeOneAndScalesWithTheZoom) {
    Theme theme("pure");
    const Painting reference = paint(theme.controller, 752, 464);
    const GlyBackgroundBitmap& p = *reference.painter;
    struct Row {
        std::size_t index;
        CRect rect;
    };
    for (const Row& row :
         {Row{0, {24, 73, 48, 375}}, Row{2, {165, 73, 233, 141}}, Row{5, {336, 146, 388, 198}},
          Row{14, {593.5, 344, 628.5, 379}}, Row{17, {126.2, 234, 174.2, 252}},
          Row{28, {423.5, 401, 448.5, 415}}, Row{31, {288, 438, 439, 460}}, Row{32, {688.2, 73, 710.2, 321}},
          Row{36, {266, 240, 310, 284}}, Row{38, {214.5, 360, 233.5, 379}}}) {
        SCOPED_TRACE(row.index);
        expectRect(p.getControlRects()[row.index], row.rect);
    }
    for (const CRect& r : p.getControlRects())
        EXPECT_GT(r.getWidth(), 0.0);
    expectRect(p.getTimeEntryRects()[0], {165, 146, 233, 162});
    expectRect(p.getTimeEntryRects()[1], {165, 327, 233, 343});
    expectRect(p.getModulationDisplayRects()[0], {234, 129.5, 256, 141.5});
    expectRect(p.getModulationDisplayRects()[1], {234, 310.5, 256, 322.5});
    expectRect(p.getClearButtonRect(), {126.2, 396, 174.2, 416});
    expectRect(p.getToolBarRects()[0], {2, 9, 32.832, 27});
    expectRect(p.getToolBarRects()[4], {329.12, 5, 524.64, 31});
    expectRect(p.getToolBarRects()[7], {536.2208, 6, 618.2208, 30});

    const double f = static_cast<double>(1.4f);
    const Painting zoomed = paint(theme.controller, 752 * f, 464 * f);
    const GlyBackgroundBitmap& z = *zoomed.painter;
    for (std::size_t i = 0; i < p.getControlRects().size(); ++i)
        expectRect(z.getControlRects()[i], times(p.getControlRects()[i], 1.4), 1e-4);
    for (std::size_t line = 0; line < 2; ++line) {
        expectRect(z.getTimeEntryRects()[line], times(p.getTimeEntryRects()[line], 1.4), 1e-4);
        expectRect(z.getModulationDisplayRects()[line], times(p.getModulationDisplayRects()[line], 1.4),
                   1e-4);
    }
    expectRect(z.getClearButtonRect(), times(p.getClearButtonRect(), 1.4), 1e-4);
    for (std::size_t i = 0; i < p.getToolBarRects().size(); ++i)
        expectRect(z.getToolBarRects()[i], times(p.getToolBarRects()[i], 1.4), 1e-4);
}

// At every zoom step the two "level" labels (and the two "pan" labels) read apart: no ink near the middle
// between them, where the painted texts touched; and no slider hides a scale mark: nothing is painted in
// the columns of the input and dry sliders where their "0 dB" marks started.
TEST(PanelPainting, NeighbouringLabelsReadApartAndNoSliderHidesAMark) {
    Theme theme("pure");
    for (const float zoom : {0.89f, 1.0f, 1.22f, 1.4f, 1.7f, 1.98f}) {
        SCOPED_TRACE(zoom);
        const double f = static_cast<double>(zoom);
        const Painting painting = paint(theme.controller, 752 * f, 464 * f);
        CBitmap& bitmap = *painting.context->getBitmap();
        CBitmapPixelAccess pixels(bitmap);
        const int background =
            GlyBackgroundBitmap::lightness(painting.painter->getColour(GlyBackgroundBitmap::kBackground));
        // Columns x0..x1, rows y0..y1 in reference units: pixels that stand out from the background.
        auto ink = [&](double x0, double x1, double y0, double y1) {
            int count = 0;
            for (int y = static_cast<int>(std::ceil(y0 * f)); y < static_cast<int>(y1 * f); ++y)
                for (int x = static_cast<int>(std::ceil(x0 * f)); x < static_cast<int>(x1 * f); ++x)
                    count +=
                        std::abs(GlyBackgroundBitmap::lightness(pixels.getColor(x, y)) - background) > 30;
            return count;
        };
        struct Pair {
            double leftCentre, rightCentre, top, bottom;
        };
        for (const Pair pair : {Pair{611, 657.2, 52, 68}, Pair{611, 657.2, 384, 400}}) {
            const double middle = (pair.leftCentre + pair.rightCentre) / 2;
            EXPECT_EQ(ink(middle - 2, middle + 2, pair.top, pair.bottom), 0)
                << "labels at " << pair.top << " touch";
        }
        EXPECT_EQ(ink(26, 48, 138, 150), 0) << "the input slider covers its mark";
        EXPECT_EQ(ink(690.2, 710.2, 78, 90), 0) << "the dry slider covers its mark";
        EXPECT_GT(ink(48, 70, 138, 150), 10) << "the input's 0 dB mark is drawn";
    }
}

// Dark icons are inverted on a dark panel so that they stay visible; without all four files none is drawn.
TEST(PanelPainting, IconsFollowThePanelsLightness) {
    struct Case {
        const char* theme;
        bool missingIcon;
        bool inverted;
        bool drawn;
    };
    for (const Case& c : {Case{"pure", false, true, true}, Case{"midnight", false, true, true},
                          Case{"daylight", false, false, true}, Case{"pure", true, true, false}}) {
        SCOPED_TRACE(std::string(c.theme) + (c.missingIcon ? " without sharp.png" : ""));
        std::optional<Theme> theme;
        if (c.missingIcon)
            theme.emplace(c.theme, resourcesWithout({"sharp.png"}));
        else
            theme.emplace(c.theme);
        const Painting painting = paint(theme->controller, 752, 464);
        EXPECT_EQ(painting.painter->iconsInverted(), c.inverted);
        EXPECT_EQ(painting.painter->hasIcons(), c.drawn);
        // The "bends" icon of line 1 sits left of "env time 1", in the groove.
        const CRect bends(258, 63, 272, 77);
        const auto [low, high] = lightnessRange(*painting.context->getBitmap(), bends);
        const int background =
            GlyBackgroundBitmap::lightness(painting.painter->getColour(GlyBackgroundBitmap::kBackground));
        if (!c.drawn)
            EXPECT_LT(high - low, 12) << "an empty groove";
        else if (c.inverted)
            EXPECT_GT(high, background + 100) << "light strokes";
        else
            EXPECT_LT(low, background - 100) << "dark strokes";
    }
}

// Wooden strips frame the panel unless the theme's base image covers it; a missing base image falls back
// to the strips.
TEST(PanelPainting, WoodenStripsUnlessTheBaseImageIsDrawn) {
    struct Case {
        const char* theme;
        bool missingBase;
        bool strips;
    };
    for (const Case& c :
         {Case{"pure", false, true}, Case{"brushed", false, false}, Case{"brushed", true, true}}) {
        SCOPED_TRACE(std::string(c.theme) + (c.missingBase ? " without its base image" : ""));
        std::optional<Theme> theme;
        if (c.missingBase)
            theme.emplace(c.theme, resourcesWithout({"base_calvane.png"}));
        else
            theme.emplace(c.theme);
        const Painting painting = paint(theme->controller, 752, 464);
        EXPECT_EQ(painting.painter->paintsWoodenStrips(), c.strips);
        CBitmapPixelAccess pixels(*painting.context->getBitmap());
        const CColor strip = pixels.getColor(4, 200);
        // The strip's colour (120, 86, 45) at alpha 246 over the panel.
        const bool wood = std::abs(strip.red - 120) <= 6 && std::abs(strip.green - 86) <= 6 &&
                          std::abs(strip.blue - 45) <= 6;
        EXPECT_EQ(wood, c.strips) << int(strip.red) << "," << int(strip.green) << "," << int(strip.blue);
    }
}

// The title texture lives in the painter's own odd rows; the even rows stay empty.
TEST(PanelPainting, TitleTextureFillsOnlyTheOddRows) {
    Theme theme("pure");
    const Painting painting = paint(theme.controller, 752, 464);
    CBitmapPixelAccess pixels(*painting.painter);
    const CColor bg = painting.painter->getColour(GlyBackgroundBitmap::kBackground);
    const int d = 54;
    for (int x : {0, 100, 751}) {
        EXPECT_EQ(pixels.getColor(x, 0).alpha, 0);
        EXPECT_EQ(pixels.getColor(x, 52).alpha, 0);
        EXPECT_EQ(pixels.getColor(x, 54).alpha, 0) << "below the strip";
    }
    // Row 1, column 0 uses the row angle of y = 1 (the first pixel of a row is one row behind).
    const float rowStep = 2.0f * std::numbers::pi_v<float> / d;
    const CColor first = pixels.getColor(0, 1);
    EXPECT_EQ(first.alpha, 255);
    EXPECT_EQ(first.red, bg.red < 33 ? 16 : bg.red - 16);
    const int n0 = static_cast<int>(std::cos(rowStep) * 32.0f * 0.0f + 32.0f);
    EXPECT_EQ(first.blue, bg.blue - n0 >= n0 ? bg.blue - n0 : n0);
    const float columnStep = 2.0f * std::numbers::pi_v<float> / 752;
    const int m = static_cast<int>(std::sin(2.0f * rowStep) * 32.0f * std::cos(188.0f * columnStep) + 32.0f);
    EXPECT_EQ(pixels.getColor(188, 1).green, bg.green - m >= m ? bg.green - m : m);
    EXPECT_EQ(pixels.getColor(751, 53).alpha, 0) << "the strip's last pixel stays unwritten";
    EXPECT_EQ(pixels.getColor(750, 53).alpha, 255);
}

// The modulation displays: nothing visible at zero; the envelope's curve falls for a negative offset.
TEST(ModulationDisplay, DrawsFromItsThreeNumbers) {
    auto render = [](CCalvaneAmpModPassiveDisplay& view) {
        auto context =
            COffscreenContext::create(nullptr, view.getViewSize().right, view.getViewSize().bottom);
        context->beginDraw();
        view.draw(context.get());
        context->endDraw();
        return SharedPointer<CBitmap>(context->getBitmap());
    };
    auto maxAlpha = [](CBitmap& bitmap, const CRect& r) {
        CBitmapPixelAccess pixels(bitmap);
        int high = 0;
        for (int y = static_cast<int>(r.top); y < static_cast<int>(r.bottom); ++y)
            for (int x = static_cast<int>(r.left); x < static_cast<int>(r.right); ++x)
                high = std::max<int>(high, pixels.getColor(x, y).alpha);
        return high;
    };
    const CRect size(0, 0, 220, 120); // ten times a display's size, so that lines cover whole pixels

    auto depth = owned(new CCalvaneAmpModPassiveDisplay(size, CCalvaneAmpModPassiveDisplay::kDepth));
    EXPECT_FALSE(depth->getMouseEnabled());
    depth->setMouseEnabled(true);
    EXPECT_FALSE(depth->getMouseEnabled());
    depth->setValue(0.0f);
    EXPECT_EQ(maxAlpha(*render(*depth), size), 0);
    depth->setValue(1.0f);
    depth->setPeriod(1.0f / 3.0f);
    EXPECT_GT(maxAlpha(*render(*depth), size), 200);
    EXPECT_FALSE(depth->isDirty());

    auto envelope = owned(new CCalvaneAmpModPassiveDisplay(size, CCalvaneAmpModPassiveDisplay::kEnvelope));
    envelope->setOffset(0.0f);
    EXPECT_EQ(maxAlpha(*render(*envelope), size), 0);
    envelope->setOffset(-0.45f);
    envelope->setPeriod(1.0f);
    SharedPointer<CBitmap> image = render(*envelope);
    const double mid = 1.0 + 118 / 2.0;
    // Right of the dot and its stem: the curve is below the middle line only.
    EXPECT_EQ(maxAlpha(*image, CRect(90, 0, 219, mid - 8)), 0);
    EXPECT_GT(maxAlpha(*image, CRect(90, mid + 8, 219, 120)), 100);
    // The dot, above the middle line (the curve and the base line cross its lower half).
    EXPECT_EQ(maxAlpha(*image, CRect(10, mid - 20, 40, mid - 8)), 251);
}

} // namespace
