// Meters, labels with their pop-up and the picture icon in a headless frame.

#include "ControlsTestSupport.h"

#include "CDisplayBitmap.h"
#include "COffscreenContext.h"
#include "CSimpleLabel.h"
#include "CStereoPeaksView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace controlstest;
using Strings = std::vector<std::string>;

// The height of the signal-coloured run in the middle column of a meter column, measured up from its
// bottom.
double barHeight(CBitmap& image, const CRect& column) {
    const double x = std::floor(column.getCenter().x) + 0.5;
    const PixelReader pixels(image);
    int height = 0;
    for (double y = column.bottom - 1.5; y > column.top; y -= 1.0)
        if (near(pixels.at(x, y), colours::kSignal, 10)) ++height;
    return height;
}

// A 22 × 102 meter at (100, 100): bars at most 100 high (top + 1 to bottom − 1).
class MeterTest : public testing::Test {
protected:
    MeterTest()
        : meter(fixture.add(new CStereoPeaksView(CRect(100, 100, 122, 202), graph, true, kCenterText))) {}

    double left() { return barHeight(fixture.render(), meter->getLeftColumn()); }
    double right() { return barHeight(fixture.render(), meter->getRightColumn()); }
    int marks(const CColor& colour) {
        return countPixels(fixture.render(), meter->getViewSize(), colour, 10);
    }

    ControlFrame fixture;
    const ConfigGraphView graph = graphColours();
    CStereoPeaksView* meter;
};

TEST_F(MeterTest, LevelsArriveAsPowerAndShowAsAmplitude) {
    meter->setValues(0.25f, 0.25f);
    EXPECT_NEAR(left(), 51.0, 1.0) << "half of the 102 high meter";
    meter->setValues(0.0f, 1.0f);
    fixture.render();
    meter->setValues(std::numeric_limits<float>::quiet_NaN(), -1.0f);
    EXPECT_FLOAT_EQ(meter->getLeftLevel(), 0.0f);
    EXPECT_FLOAT_EQ(meter->getRightLevel(), 0.0f);
}

TEST_F(MeterTest, ABarFallsATenthPerRedrawAndThePeakStaysInTheClipColourUntilClicked) {
    meter->setValues(1.0f, 1.0f);
    EXPECT_NEAR(left(), 100.0, 1.0);
    EXPECT_GT(marks(colours::kClip), 10);
    meter->setValues(0.0f, 0.0f);
    std::vector<double> heights;
    for (int redraw = 0; redraw < 4; ++redraw)
        heights.push_back(left());
    EXPECT_NEAR(heights[0], 102.0 * 0.9, 1.5);
    EXPECT_NEAR(heights[1], 102.0 * 0.8, 1.5);
    EXPECT_NEAR(heights[2], 102.0 * 0.7, 1.5);
    EXPECT_NEAR(heights[3], 102.0 * 0.6, 1.5);
    EXPECT_NEAR(meter->getLeftShown(), 0.6f, 1e-5);
    EXPECT_GT(marks(colours::kClip), 10) << "marks never fall by themselves";
    EXPECT_EQ(marks(colours::kPeak), 0);
    for (int redraw = 0; redraw < 10; ++redraw)
        fixture.render();
    EXPECT_EQ(left(), 0.0);
    fixture.window().click(CPoint(110, 150), kLButton | kDoubleClick); // a double click is not a reset
    EXPECT_GT(marks(colours::kClip), 10);
    fixture.window().click(CPoint(110, 150));
    EXPECT_EQ(marks(colours::kClip), 0);
    EXPECT_GT(marks(colours::kPeak), 10);
    EXPECT_NEAR(meter->getLeftPeakY(), 200.0, 0.01) << "back at the bottom";
    EXPECT_TRUE(fixture.editor.events.empty()) << "the meter is no parameter";
}

TEST_F(MeterTest, AMonoMeterNeverDrawsTheRightColumn) {
    meter->setMono(true);
    meter->setValues(1.0f, 1.0f);
    EXPECT_NEAR(left(), 100.0, 1.0);
    EXPECT_EQ(right(), 0.0);
    const CRect rightColumn = meter->getRightColumn();
    EXPECT_EQ(countPixels(fixture.render(), rightColumn, colours::kPanel, 0), 10 * 102)
        << "only the panel shows there";
}

TEST(Label, TextsAreTakenOnlyWhenTheyFit) {
    CSimpleLabel label(CRect(0, 0, 44, 18), true, 1);
    label.setString128("compare");
    label.setString128("");
    EXPECT_EQ(label.getString(), "compare") << "an empty text keeps the previous one";
    label.setString128(std::string(128, 'x').c_str());
    EXPECT_EQ(label.getString(), "compare") << "128 characters are too many";
    label.setString128(std::string(127, 'y').c_str());
    EXPECT_EQ(label.getString(), std::string(127, 'y'));
    EXPECT_EQ(label.getPopup()->getText(), std::string(127, 'y'));

    label.setValint(0);
    EXPECT_EQ(label.getString(), std::string(127, 'y')) << "0 is the last number at the start";
    label.setValint(5);
    EXPECT_EQ(label.getString(), "5");
    label.setString128("other");
    label.setValint(5);
    EXPECT_EQ(label.getString(), "other") << "the same number again sets nothing";
    label.setValint(6);
    EXPECT_EQ(label.getString(), "6");
}

