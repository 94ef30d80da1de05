// Drawing on cairo through the draw context: bitmaps with scale factors, pixel access, PNG files,
// clipping, pixel-grid snapping, text and fonts registered from files, gradients and offscreen drawing.

#include "ToolkitTestSupport.h"

#include "CBitmapPixelAccess.h"
#include "CDrawContext.h"
#include "CFontRegistry.h"
#include "COffscreenContext.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

namespace {

CColor pixel(CBitmap& bitmap, int x, int y) {
    CBitmapPixelAccess access(bitmap);
    return access.getColor(x, y);
}

// The painted (non-transparent) pixels' bounding box, or an empty rectangle.
CRect paintedBounds(CBitmap& bitmap) {
    CBitmapPixelAccess access(bitmap);
    CRect bounds;
    bool any = false;
    for (int y = 0; y < access.getBitmapHeight(); ++y) {
        for (int x = 0; x < access.getBitmapWidth(); ++x) {
            if (access.getColor(x, y).alpha == 0) continue;
            // A pixel is taken as a unit square, so right and bottom are exclusive: painted
            // columns 10 to 29 give left 10 and right 30.
            const CRect one(x, y, x + 1, y + 1);
            // The first painted pixel replaces the default rectangle; uniting with that one could
            // stretch the bounds beyond what was painted.
            bounds = any ? bounds.unite(one) : one;
            any = true;
        }
    }
    return bounds;
}

// Red left of width / 2 and blue from there on, so a 100 wide image changes colour at column 50,
// which is 25 drawn units at scale factor 2.
SharedPointer<CBitmap> twoColourImage(int width, int height) {
    auto image = owned(new CBitmap(width, height));
    CBitmapPixelAccess access(*image);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            access.setColor(x, y, x < width / 2 ? CColor(255, 0, 0) : CColor(0, 0, 255));
    return image;
}

TEST(Bitmap, TheScaleFactorDividesTheDrawnSizeAndTheDrawing) {
    auto image = twoColourImage(100, 60);
    EXPECT_EQ(image->getWidth(), 100.0);
    image->setScaleFactor(2.0);
    EXPECT_EQ(image->getWidth(), 50.0);
    EXPECT_EQ(image->getHeight(), 30.0);
    EXPECT_EQ(image->getPixelWidth(), 100);
    // Dividing by these would give an infinite, negative or undefined size, so each must leave the
    // factor at 2.
    for (double invalid : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()})
        image->setScaleFactor(invalid);
    EXPECT_EQ(image->getScaleFactor(), 2.0);

    auto context = COffscreenContext::create(nullptr, 80, 40);
    context->beginDraw();
    image->draw(context, CRect(0, 0, 80, 40));
    context->endDraw();
    CBitmap& out = *context->getBitmap();
    EXPECT_EQ(pixel(out, 10, 10), CColor(255, 0, 0));
    EXPECT_EQ(pixel(out, 40, 20), CColor(0, 0, 255));
    EXPECT_EQ(pixel(out, 60, 10).alpha, 0); // beyond the drawn 50 × 30
    EXPECT_EQ(pixel(out, 10, 35).alpha, 0);

    // An offset in drawn units picks a part of the image: 25 units = the blue half.
    auto second = COffscreenContext::create(nullptr, 80, 40);
    second->beginDraw();
    image->draw(second, CRect(0, 0, 20, 30), CPoint(25, 0));
    second->endDraw();
    EXPECT_EQ(pixel(*second->getBitmap(), 5, 5), CColor(0, 0, 255));
    EXPECT_EQ(pixel(*second->getBitmap(), 22, 5).alpha, 0); // clipped to the destination
}

