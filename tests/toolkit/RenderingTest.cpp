// Headless renders of a few reference scenes compared with the committed PNGs in reference/. The
// references were rendered by these scenes, inspected by eye and committed; after an intended change of
// the toolkit's look, run the suite with CALVANE_UPDATE_TOOLKIT_REFERENCES=1 to rewrite them and look
// at them again before committing. Comparisons allow small anti-aliasing differences (FreeType and
// pixman versions), not changed shapes.

#include "ToolkitTestSupport.h"

#include "CBitmapPixelAccess.h"
#include "CDataBrowser.h"
#include "CDrawContext.h"
#include "CGenericStringListDataBrowserSource.h"
#include "CMovieButton.h"
#include "COffscreenContext.h"
#include "COptionMenu.h"
#include "CParamDisplay.h"
#include "CSlider.h"
#include "CTextButton.h"
#include "CTextEdit.h"
#include "OptionMenuPopup.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

// Largest difference handed to compareImages for one colour channel. It works together with the
// fraction below: this one says how far off a pixel may be, the other how many such pixels are
// accepted.
constexpr int kChannelTolerance = 48;
// Share of pixels that may differ before a scene fails. For the 320 × 200 scenes that is 64000 ×
// 0.005 = 320 pixels; exactly 320 still pass, because the check below uses a strict comparison.
constexpr double kAllowedDifferingFraction = 0.005;

// Either rewrites the reference or compares against it. The gtest macros used here return from
// this helper only, not from the calling test, so a test with several pictures goes on to its next
// one in both modes. The return type has to stay void, because ASSERT_TRUE and GTEST_SKIP do not
// compile in a function that returns a value.
void expectMatchesReference(CBitmap& render, const std::string& name) {
    const auto referencePath = toolkittest::referenceFolder() / (name + ".png");
    // Only the presence of the variable counts: setting it to 0 or to an empty text rewrites the
    // references too.
    if (std::getenv("CALVANE_UPDATE_TOOLKIT_REFERENCES") != nullptr) {
        ASSERT_TRUE(render.savePng(referencePath.string()));
        GTEST_SKIP() << "rewrote " << referencePath;
    }
    auto reference = CBitmap::createFromPng(referencePath.string());
    ASSERT_TRUE(reference) << "missing reference " << referencePath;
    const auto difference = toolkittest::compareImages(render, *reference, kChannelTolerance);
    // Ends the comparison for images of unequal size, so the fraction and the difference picture
    // below are about matching pixel grids.
    ASSERT_TRUE(difference.sameSize) << name;
    if (difference.differingFraction > kAllowedDifferingFraction) {
        const auto folder = testsupport::buildDirectory() / "toolkit-render-failures";
        // Creates missing parent folders as well, and an existing folder is no error, so several
        // failing scenes can share it.
        std::filesystem::create_directories(folder);
        render.savePng((folder / (name + "-actual.png")).string());
        toolkittest::writeDifferenceImage(render, *reference, (folder / (name + "-difference.png")).string());
        ADD_FAILURE() << name << ": " << difference.differingPixels
                      << " pixels differ (largest channel difference " << difference.largestDifference
                      << "); see " << folder;
    }
}

// A 32 × 32 image (four coloured quarters with a white ring) to be drawn at scale factor 2.
SharedPointer<CBitmap> makeBadge() {
    auto badge = COffscreenContext::create(nullptr, 32, 32);
    badge->beginDraw();
    const CColor quarters[] = {CColor(230, 80, 60), CColor(60, 170, 90), CColor(60, 110, 220),
                               CColor(240, 200, 40)};
    // i % 2 is the column and i / 2 the row: i = 2 gives column 0, row 1, so the blue quarter
    // fills (0, 16) to (16, 32).
    for (int i = 0; i < 4; ++i) {
        badge->setFillColor(quarters[i]);
        badge->drawRect(CRect((i % 2) * 16, (i / 2) * 16, (i % 2) * 16 + 16, (i / 2) * 16 + 16), kDrawFilled);
    }
    // Set after the quarters because a draw mode applies to the calls that follow it; only the
    // ring is drawn with it.
    badge->setDrawMode(kAntiAliasing | kNonIntegralMode);
    badge->setFrameColor(kWhiteCColor);
    badge->setLineWidth(3.0);
    badge->drawEllipse(CRect(6, 6, 26, 26), kDrawStroked);
    badge->endDraw();
    SharedPointer<CBitmap> image = badge->getBitmap();
    // With factor 2 the 32 pixels count as 16 units, the size that the movie button in
    // addStandardViews relies on.
    image->setScaleFactor(2.0);
    return image;
}

