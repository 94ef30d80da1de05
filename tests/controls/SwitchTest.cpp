// Switches, toolbar buttons and the randomise strip in a headless frame, driven by injected input.

#include "ControlsTestSupport.h"

#include "CGain2OnOff.h"
#include "CKickPreviousNext.h"
#include "CKickTwiceZoom.h"
#include "CMultiSwitch.h"
#include "CRandWidget.h"
#include "CSimpleOnOff.h"
#include "ScaledFontFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace controlstest;
using Strings = std::vector<std::string>;

TEST(MultiSwitch, PositionsAreKeptWithinOneToTwelve) {
    ControlFrame fixture;
    const ConfigSwitch config = switchColours();
    ScaledFontFactory fonts("Arial", kNormalFace);
    struct Case {
        int requested;
        int positions;
    };
    for (const Case c : {Case{0, 1}, Case{-3, 1}, Case{1, 1}, Case{4, 4}, Case{12, 12}, Case{20, 12}}) {
        auto* control = new CMultiSwitch(CRect(10, 10, 130, 30), nullptr, 4, c.requested, &fonts, config);
        EXPECT_EQ(control->getCount(), c.positions) << c.requested;
        control->forget();
    }
    // A switch made with 0 positions is an on/off switch.
    auto* single =
        fixture.add(new CMultiSwitch(CRect(10, 10, 58, 28), &fixture.listener, 4, 0, &fonts, config));
    fixture.window().click(CPoint(30, 20));
    EXPECT_FLOAT_EQ(single->getValue(), 1.0f);
    EXPECT_EQ(single->getSelectedPosition(), 0);
    fixture.window().click(CPoint(30, 20));
    EXPECT_FLOAT_EQ(single->getValue(), 0.0f);
    EXPECT_EQ(single->getSelectedPosition(), -1);
}

TEST(MultiSwitch, AClickPicksTheCellUnderThePointer) {
    ControlFrame fixture;
    const ConfigSwitch config = switchColours();
    ScaledFontFactory fonts("Arial", kNormalFace);
    auto* horizontal =
        fixture.add(new CMultiSwitch(CRect(100, 100, 180, 120), &fixture.listener, 11, 4, &fonts, config));
    fixture.window().click(CPoint(145, 110)); // the third of four 20-wide cells
    EXPECT_FLOAT_EQ(horizontal->getValue(), 2.0f / 3.0f);
    EXPECT_EQ(horizontal->getSelectedPosition(), 2);
    fixture.window().click(CPoint(150, 110)); // the same cell again: nothing to tell
    auto* vertical =
        fixture.add(new CMultiSwitch(CRect(200, 100, 240, 160), &fixture.listener, 12, 3, &fonts, config));
    vertical->setHorizontal(false);
    fixture.window().click(CPoint(220, 155));
    EXPECT_FLOAT_EQ(vertical->getValue(), 1.0f);
    EXPECT_EQ(fixture.listener.values, (std::vector<float>{2.0f / 3.0f, 1.0f}));
    EXPECT_EQ(fixture.editor.events, (Strings{"begin 11", "end 11", "begin 12", "end 12"}));
}

TEST(MultiSwitch, TheLinkIconTakesTheActiveTextColourWhenOn) {
    ScaledFontFactory fonts("Arial", kNormalFace);
    ConfigSwitch config = switchColours();
    config.activeText() = CColor(255, 0, 255, 255);
    config.inactiveText() = CColor(0, 255, 255, 255);
    for (const float value : {0.0f, 1.0f}) {
        ControlFrame fixture;
        const CRect place(100, 100, 150, 128); // a link switch at zoom 2
        auto* link = fixture.add(new CMultiSwitch(place, nullptr, 28, 1, &fonts, config));
        link->setLabels(Strings{"æ"});
        link->linkIcon = true;
        link->setSwitchBkground(true);
        link->setBkgdAlpha(128);
        link->setValue(value);
        CBitmap& image = fixture.render();
        const int on = countPixels(image, place, config.activeText(), 40);
        const int off = countPixels(image, place, config.inactiveText(), 40);
        EXPECT_EQ(on > 10, value >= 0.5f) << value;
        EXPECT_EQ(off > 10, value < 0.5f) << value;
    }
}

TEST(Switches, OnOffTogglesAndTheThreeStateButtonCycles) {
    ControlFrame fixture;
    const ConfigSwitch config = switchColours();
    auto* onOff = fixture.add(new CSimpleOnOff(CRect(10, 10, 29, 29), &fixture.listener, 3, config));
    auto* gain = fixture.add(new CGain2OnOff(CRect(50, 10, 69, 29), &fixture.listener, 33, config));
    fixture.window().click(CPoint(20, 20));
    fixture.window().click(CPoint(20, 20), kRButton); // ignored
    fixture.window().click(CPoint(20, 20));
    EXPECT_EQ(fixture.listener.values, (std::vector<float>{1.0f, 0.0f}));
    EXPECT_FLOAT_EQ(onOff->getValue(), 0.0f);
    fixture.listener.values.clear();
    for (int i = 0; i < 4; ++i)
        fixture.window().click(CPoint(60, 20));
    EXPECT_EQ(fixture.listener.values, (std::vector<float>{0.5f, 1.0f, 0.0f, 0.5f}));
    EXPECT_FLOAT_EQ(gain->getValue(), 0.5f);
    EXPECT_EQ(fixture.editor.pairs, 6);
    EXPECT_TRUE(fixture.editor.violations.empty());
    EXPECT_TRUE(fixture.listener.outsideGesture.empty());
}