TEST(Bitmap, PixelsRoundTripThroughAccessAndPngFiles) {
    auto image = owned(new CBitmap(4, 3));
    {
        CBitmapPixelAccess access(*image);
        EXPECT_EQ(access.getBytesPerRow(), 16);
        access.setColor(0, 0, CColor(10, 20, 30, 255));
        access.setColor(3, 2, CColor(200, 100, 50, 128));
        // With alpha 0 the premultiplied colour becomes 0 as well, so the check further down can
        // compare only the alpha of this pixel.
        access.setColor(1, 1, CColor(1, 2, 3, 0));
        access.setColor(9, 9, CColor(1, 1, 1)); // outside: ignored
        EXPECT_EQ(access.getColor(-1, 0), kTransparentCColor);
        // Raw bytes: red, green, blue, alpha.
        EXPECT_EQ(access.getAddress()[0], 10);
        EXPECT_EQ(access.getAddress()[3], 255);
    }
    // Used on the original and on the loaded file, so the PNG must bring back the same pixels. Red
    // 200 at alpha 128 is stored as about 100, and 100 * 255 / 128 reads back as about 199, hence
    // the tolerance of 2.
    auto check = [](CBitmap& bitmap) {
        CBitmapPixelAccess access(bitmap);
        EXPECT_EQ(access.getColor(0, 0), CColor(10, 20, 30, 255));
        const CColor translucent = access.getColor(3, 2);
        EXPECT_EQ(translucent.alpha, 128);
        EXPECT_NEAR(translucent.red, 200, 2); // stored premultiplied: rounding only
        EXPECT_NEAR(translucent.green, 100, 2);
        EXPECT_NEAR(translucent.blue, 50, 2);
        EXPECT_EQ(access.getColor(1, 1).alpha, 0);
        EXPECT_EQ(access.getColor(2, 0), kTransparentCColor);
    };
    check(*image);

    const auto folder = testsupport::makeTemporaryFolder("png");
    const std::string path = (folder / "pixels.png").string();
    ASSERT_TRUE(image->savePng(path));
    auto loaded = CBitmap::createFromPng(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->getPixelWidth(), 4);
    check(*loaded);

    EXPECT_FALSE(CBitmap::createFromPng((folder / "missing.png").string()));
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the next line tries to load it.
    std::ofstream((folder / "not-a.png").string()) << "plain text";
    EXPECT_FALSE(CBitmap::createFromPng((folder / "not-a.png").string()));
    EXPECT_FALSE(image->savePng((folder / "no-such-folder" / "x.png").string()));
}

TEST(DrawContext, ClippingFollowsTheOffsetAndIsRestoredWithTheState) {
    auto context = COffscreenContext::create(nullptr, 100, 100);
    context->beginDraw();
    context->setFillColor(CColor(0, 200, 0));
    context->saveGlobalState();
    context->setOffset(CPoint(10, 10));
    context->setClipRect(CRect(0, 0, 20, 20)); // device 10..30
    CRect clip;
    // The clip is returned in the offset coordinates it was set in, though it lies at 10 to 30 on
    // the surface.
    EXPECT_EQ(context->getClipRect(clip), CRect(0, 0, 20, 20));
    // Far larger than the surface, so the painted bounds show the clip and not the rectangle's own
    // edges.
    context->drawRect(CRect(-50, -50, 200, 200), kDrawFilled);
    context->restoreGlobalState();
    EXPECT_EQ(paintedBounds(*context->getBitmap()), CRect(10, 10, 30, 30));

    // The restore has also taken the offset back to 0; with the old one still set, the surface
    // would be reported as -10 to 90.
    context->setClipRect(CRect(-100, -100, 500, 500)); // never beyond the surface
    EXPECT_EQ(context->getClipRect(clip), CRect(0, 0, 100, 100));
    context->setClipRect(CRect(70, 70, 80, 80));
    context->setFillColor(CColor(200, 0, 0));
    // The clip square lies wholly inside the ellipse: its far corner (80, 80) is about 42 from the
    // centre (50, 50), and the radius is 50. The square is therefore filled to its edges, and the
    // bounds join the green 10 to 30 with the red 70 to 80.
    context->drawEllipse(CRect(0, 0, 100, 100), kDrawFilled);
    context->resetClipRect();
    context->endDraw();
    EXPECT_EQ(paintedBounds(*context->getBitmap()), CRect(10, 10, 80, 80));
    EXPECT_EQ(pixel(*context->getBitmap(), 75, 75), CColor(200, 0, 0));
    EXPECT_EQ(pixel(*context->getBitmap(), 50, 50).alpha, 0);
}