// Colours, line width, line style and draw mode stay set in the context until they are changed, so
// each step inherits what the earlier ones left. Moving or removing a step can therefore change
// shapes further down and with them the reference picture.
void drawPrimitives(CDrawContext& context) {
    context.setFillColor(CColor(28, 28, 32));
    // Covers the whole 320 × 200 context made by the DrawingPrimitives test, so no undrawn pixel
    // reaches the comparison.
    context.drawRect(CRect(0, 0, 320, 200), kDrawFilled);

    // Aliased, integral lines and rectangles.
    context.setFrameColor(kWhiteCColor);
    context.setLineWidth(1.0);
    context.drawLine(CPoint(10, 10), CPoint(110, 10));
    context.setFrameColor(CColor(250, 210, 60));
    context.setLineWidth(3.0);
    context.drawLine(CPoint(10, 20), CPoint(110, 20));
    context.setLineWidth(1.0);
    context.setFrameColor(CColor(200, 200, 200));
    context.drawRect(CRect(10, 30, 50, 60), kDrawStroked);
    context.setFillColor(CColor(70, 130, 220));
    // The outline uses the grey frame colour and the line width of 1 set for the rectangle before
    // it.
    context.drawRect(CRect(60, 30, 110, 60), kDrawFilledAndStroked);

    // Anti-aliased shapes: ellipses, a rounded rectangle, a knob-like arc with round caps.
    context.setDrawMode(kAntiAliasing | kNonIntegralMode);
    context.setFillColor(CColor(220, 70, 70));
    context.drawEllipse(CRect(10, 70, 60, 110), kDrawFilled);
    context.setFrameColor(kWhiteCColor);
    context.setLineWidth(2.0);
    context.drawEllipse(CRect(70, 70, 110, 110), kDrawStroked);
    context.drawLine(CPoint(10, 120), CPoint(110, 140));
    CGraphicsPath rounded;
    rounded.addRoundRect(CRect(130, 10, 200, 60), 12.0);
    context.setFillColor(CColor(60, 60, 66));
    // Filled first and stroked afterwards, so that the outline lies on top of the fill. The stroke
    // is 2 wide, left from the ellipse above.
    context.drawGraphicsPath(rounded, CDrawContext::kPathFilled);
    context.setFrameColor(CColor(150, 200, 255));
    context.drawGraphicsPath(rounded, CDrawContext::kPathStroked);
    CGraphicsPath arc;
    // The sweep is 270 × 0.6 = 162 degrees, so the arc ends at 135 + 162 = 297.
    arc.addArc(CRect(140, 70, 190, 120), 135.0, 135.0 + 270.0 * 0.6, true); // 60 % of a knob's sweep
    context.setLineStyle(kLineRound);
    context.setLineWidth(5.0);
    context.setFrameColor(CColor(255, 170, 40));
    context.drawGraphicsPath(arc, CDrawContext::kPathStroked);
    // Takes the round caps off again before the later strokes, such as the frame round the text.
    context.setLineStyle(kLineSolid);

    // A gradient with three stops.
    CGraphicsPath bar;
    bar.addRect(CRect(130, 130, 310, 150));
    CGradient gradient(CColor(200, 40, 40), CColor(40, 60, 220));
    // Half way between the two end points used below, which is x = 130 + 180 / 2 = 220.
    gradient.addColorStop(0.5, CColor(250, 220, 60));
    // Both points have the same y, so the colours change only from left to right, and the end
    // colours fall on the bar's two edges.
    context.fillLinearGradient(bar, gradient, CPoint(130, 0), CPoint(310, 0));

    // A large ellipse clipped to a square.
    context.saveGlobalState();
    // The ellipse spans 230 to 330 across and 20 to 120 down, so only its part up to x = 270 and y
    // = 60 shows.
    context.setClipRect(CRect(220, 10, 270, 60));
    context.setFillColor(CColor(90, 200, 140));
    context.drawEllipse(CRect(230, 20, 330, 120), kDrawFilled);
    // Ends the clip; otherwise the badge, which starts at x = 280, would lie outside the clipped
    // square and not appear.
    context.restoreGlobalState();

    // A bitmap at scale factor 2, and a translucent veil over part of it.
    makeBadge()->draw(&context, CRect(280, 20, 316, 56));
    context.setGlobalAlpha(0.5f);
    context.setFillColor(kBlackCColor);
    context.drawRect(CRect(290, 40, 316, 66), kDrawFilled);
    // Back to opaque, or the text and its frame would come out half transparent.
    context.setGlobalAlpha(1.0f);

    // Text: left, centred and right in one box, normal and bold.
    const CRect textBox(10, 155, 310, 175);
    context.setFrameColor(CColor(80, 80, 86));
    context.setLineWidth(1.0);
    context.drawRect(textBox, kDrawStroked);
    context.setFontColor(kWhiteCColor);
    context.setFont(CFontDesc("Arial", 13.0));
    context.drawString("left", textBox, kLeftText);
    context.setFont(CFontDesc("Arial", 13.0, kBoldFace));
    context.drawString("C a l v a n e", textBox, kCenterText);
    context.setFont(CFontDesc("Arial", 13.0));
    context.drawString("right", textBox, kRightText);
    context.setFont(CFontDesc("Arial", 10.0));
    context.setFontColor(CColor(180, 180, 190));
    // The last argument turns smoothing off for this string alone, although the anti-aliasing draw
    // mode is still set.
    context.drawString("aliased 10 px", CRect(10, 180, 150, 195), kLeftText, false);
}