TEST(Label, WithoutAFontOnlyTheLinesAreDrawnAndHoverLightsThem) {
    const CColor text = CColor(215, 215, 255, 255);
    for (const bool withFont : {false, true}) {
        SCOPED_TRACE(withFont ? "with a font" : "without a font");
        ControlFrame fixture;
        const CRect place(100, 100, 188, 136);
        auto* label = fixture.add(new CSimpleLabel(place, true, kCenterText));
        label->setString128("WWW");
        const CFontDesc font("Arial", 28.0);
        if (withFont) label->setDisplayFont(&font);
        const CRect inner(place.left, place.top + 4, place.right, place.bottom - 5);
        EXPECT_EQ(countPixels(fixture.render(), inner, text, 30) > 20, withFont);
        EXPECT_EQ(countPixels(fixture.render(), CRect(100, 100, 188, 103), text, 30), 0);
        fixture.window().mouseMoved(place.getCenter());
        EXPECT_GT(countPixels(fixture.render(), CRect(100, 100, 188, 103), text, 30), 80)
            << "the lines take the text colour while hovered";
    }
}

TEST(Label, APopUpLabelShowsItsTextBelowAndLeftOfItWhileHovered) {
    ControlFrame fixture;
    const CRect place(640, 5, 657, 29);
    auto* label = fixture.add(new CSimpleLabel(place, false, kCenterText));
    label->setListener(&fixture.listener);
    label->setString128("open help doc in browser");
    const CFontDesc font("Arial", 14.0);
    label->setDisplayFont(&font);
    label->popupMode = true;
    const int children = fixture.frame().getNbViews();
    fixture.window().mouseMoved(CPoint(648, 15));
    const SharedPointer<CPopup> popup = label->getPopup(); // outlives the label at the end
    ASSERT_EQ(popup->getParentView(), &fixture.frame());
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->getViewSize(), CRect(640 - 170, 29, 640, 41));
    EXPECT_EQ(popup->getText(), "open help doc in browser");
    CBitmap& image = fixture.render();
    EXPECT_GT(countPixels(image, popup->getViewSize(), kWhiteCColor, 10), 1000);
    EXPECT_GT(countPixels(image, popup->getViewSize(), kBlackCColor, 60), 20) << "the text, in black";
    EXPECT_EQ(countPixels(image, place, CColor(215, 215, 255, 255), 40), 0) << "no text in the label itself";
    fixture.window().mouseLeave();
    EXPECT_FALSE(popup->isVisible());
    fixture.window().mouseMoved(CPoint(648, 15));
    EXPECT_EQ(fixture.frame().getNbViews(), children + 1) << "added once";
    fixture.window().click(CPoint(648, 15), kRButton);
    EXPECT_TRUE(label->isClicked());
    EXPECT_EQ(fixture.listener.values.size(), 1u) << "a click tells the listener";
    fixture.frame().removeView(label);
    EXPECT_EQ(popup->getParentView(), nullptr) << "the pop-up leaves with its label";
}

// A 44 × 44 icon at (100, 200) and a 60 × 40 picture: it opens at (144, 46).
TEST(PictureIcon, AClickOpensThePictureBesideItInOneGestureAndTheNextClosesIt) {
    ControlFrame fixture;
    const SharedPointer<CBitmap> icon = COffscreenContext::create(nullptr, 44, 44)->getBitmap();
    auto pictureContext = COffscreenContext::create(nullptr, 60, 40);
    pictureContext->beginDraw();
    pictureContext->setFillColor(CColor(0, 255, 0, 255));
    pictureContext->drawRect(CRect(0, 0, 60, 40), kDrawFilled);
    pictureContext->endDraw();
    SharedPointer<CBitmap> picture = pictureContext->getBitmap();
    auto* hint =
        fixture.add(new CDisplayBitmap(CRect(100, 200, 144, 244), &fixture.listener, 19007, icon, picture));
    fixture.window().click(CPoint(120, 220));
    ASSERT_TRUE(hint->isOpen());
    ASSERT_NE(hint->getPictureView(), nullptr);
    EXPECT_EQ(hint->getPictureView()->getViewSize(), CRect(144, 46, 204, 86));
    EXPECT_GT(countPixels(fixture.render(), CRect(144, 46, 204, 86), CColor(0, 255, 0, 255), 5), 2300);
    EXPECT_EQ(fixture.editor.events, (Strings{"begin 19007"}));
    fixture.window().click(CPoint(170, 60)); // on the picture: taken, nothing under it changes
    EXPECT_TRUE(hint->isOpen());
    fixture.window().click(CPoint(120, 220));
    EXPECT_FALSE(hint->isOpen());
    EXPECT_EQ(countPixels(fixture.render(), CRect(144, 46, 204, 86), CColor(0, 255, 0, 255), 5), 0);
    EXPECT_EQ(fixture.editor.events, (Strings{"begin 19007", "end 19007"}));

    // A new picture for a new zoom closes an open one; leaving the frame while open ends the gesture.
    fixture.window().click(CPoint(120, 220));
    hint->doResize(picture);
    EXPECT_FALSE(hint->isOpen());
    fixture.window().click(CPoint(120, 220));
    hint->remember();
    fixture.frame().removeView(hint);
    EXPECT_FALSE(hint->isOpen());
    EXPECT_EQ(fixture.frame().getNbViews(), 0);
    hint->forget();
    EXPECT_TRUE(fixture.editor.allClosed());
    EXPECT_TRUE(fixture.editor.violations.empty());
    EXPECT_TRUE(fixture.listener.values.empty()) << "opening changes no value";
}

} // namespace