TEST(DrawContext, IntegralModeSnapsToThePixelGridAndNonIntegralAntiAliasedLinesDoNot) {
    auto context = COffscreenContext::create(nullptr, 60, 30);
    context->beginDraw();
    context->setFrameColor(kBlackCColor);
    context->setLineWidth(1.0);
    context->drawLine(CPoint(10, 10), CPoint(50, 10)); // aliased, integral: exactly row 10
    context->setDrawMode(kAntiAliasing | kNonIntegralMode);
    // One unit wide and centred on y 20, the line covers 19.5 to 20.5, half of each row, so both
    // get an alpha near 255 / 2.
    context->drawLine(CPoint(10, 20), CPoint(50, 20)); // on the boundary between rows 19 and 20
    context->endDraw();
    CBitmap& out = *context->getBitmap();
    EXPECT_EQ(pixel(out, 30, 10).alpha, 255);
    EXPECT_EQ(pixel(out, 30, 9).alpha, 0);
    EXPECT_EQ(pixel(out, 30, 11).alpha, 0);
    EXPECT_NEAR(pixel(out, 30, 19).alpha, 128, 2);
    EXPECT_NEAR(pixel(out, 30, 20).alpha, 128, 2);
}

TEST(DrawContext, GradientsPathsAndGlobalAlphaFill) {
    auto context = COffscreenContext::create(nullptr, 101, 40);
    context->beginDraw();
    CGraphicsPath bar;
    bar.addRect(CRect(0, 0, 101, 20));
    // The gradient runs over 101 units, so column 50 has its middle at 50.5 / 101, exactly half
    // way, where red is 127.5. Column 2 gives 2.5 / 101 * 255, about 6, and column 99 about 251.
    context->fillLinearGradient(bar, CGradient(kBlackCColor, kWhiteCColor), CPoint(0, 0), CPoint(101, 0));
    CGraphicsPath rounded;
    rounded.addRoundRect(CRect(0, 20, 40, 40), 8.0);
    context->setDrawMode(kAntiAliasing);
    context->setFillColor(CColor(0, 0, 255));
    context->drawGraphicsPath(rounded, CDrawContext::kPathFilled);
    // The global alpha is set after the rounded shape is drawn, so the blue stays opaque and only
    // the red rectangle is halved.
    context->setGlobalAlpha(0.5f);
    context->setFillColor(CColor(255, 0, 0));
    context->drawRect(CRect(60, 20, 101, 40), kDrawFilled);
    context->endDraw();
    CBitmap& out = *context->getBitmap();
    EXPECT_LT(pixel(out, 2, 10).red, 10);
    EXPECT_NEAR(pixel(out, 50, 10).red, 127, 3);
    EXPECT_GT(pixel(out, 99, 10).red, 245);
    EXPECT_EQ(pixel(out, 0, 20).alpha, 0); // outside the rounded corner
    EXPECT_EQ(pixel(out, 20, 30), CColor(0, 0, 255));
    const CColor half = pixel(out, 80, 30);
    // Half transparent, yet red still reads as about 255: reading divides the alpha back out of
    // the stored colour.
    EXPECT_NEAR(half.alpha, 128, 1);
    EXPECT_NEAR(half.red, 255, 2);
}