class Rendering : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running. Without the expected fonts the text
        // would be drawn differently, and the scenes would fail for a reason that has nothing to
        // do with the toolkit.
        if (!toolkittest::registerTestFonts()) GTEST_SKIP() << "fonts-dejavu-core is needed";
    }
};

TEST_F(Rendering, DrawingPrimitives) {
    auto context = COffscreenContext::create(nullptr, 320, 200);
    context->beginDraw();
    drawPrimitives(*context);
    context->endDraw();
    expectMatchesReference(*context->getBitmap(), "drawing-primitives");
}

// One of each standard view in a frame, as the editor will use them.
void addStandardViews(CFrame& frame) {
    frame.setBackgroundColor(CColor(40, 40, 44));

    auto* display = new CParamDisplay(CRect(10, 10, 110, 30));
    display->setValue(0.42f);
    display->setBackColor(CColor(20, 20, 22));
    display->setFontColor(CColor(255, 255, 188));
    frame.addView(display);

    auto* menu =
        new COptionMenu(CRect(120, 10, 250, 30), nullptr, -1, nullptr, CParamDisplay::kRoundRectStyle);
    menu->addEntry("preset one");
    menu->addEntry("preset two");
    menu->setBackColor(CColor(12, 12, 12));
    menu->setFontColor(CColor(192, 192, 192));
    menu->setFont(CFontDesc("Arial", 13.0));
    frame.addView(menu);

    auto* field = new CTextEdit(CRect(10, 40, 110, 58), nullptr, 19004, "750");
    field->setBackColor(CColor(188, 188, 188));
    field->setFontColor(CColor(35, 35, 35));
    field->setFont(CFontDesc("Arial", 12.0, kBoldFace));
    field->setStyle(CParamDisplay::kNoFrame);
    frame.addView(field);

    frame.addView(new CTextButton(CRect(120, 40, 190, 62), nullptr, 1, "Save"));
    auto* cancel = new CTextButton(CRect(200, 40, 270, 62), nullptr, -1, "Cancel");
    // The alpha of 144 lets the frame's background show through, so the picture covers blending in
    // a button as well.
    cancel->setBackgroundColor(CColor(255, 102, 102, 144));
    frame.addView(cancel);

    auto* vertical =
        new CSlider(CRect(290, 10, 312, 130), nullptr, 0, CSlider::kVertical | CSlider::kInverseStyle);
    vertical->setValue(0.7f);
    frame.addView(vertical);
    auto* horizontal =
        new CSlider(CRect(10, 70, 190, 90), nullptr, 31, CSlider::kHorizontal | CSlider::kRight);
    horizontal->setValue(0.3f);
    frame.addView(horizontal);

    auto badge = makeBadge(); // drawn 16 × 16: used as a two-state image, top and bottom half
    // The view is 8 high and so is each state, which makes the 16-unit-high badge exactly two
    // states.
    auto* movie = new CMovieButton(CRect(200, 72, 216, 80), nullptr, 19006, 8.0, badge);
    // Selects the second state, so the lower half with the blue and yellow quarters is shown.
    movie->setValue(1.0f);
    frame.addView(movie);

    std::vector<std::string> lines;
    for (int i = 0; i < 12; ++i)
        lines.push_back("message line " + std::to_string(i));
    auto* source = new CGenericStringListDataBrowserSource(lines);
    source->setupUI(CColor(60, 100, 170), CColor(255, 255, 188), kGreyCColor, CColor(53, 53, 53),
                    CColor(53, 53, 53), CFontDesc("Arial", 11.0), -1.0, 2.0);
    auto* browser = new CDataBrowser(CRect(10, 100, 270, 190), source,
                                     CDataBrowser::kVerticalScrollbar | CDataBrowser::kDrawRowLines, 10.0);
    // Gives back the reference that came with new; the browser holds its own and keeps the source
    // alive.
    source->forget();
    browser->getVerticalScrollbar()->setScrollerColor(CColor(255, 102, 102, 144));
    browser->setSelectedRow(3);
    browser->setScrollOffset(CPoint(0, 20));
    frame.addView(browser);
}

