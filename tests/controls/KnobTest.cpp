// Knobs in a headless frame: clicks, drags, wheel and hover through injected input, and what the render
// shows (arc present or absent and where, value text) by sampling its pixels.

#include "ControlsTestSupport.h"

#include "CKnobFlatLumen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace controlstest;
using Strings = std::vector<std::string>;

TEST(Knob, ASixStepKnobWrapsBothWaysInsideOneGesturePerClick) {
    ControlFrame fixture;
    const ConfigKnob config = knobColours();
    auto* knob = fixture.add(new CKnobFlatLumen(CRect(100, 100, 144, 144), &fixture.listener, 7, config, 6));
    knob->setValue(1.0f);
    fixture.window().click(CPoint(122, 122), kLButton);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.0f) << "left click at the top position";
    fixture.window().click(CPoint(122, 122), kRButton);
    EXPECT_FLOAT_EQ(knob->getValue(), 1.0f) << "right click at the first position";
    fixture.window().click(CPoint(122, 122), kRButton);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.8f);
    EXPECT_EQ(fixture.listener.values, (std::vector<float>{0.0f, 1.0f, 0.8f}));
    EXPECT_EQ(fixture.editor.events, (Strings{"begin 7", "end 7", "begin 7", "end 7", "begin 7", "end 7"}));
    EXPECT_TRUE(fixture.listener.outsideGesture.empty());
}