TEST(Fonts, FontsRegisteredFromFilesMeasureAndDrawAlignedText) {
    ASSERT_TRUE(toolkittest::registerTestFonts()) << "fonts-dejavu-core is needed";
    const CFontDesc normal("Arial", 20.0);
    const CFontDesc bold("Arial", 20.0, kBoldFace);
    const double width = normal.getStringWidth("Calvane");
    EXPECT_GT(width, 60.0);
    EXPECT_LT(width, 120.0);
    EXPECT_GT(bold.getStringWidth("Calvane"), width);
    EXPECT_NEAR(CFontDesc("Arial", 40.0).getStringWidth("Calvane"), 2.0 * width, 0.5);
    EXPECT_EQ(normal.getStringWidth(""), 0.0);

    // Malformed UTF-8 measures (as replacement characters) without breaking the font for later text.
    EXPECT_GT(normal.getStringWidth("\xff\xfe"), 0.0);
    // The comparison is exact, so the malformed string must have left no trace in the measuring.
    EXPECT_EQ(normal.getStringWidth("Calvane"), width);

    struct Case {
        CHoriTxtAlign align;
        double expectedLeft;
    };
    const CRect box(10, 10, 190, 50);
    // The box is 180 wide. If the text measured 80, it would start at 10, at 10 + 100 / 2 = 60 and
    // at 190 - 80 = 110.
    for (const Case& c : {Case{kLeftText, 10.0}, Case{kCenterText, 10.0 + (180.0 - width) / 2.0},
                          Case{kRightText, 190.0 - width}}) {
        SCOPED_TRACE(static_cast<int>(c.align));
        // Each alignment draws on a new surface, because the ink is found by scanning for painted
        // pixels and older text would widen it.
        auto context = COffscreenContext::create(nullptr, 200, 60);
        context->beginDraw();
        context->setFont(normal);
        context->setFontColor(kWhiteCColor);
        context->drawString("Calvane", box, c.align);
        context->endDraw();
        const CRect ink = paintedBounds(*context->getBitmap());
        EXPECT_NEAR(ink.left, c.expectedLeft, 3.0);
        EXPECT_NEAR(ink.right, c.expectedLeft + width, 3.0);
        EXPECT_NEAR(ink.getCenter().y, box.getCenter().y, 4.0); // vertically centred
    }
}

TEST(Fonts, OnlyReadableFontFilesRegisterAndUnknownNamesStillDraw) {
    const auto folder = testsupport::makeTemporaryFolder("fonts");
    std::ofstream((folder / "broken.ttf").string()) << "not a font";
    EXPECT_FALSE(CFontRegistry::registerFont("Broken", (folder / "broken.ttf").string()));
    EXPECT_FALSE(CFontRegistry::registerFont("Missing", (folder / "missing.ttf").string()));
    // A failed registration must leave no entry behind for find to return.
    EXPECT_FALSE(CFontRegistry::find("Broken", kNormalFace));

    ASSERT_TRUE(CFontRegistry::registerFont("Panel Test", toolkittest::testFontPath(true)));
    ASSERT_TRUE(CFontRegistry::registerFont("Panel Test", toolkittest::testFontPath(true))); // again: no-op
    const auto match = CFontRegistry::find("Panel Test", kBoldFace);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->style, kNormalFace); // only a normal face registered: bold will be synthesised
    EXPECT_GT(CFontDesc("Panel Test", 12.0, kBoldFace).getStringWidth("x"), 0.0);
    EXPECT_GT(CFontDesc("No Such Family", 12.0).getStringWidth("x"), 0.0); // the system's match
}

TEST(OffscreenContext, ItsBitmapCanBecomeTheFramesBackground) {
    toolkittest::HeadlessFrameFixture fixture(CRect(0, 0, 120, 80));
    auto context = COffscreenContext::create(&fixture.frame(), 120, 80);
    context->beginDraw();
    context->setFillColor(CColor(30, 60, 90));
    context->drawRect(CRect(0, 0, 120, 80), kDrawFilled);
    context->endDraw();
    fixture.frame().setBackground(context->getBitmap());
    // Dropping the context also drops its hold on the bitmap, so the picture below is right only
    // if the frame has taken a reference of its own.
    context = nullptr; // the frame keeps the bitmap
    EXPECT_EQ(pixel(fixture.window().renderAll(), 60, 40), CColor(30, 60, 90));
}

} // namespace