TEST_F(Rendering, StandardViews) {
    toolkittest::HeadlessFrameFixture fixture(CRect(0, 0, 320, 200));
    addStandardViews(fixture.frame());
    expectMatchesReference(fixture.window().renderAll(), "standard-views");

    // The same scene drawn in pieces (only dirty areas, after input) ends up the same.
    fixture.window().click(CPoint(60, 49)); // the text field starts editing: a caret appears
    fixture.window().typeText("0");
    // Removes the 0 just typed. The text is 750 again, so the second picture differs from the
    // first only in how a field looks while it is edited.
    fixture.window().keyDown(CKeyCode{0, VirtualKey::kBackspace, {}});
    expectMatchesReference(fixture.window().render(), "standard-views-editing");
}

TEST_F(Rendering, OpenOptionMenu) {
    toolkittest::HeadlessFrameFixture fixture(CRect(0, 0, 260, 200));
    fixture.frame().setBackgroundColor(CColor(40, 40, 44));
    auto* menu = new COptionMenu(CRect(20, 20, 160, 44), nullptr, -1, nullptr, CParamDisplay::kCheckStyle);
    menu->setFont(CFontDesc("Arial", 13.0));
    for (const char* name : {"pure", "dark wood", "night", "paper"})
        menu->addEntry(name);
    menu->addSeparator();
    menu->addEntry("Some appearance files are missing", -1, CMenuItem::kDisabled);
    // Entry 1, "dark wood", becomes the current one, which this menu style marks with a check.
    menu->setCurrent(1);
    fixture.frame().addView(menu);
    fixture.window().click(CPoint(60, 30));
    // Has to stop the test on failure, because the next line dereferences the open list.
    ASSERT_TRUE(menu->isPopupOpen());
    // Moves the pointer to "night", a different row from the current entry, so that the marks for
    // the pointer and for the current entry can be told apart in the picture.
    fixture.window().mouseMoved(menu->getOpenPopup()->getRowRect(2).getCenter());
    expectMatchesReference(fixture.window().renderAll(), "open-option-menu");
}

} // namespace