// The three stages light from the bottom: off none, half the lower one, full both.
TEST(Switches, TheThreeStateButtonLightsItsStages) {
    ConfigSwitch config = switchColours();
    const CColor on = config.on();
    for (const float value : {0.0f, 0.5f, 1.0f}) {
        ControlFrame fixture;
        const CRect place(100, 100, 140, 140);
        auto* gain = fixture.add(new CGain2OnOff(place, nullptr, 33, config));
        gain->setValue(value);
        CBitmap& image = fixture.render();
        const int upper = countPixels(image, CRect(104, 104, 136, 118), on, 10);
        const int lower = countPixels(image, CRect(104, 122, 136, 136), on, 10);
        EXPECT_EQ(lower > 300, value >= 0.5f) << value;
        EXPECT_EQ(upper > 300, value >= 1.0f) << value;
    }
}

TEST(ToolbarButtons, StepsStopAtTheEndsWithoutTellingTheListener) {
    ControlFrame fixture;
    auto* stepper = fixture.add(new CKickPreviousNext(CRect(100, 32, 276, 44), &fixture.listener, -1));
    stepper->setMax(3.0f);
    fixture.window().click(CPoint(120, 38)); // previous at 0
    EXPECT_FLOAT_EQ(stepper->getValue(), 0.0f);
    EXPECT_TRUE(fixture.listener.values.empty());
    fixture.window().click(CPoint(250, 38));
    fixture.window().click(CPoint(250, 38));
    EXPECT_FLOAT_EQ(stepper->getValue(), 2.0f);

    auto* zoom = fixture.add(new CKickTwiceZoom(CRect(300, 9, 344, 27), &fixture.listener, 19001));
    zoom->setMax(5.0f);
    zoom->setValue(5.0f);
    fixture.window().click(CPoint(335, 18)); // plus at the maximum
    EXPECT_FLOAT_EQ(zoom->getValue(), 5.0f);
    fixture.window().click(CPoint(310, 18));
    EXPECT_FLOAT_EQ(zoom->getValue(), 4.0f);
    fixture.window().drag(CPoint(310, 18), CPoint(335, 18)); // pressed minus, released over plus
    EXPECT_FLOAT_EQ(zoom->getValue(), 4.0f);
    EXPECT_EQ(zoom->getPressedHalf(), KickBehaviour::kNoHalf);
    EXPECT_EQ(fixture.listener.values, (std::vector<float>{1.0f, 2.0f, 4.0f}));
    EXPECT_TRUE(fixture.editor.violations.empty());
    EXPECT_TRUE(fixture.editor.allClosed());
    EXPECT_TRUE(fixture.listener.outsideGesture.empty());
}

TEST(ToolbarButtons, TheHalfUnderThePointerIsHighlightedUntilItLeaves) {
    ControlFrame fixture;
    auto* stepper = fixture.add(new CKickPreviousNext(CRect(100, 32, 276, 44), nullptr, -1));
    const CColor hover = stepper->getColours().hoverFill();
    const CRect left = stepper->getLeftHalf();
    const CRect right = stepper->getRightHalf();
    EXPECT_EQ(countPixels(fixture.render(), stepper->getViewSize(), hover, 4), 0);
    fixture.window().mouseMoved(CPoint(120, 38));
    EXPECT_GT(countPixels(fixture.render(), left, hover, 4), 500);
    EXPECT_EQ(countPixels(fixture.render(), right, hover, 4), 0);
    fixture.window().mouseMoved(CPoint(250, 38));
    EXPECT_EQ(countPixels(fixture.render(), left, hover, 4), 0);
    EXPECT_GT(countPixels(fixture.render(), right, hover, 4), 500);
    fixture.window().mouseLeave();
    EXPECT_EQ(countPixels(fixture.render(), stepper->getViewSize(), hover, 4), 0);
}

// Dragged to its left edge the strip's bar is green, to its right end red; the cursor shows the drag.
TEST(Randomiser, TheBarRunsFromGreenToRedAndEveryMoveIsTold) {
    EXPECT_EQ(CRandWidget::barColour(0.0), CColor(0, 255, 0, 189));
    EXPECT_EQ(CRandWidget::barColour(1.0), CColor(255, 0, 0, 189));
    struct Case {
        double x;
        float amount;
        bool green;
    };
    for (const Case c : {Case{101, 0.0f, true}, Case{300, 1.0f, false}}) {
        ControlFrame fixture;
        ScaledFontFactory fonts("Arial", kNormalFace);
        const CRect place(100, 6, 182, 30);
        auto* strip = fixture.add(new CRandWidget(place, &fixture.listener, &fonts));
        strip->setTag(23);
        fixture.window().mouseDown(CPoint(140, 18));
        EXPECT_EQ(fixture.window().getCursor(), CCursorType::kCursorSizeAll);
        fixture.window().mouseMoved(CPoint(c.x, 18), kLButton);
        fixture.window().mouseMoved(CPoint(c.x, 19), kLButton);
        EXPECT_FLOAT_EQ(strip->getAmount(), c.amount);
        // The bar's colour, blended with the strip: one channel high, the other low.
        CBitmap& image = fixture.render();
        const CColor bar = c.green ? CColor(35, 200, 35, 255) : CColor(200, 35, 35, 255);
        EXPECT_GT(countPixels(image, CRect(place.left - 3, place.top - 3, place.right + 3, place.bottom + 3),
                              bar, 35),
                  c.green ? 20 : 100);
        fixture.window().mouseUp(CPoint(c.x, 19));
        EXPECT_EQ(fixture.window().getCursor(), CCursorType::kCursorDefault);
        EXPECT_EQ(fixture.listener.values, (std::vector<float>{c.amount, c.amount}));
        EXPECT_EQ(fixture.editor.events, (Strings{"begin 23", "end 23"}));
        EXPECT_TRUE(fixture.listener.outsideGesture.empty());
    }
}

} // namespace