// Where the arc is lit on a 52-wide knob, by quarters of the knob's square.
TEST(Knob, TheValueArcIsLitWhereItsKindSays) {
    enum Where { kNone = 0, kLowerLeft = 1, kUpperLeft = 2, kUpperRight = 4, kLowerRight = 8, kAll = 15 };
    struct Case {
        const char* name;
        int steps;
        bool inverse;
        float value;
        int lit; // the quarters holding arc pixels
        bool active = true;
    };
    const Case cases[] = {
        {"continuous at 0: none", 1, false, 0.0f, kNone},
        {"continuous at 1: the whole sweep", 1, false, 1.0f, kAll},
        {"continuous at 0.5: from the start to the top", 1, false, 0.5f, kLowerLeft | kUpperLeft},
        {"centre-referenced at 0.5: none", -1, false, 0.5f, kNone},
        {"centre-referenced at 0.75: from the top clockwise", -1, false, 0.75f, kUpperRight},
        {"centre-referenced at 0.25: from the value up to the top", -1, false, 0.25f, kUpperLeft},
        {"centre-referenced at 1: the right side", -1, false, 1.0f, kUpperRight | kLowerRight},
        {"HP at 0: the whole sweep", 1, true, 0.0f, kAll},
        {"HP at 0.5: from the top to the end", 1, true, 0.5f, kUpperRight | kLowerRight},
        {"HP at 1: none", 1, true, 1.0f, kNone},
        {"six steps at the first: around the start", 6, false, 0.0f, kLowerLeft},
        {"six steps at the last: around the end", 6, false, 1.0f, kLowerRight},
        {"inactive: drawn in the inactive colour", 1, false, 1.0f, kNone, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControlFrame fixture;
        const ConfigKnob config = knobColours();
        const CRect place(100, 100, 152, 152);
        auto* knob = fixture.add(new CKnobFlatLumen(place, nullptr, 1, config, c.steps));
        knob->DoCurve(true, c.inverse);
        knob->setValue(c.value);
        knob->setActive(c.active);
        CBitmap& image = fixture.render();
        const CPoint middle = place.getCenter();
        // Quarters, leaving out a band around the axes where the round line ends of the arc reach over.
        const CRect quarters[] = {CRect(place.left, middle.y + 3, middle.x - 3, place.bottom),
                                  CRect(place.left, place.top, middle.x - 3, middle.y - 3),
                                  CRect(middle.x + 3, place.top, place.right, middle.y - 3),
                                  CRect(middle.x + 3, middle.y + 3, place.right, place.bottom)};
        int lit = 0;
        for (int q = 0; q < 4; ++q)
            if (countPixels(image, quarters[q], colours::kArc, 30) > 3) lit |= 1 << q;
        EXPECT_EQ(lit, c.lit);
        if (!c.active) {
            EXPECT_GT(countPixels(image, place, colours::kInactive, 30), 20);
        }
    }
}

// The value text: always on stepped knobs; on continuous knobs only while the pointer is over a knob at
// least 32 pixels wide; never for a single blank or with the show-value flag off.
TEST(Knob, TheValueTextShowsOnlyWhereItShould) {
    struct Case {
        const char* name;
        double width;
        int steps;
        const char* text;
        bool showValue;
        bool hovered;
        bool shown;
    };
    const Case cases[] = {
        {"continuous, not hovered", 44, 1, "888", true, false, false},
        {"continuous, hovered", 44, 1, "888", true, true, true},
        {"continuous, hovered, 32 wide", 32, 1, "888", true, true, true},
        {"continuous, hovered, 31 wide", 31, 1, "888", true, true, false},
        {"stepped, not hovered", 44, 6, "3", true, false, true},
        {"a single blank", 44, 6, " ", true, true, false},
        {"show-value off", 44, 6, "3", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControlFrame fixture;
        const ConfigKnob config = knobColours();
        const CRect place(100, 100, 100 + c.width, 100 + c.width);
        auto* knob = fixture.add(new CKnobFlatLumen(place, nullptr, 1, config, c.steps));
        knob->setValue(0.5f);
        knob->setString32(c.text);
        knob->SeeValue(c.showValue);
        if (c.hovered) fixture.window().mouseMoved(place.getCenter());
        const int textPixels = countPixels(fixture.render(), place, colours::kValueText, 60);
        EXPECT_EQ(textPixels > 0, c.shown) << textPixels;
    }
}

TEST(Knob, HoverEndsWithTheDragAndWhenThePointerLeaves) {
    ControlFrame fixture;
    const ConfigKnob config = knobColours();
    const CRect place(100, 100, 144, 144);
    auto* knob = fixture.add(new CKnobFlatLumen(place, &fixture.listener, 5, config, 1));
    knob->setString32("888");
    const auto textShown = [&] { return countPixels(fixture.render(), place, colours::kValueText, 60) > 0; };
    fixture.window().mouseMoved(CPoint(120, 120));
    EXPECT_TRUE(textShown());
    fixture.window().mouseLeave();
    EXPECT_FALSE(textShown());
    fixture.window().mouseDown(CPoint(120, 120));
    EXPECT_TRUE(textShown()) << "pressing shows the value being set";
    fixture.window().mouseUp(CPoint(120, 120));
    EXPECT_FALSE(textShown());
    fixture.window().mouseMoved(CPoint(121, 120));
    EXPECT_TRUE(textShown());
}

TEST(Knob, LinearDragsWheelAndResetEachSitInsideOneGesture) {
    ControlFrame fixture;
    const ConfigKnob config = knobColours();
    auto* knob = fixture.add(new CKnobFlatLumen(CRect(100, 100, 144, 144), &fixture.listener, 9, config, 1));
    knob->setValue(0.5f);
    knob->setDefaultValue(0.25f);
    fixture.window().drag(CPoint(120, 120), CPoint(120, 80)); // 40 px up: a fifth of the range
    EXPECT_NEAR(knob->getValue(), 0.7f, 1e-5);
    fixture.window().drag(CPoint(120, 120), CPoint(120, 68), kLButton | kShift); // 52 px fine: a tenth
    EXPECT_NEAR(knob->getValue(), 0.8f, 1e-5);
    fixture.window().wheel(CPoint(120, 120), 1.0f);
    EXPECT_NEAR(knob->getValue(), 0.9f, 1e-5);
    fixture.window().wheel(CPoint(120, 120), -1.0f, kShift);
    EXPECT_NEAR(knob->getValue(), 0.89f, 1e-5);
    fixture.window().click(CPoint(120, 120), kLButton | kControl);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.25f);
    EXPECT_EQ(fixture.editor.pairs, 5);
    EXPECT_TRUE(fixture.editor.violations.empty());
    EXPECT_TRUE(fixture.editor.allClosed());
    EXPECT_TRUE(fixture.listener.outsideGesture.empty());
    EXPECT_GE(fixture.listener.values.size(), 5u);
}

TEST(Knob, ACircularDragAcrossTheGapDoesNotWrapToTheOtherEnd) {
    ControlFrame fixture;
    fixture.editor.knobMode = kCircularMode;
    const ConfigKnob config = knobColours();
    auto* knob = fixture.add(new CKnobFlatLumen(CRect(100, 100, 144, 144), &fixture.listener, 2, config, 1));
    // From the lower right (near the maximum) under the knob to the lower left (near the minimum).
    fixture.window().drag(CPoint(138, 138), CPoint(104, 140), kLButton, 12);
    EXPECT_FLOAT_EQ(knob->getValue(), 1.0f);
    for (float value : fixture.listener.values)
        EXPECT_GT(value, 0.9f);
    // And back from the minimum.
    fixture.window().drag(CPoint(100, 122), CPoint(104, 140), kLButton, 4);
    fixture.window().drag(CPoint(104, 140), CPoint(140, 140), kLButton, 12);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.0f);
    EXPECT_TRUE(fixture.listener.outsideGesture.empty());
    EXPECT_TRUE(fixture.editor.violations.empty());
}

} // namespace
