// Controls: value, reset gesture, listener and begin/end pairs through the frame's editor interface; the
// slider's behaviour as an event table; the text button, movie button and splash screen in a frame.

#include "ToolkitTestSupport.h"

#include "CBitmapPixelAccess.h"
#include "CMovieButton.h"
#include "CSlider.h"
#include "CSplashScreen.h"
#include "CTextButton.h"
#include "SliderBehaviour.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// Failure messages show responses in full (found by argument-dependent lookup, so it lives here).
std::ostream& operator<<(std::ostream& out, const ControlResponse& r) {
    // A missing value prints as a dash, so response(true, 0.5f, true, false) shows as {begin 1,
    // value 0.5, redraw 1, end 0}.
    out << "{begin " << r.beginEdit << ", value ";
    if (r.value)
        out << *r.value;
    else
        out << "-";
    return out << ", redraw " << r.redraw << ", end " << r.endEdit << "}";
}

namespace {

using toolkittest::HeadlessFrameFixture;
using toolkittest::RecordingListener;
using Strings = std::vector<std::string>;

ControlResponse response(bool begin, std::optional<float> value, bool redraw, bool end) {
    ControlResponse r;
    r.beginEdit = begin;
    r.value = value;
    r.redraw = redraw;
    r.endEdit = end;
    return r;
}

TEST(Control, TheResetGestureSetsTheDefaultInsideOneGestureAndOtherClicksDoNot) {
    struct Case {
        const char* name;
        CButtonState buttons;
        bool resets;
    };
    const Case cases[] = {
        {"Ctrl + left click", kLButton | kControl, true},
        {"left double click", kLButton | kDoubleClick, true},
        {"plain left click", kLButton, false},
        {"Ctrl + right click", kRButton | kControl, false},
        {"Shift + left click", kLButton | kShift, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessFrameFixture fixture;
        RecordingListener listener;
        auto* control = new CControl(CRect(0, 0, 10, 10), &listener, 7);
        fixture.frame().addView(control);
        // Setting the value doesn't reach the listener: the cases without a reset expect an empty
        // list although the value has just been set to 0.9.
        control->setValue(0.9f);
        control->setDefaultValue(0.3f);
        EXPECT_EQ(control->checkDefaultValue(c.buttons), c.resets);
        EXPECT_FLOAT_EQ(control->getValue(), c.resets ? 0.3f : 0.9f);
        EXPECT_EQ(listener.changes, (c.resets ? Strings{"7=0.3"} : Strings{}));
        EXPECT_EQ(fixture.editor.events, (c.resets ? Strings{"begin 7", "end 7"} : Strings{}));
    }
}

TEST(Control, NestedGesturesReachTheEditorOnceAndARemovedControlClosesItsGesture) {
    HeadlessFrameFixture fixture;
    auto* control = new CControl(CRect(0, 0, 10, 10), nullptr, 3);
    fixture.frame().addView(control);
    control->beginEdit();
    control->beginEdit();
    // Two begins and one end leave one level open, so the control is still editing and the editor
    // has heard only the outermost begin.
    control->endEdit();
    EXPECT_TRUE(control->isEditing());
    EXPECT_EQ(fixture.editor.events, (Strings{"begin 3"}));
    fixture.frame().removeView(control); // mid-gesture: the host must still hear the end
    EXPECT_EQ(fixture.editor.events, (Strings{"begin 3", "end 3"}));
}

TEST(Control, ValuesAreKeptFiniteAndNormalisedAcrossTheRange) {
    CControl control(CRect(0, 0, 10, 10));
    control.setMin(20.0f);
    control.setMax(2000.0f);
    // Half of the range 20 to 2000 is 20 + 0.5 * 1980 = 1010.
    control.setValueNormalized(0.5f);
    EXPECT_FLOAT_EQ(control.getValue(), 1010.0f);
    // NaN must leave the last good value in place. Ordered comparisons with it are false, so a
    // plain range check would let it through.
    control.setValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(control.getValue(), 1010.0f);
    control.setValue(5000.0f);
    control.bounceValue();
    EXPECT_FLOAT_EQ(control.getValue(), 2000.0f);
    EXPECT_FLOAT_EQ(control.getValueNormalized(), 1.0f);
    // With both ends at 20 the span is zero, and dividing by it would give infinity or NaN; the
    // expected answer is 0 instead.
    control.setMax(20.0f); // an empty range
    EXPECT_FLOAT_EQ(control.getValueNormalized(), 0.0f);
}

// The slider behaviour as a table of events and responses. Vertical slider 20 × 220 rising with its value
// (style 66: handle 20, travel 200), horizontal 220 × 20 increasing to the right (style 9).
TEST(SliderBehaviourTable, EventsGiveTheseResponses) {
    enum Kind { kPress, kDrag, kRelease, kWheel };
    struct Step {
        Kind kind;
        CPoint where;
        CButtonState buttons;
        ControlResponse expected;
        float wheel = 0.0f;
    };
    struct Case {
        const char* name;
        std::int32_t style;
        SliderBehaviour::Mode mode;
        float startValue;
        std::vector<Step> steps;
    };
    const CRect vertical(0, 0, 20, 220);
    const CRect horizontal(0, 0, 220, 20);
    constexpr std::int32_t kVerticalUp = SliderBehaviour::kVertical | SliderBehaviour::kInverseStyle;
    constexpr std::int32_t kHorizontalRight = SliderBehaviour::kHorizontal | SliderBehaviour::kRight;
    constexpr auto kFree = SliderBehaviour::kFreeClickMode;
    // A free click puts the handle's middle under the pointer: y 110 puts its top at 100, which is
    // 100 / 200 down the travel, and the rising slider turns that into 1 - 0.5 = 0.5. In the same
    // way y 10 gives 1 and y 500 is held at 0; going on to y 600 changes nothing, so neither a
    // value nor a redraw comes back.
    const Case cases[] = {
        {"free click centres the handle on the pointer",
         kVerticalUp,
         kFree,
         0.2f,
         {{kPress, {10, 110}, kLButton, response(true, 0.5f, true, false)},
          {kRelease, {10, 110}, 0, response(false, std::nullopt, true, true)}}},
        {"top and beyond the bottom are the ends",
         kVerticalUp,
         kFree,
         0.2f,
         {{kPress, {10, 10}, kLButton, response(true, 1.0f, true, false)},
          {kDrag, {10, 500}, kLButton, response(false, 0.0f, true, false)},
          {kDrag, {10, 600}, kLButton, response(false, std::nullopt, false, false)}}},
        {"drag follows the pointer; Shift divides by the zoom factor without a jump",
         kVerticalUp,
         kFree,
         0.0f,
         {{kPress, {10, 110}, kLButton, response(true, 0.5f, true, false)},
          {kDrag, {10, 60}, kLButton, response(false, 0.75f, true, false)},
          {kDrag, {10, 60}, kLButton | kShift, response(false, std::nullopt, false, false)},
          {kDrag, {10, -90}, kLButton | kShift, response(false, 0.75f + 0.75f / 10.2f, true, false)},
          {kDrag, {10, -90}, kLButton, response(false, std::nullopt, false, false)},
          {kRelease, {10, -90}, 0, response(false, std::nullopt, true, true)}}},
        {"horizontal sliders increase to the right",
         kHorizontalRight,
         kFree,
         0.9f,
         {{kPress, {60, 10}, kLButton, response(true, 0.25f, true, false)},
          {kDrag, {110, 10}, kLButton, response(false, 0.5f, true, false)}}},
        {"Ctrl + click resets to the default, without a drag",
         kVerticalUp,
         kFree,
         0.8f,
         {{kPress, {10, 110}, kLButton | kControl, response(true, 0.25f, true, true)},
          {kDrag, {10, 10}, kLButton, response(false, std::nullopt, false, false)}}},
        {"a double click resets to the default",
         kVerticalUp,
         kFree,
         0.8f,
         {{kPress, {10, 110}, kLButton | kDoubleClick, response(true, 0.25f, true, true)}}},
        {"other buttons do nothing",
         kVerticalUp,
         kFree,
         0.8f,
         {{kPress, {10, 110}, kRButton, response(false, std::nullopt, false, false)}}},
        {"relative touch: no jump at the press, the value follows the distance",
         kVerticalUp,
         SliderBehaviour::kRelativeTouchMode,
         0.2f,
         {{kPress, {10, 10}, kLButton, response(true, std::nullopt, false, false)},
          {kDrag, {10, -30}, kLButton, response(false, 0.4f, true, false)}}},
        {"touch mode: only a press on the handle starts a drag",
         kVerticalUp,
         SliderBehaviour::kTouchMode,
         0.0f,
         {{kPress, {10, 20}, kLButton, response(false, std::nullopt, false, false)},
          {kPress, {10, 215}, kLButton, response(true, std::nullopt, false, false)}}},
        {"wheel steps by the increment, a tenth with Shift, nothing at the end",
         kVerticalUp,
         kFree,
         0.5f,
         {{kWheel, {}, 0, response(true, 0.6f, true, true), 1.0f},
          {kWheel, {}, kShift, response(true, 0.61f, true, true), 1.0f},
          {kWheel, {}, 0, response(true, 0.41f, true, true), -2.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One behaviour serves all steps of a case, since a drag depends on what the press before
        // it left behind: after a reset click the following drag must do nothing.
        SliderBehaviour behaviour;
        // The mode decides what a press does. Relative touch leaves 0.2 alone at the press, then
        // 40 units upwards add 40 / 200 to give 0.4. In touch mode the value 0 puts the handle at
        // y 200 to 220, so a press at 20 misses it and one at 215 opens the gesture.
        behaviour.mode = c.mode;
        // The factor divides the movement while Shift is held: from y 60 to y -90 is 150 / 200 =
        // 0.75 of the travel, and 0.75 / 10.2 adds about 0.0735 to the value 0.75. Pressing or
        // letting go of Shift at an unchanged point gives no value, so the change of scale can't
        // make the handle jump.
        behaviour.zoomFactor = 10.2;
        const bool isHorizontal = SliderBehaviour::isHorizontal(c.style);
        const SliderBehaviour::Geometry geometry{isHorizontal ? horizontal : vertical, c.style, 0.0, 20.0,
                                                 200.0};
        // The loop holds the value as a control would and passes it to every step, because the
        // behaviour only reports changes and leaves storing them to its caller.
        float value = c.startValue;
        for (const Step& step : c.steps) {
            // The default is 0.25 and the wheel increment 0.1 over the range 0 to 1. The wheel
            // case runs 0.5 + 0.1 = 0.6, then 0.6 + 0.01 = 0.61 with Shift, then 0.61 - 2 * 0.1 =
            // 0.41.
            const SliderBehaviour::Values values{value, 0.0f, 1.0f, 0.25f, 0.1f};
            ControlResponse actual;
            switch (step.kind) {
            case kPress:
                actual = behaviour.press(step.where, step.buttons, geometry, values);
                break;
            case kDrag:
                actual = behaviour.drag(step.where, step.buttons, geometry, values);
                break;
            case kRelease:
                actual = behaviour.release();
                break;
            case kWheel:
                actual = behaviour.wheel(step.wheel, step.buttons, values);
                break;
            }
            EXPECT_EQ(actual.beginEdit, step.expected.beginEdit) << actual;
            EXPECT_EQ(actual.redraw, step.expected.redraw) << actual;
            EXPECT_EQ(actual.endEdit, step.expected.endEdit) << actual;
            // This one stops the test on failure, because the lines below read both values and
            // would otherwise dereference an empty optional.
            ASSERT_EQ(actual.value.has_value(), step.expected.value.has_value()) << actual;
            if (actual.value) {
                // The tolerance absorbs float rounding. Only a reported value is carried on, so a
                // silent step leaves the next one with the old value.
                EXPECT_NEAR(*actual.value, *step.expected.value, 1e-5) << actual;
                value = *actual.value;
            }
        }
    }
    // At the top end the wheel has nothing to do.
    SliderBehaviour behaviour;
    // Starting at the maximum of 1, a step up can't change anything, so not even a begin and end
    // pair may be reported.
    EXPECT_TRUE(behaviour.wheel(1.0f, 0, SliderBehaviour::Values{1.0f, 0.0f, 1.0f, 0.5f, 0.1f}).isEmpty());
}

TEST(Slider, ADragInTheFrameReportsEveryValueBetweenOneBeginAndOneEnd) {
    HeadlessFrameFixture fixture;
    RecordingListener listener;
    auto* slider =
        new CSlider(CRect(100, 20, 120, 240), &listener, 5, CSlider::kVertical | CSlider::kInverseStyle);
    slider->setMin(20.0f);
    slider->setMax(2000.0f);
    slider->setValue(20.0f);
    fixture.frame().addView(slider);
    EXPECT_EQ(slider->getHandleSize(), 20.0);
    EXPECT_EQ(slider->getHandleTravel(), 200.0);

    // The press at y 130 is 110 into the slider, so it gives 0.5, or 20 + 0.5 * 1980 = 1010. Two
    // moves follow, at y 80 and y 30, giving 0.75 and 1, hence 1505 and 2000. The gesture stays
    // open across all three reports.
    fixture.window().drag(CPoint(110, 130), CPoint(110, 30), kLButton, 2);
    EXPECT_EQ(listener.changes, (Strings{"5=1010", "5=1505", "5=2000"}));
    EXPECT_EQ(fixture.editor.events, (Strings{"begin 5", "end 5"}));
    // The handle follows the value to the top.
    EXPECT_EQ(slider->getHandleRect(), CRect(100, 20, 120, 40));

    // One step down takes off a tenth of the range, 1980 / 10 = 198, and forms a gesture of its
    // own.
    fixture.window().wheel(CPoint(110, 130), -1.0f);
    EXPECT_FLOAT_EQ(slider->getValue(), 2000.0f - 198.0f);
    EXPECT_EQ(fixture.editor.events, (Strings{"begin 5", "end 5", "begin 5", "end 5"}));
}

// The press reports 1 and a release over the button reports 0. Released outside, the button still
// falls back to 0 and still ends its gesture, but the listener hears nothing of it, so a listener
// can take the 0 as a completed click.
TEST(TextButton, KickButtonsReportThePressAndOnlyAReleaseOverThem) {
    struct Case {
        const char* name;
        std::vector<CPoint> moves;
        CPoint release;
        Strings reported;
    };
    const Case cases[] = {
        {"released inside", {}, {20, 10}, {"4=1", "4=0"}},
        {"dragged out and back in", {{200, 10}, {25, 12}}, {25, 12}, {"4=1", "4=0"}},
        {"released outside", {{200, 10}}, {200, 10}, {"4=1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessFrameFixture fixture;
        RecordingListener listener;
        auto* button = new CTextButton(CRect(0, 0, 80, 24), &listener, 4, "OK");
        fixture.frame().addView(button);
        fixture.window().mouseDown(CPoint(20, 10));
        for (const CPoint& move : c.moves)
            fixture.window().mouseMoved(move, kLButton);
        fixture.window().mouseUp(c.release);
        EXPECT_EQ(listener.changes, c.reported);
        EXPECT_FLOAT_EQ(button->getValue(), 0.0f);
        EXPECT_EQ(fixture.editor.events, (Strings{"begin 4", "end 4"}));
    }

    HeadlessFrameFixture fixture;
    RecordingListener listener;
    // An on/off button keeps its state between clicks, so two clicks report 1 and then 0; the
    // right click adds no third entry.
    auto* toggle = new CTextButton(CRect(0, 0, 80, 24), &listener, 2, "On", CTextButton::kOnOffStyle);
    fixture.frame().addView(toggle);
    fixture.window().click(CPoint(10, 10));
    fixture.window().click(CPoint(10, 10));
    fixture.window().click(CPoint(10, 10), kRButton);
    EXPECT_EQ(listener.changes, (Strings{"2=1", "2=0"}));
}

TEST(MovieButton, EachPressFlipsTheStateAndTheImageShowsIt) {
    HeadlessFrameFixture fixture;
    RecordingListener listener;
    // Two 40 × 20 states stacked: red above (off), green below (on), made at scale factor 2.
    auto image = owned(new CBitmap(80, 80));
    {
        CBitmapPixelAccess pixels(*image);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x)
                pixels.setColor(x, y, y < 40 ? CColor(220, 0, 0) : CColor(0, 220, 0));
    }
    image->setScaleFactor(2.0);
    // The scale factor must be set first: the height is then 80 / 2 = 40 and one state 20, the
    // button's own height. Unscaled, the same expression would give 40.
    auto* button = new CMovieButton(CRect(10, 10, 50, 30), &listener, 9, image->getHeight() / 2.0, image);
    fixture.frame().addView(button);

    // Renders the window anew at each call, so the colour shows the state at that moment; (30, 20)
    // is the middle of the button.
    auto colourAtButton = [&] {
        CBitmapPixelAccess pixels(fixture.window().render());
        return pixels.getColor(30, 20);
    };
    EXPECT_EQ(colourAtButton(), CColor(220, 0, 0));
    fixture.window().click(CPoint(30, 20));
    EXPECT_EQ(colourAtButton(), CColor(0, 220, 0));
    fixture.window().click(CPoint(30, 20));
    EXPECT_EQ(colourAtButton(), CColor(220, 0, 0));
    EXPECT_EQ(listener.changes, (Strings{"9=1", "9=0"}));
    EXPECT_EQ(fixture.editor.events, (Strings{"begin 9", "end 9", "begin 9", "end 9"}));
}

TEST(SplashScreen, APressShowsTheSplashViewAsTheModalViewAndUnSplashTakesItAway) {
    HeadlessFrameFixture fixture;
    RecordingListener listener;
    auto* dialog = new CView(CRect(0, 0, 400, 300));
    auto* splash = new CSplashScreen(CRect(10, 10, 60, 30), &listener, 12, dialog);
    fixture.frame().addView(splash);

    fixture.window().click(CPoint(20, 20));
    EXPECT_EQ(fixture.frame().getModalView(), dialog);
    EXPECT_FLOAT_EQ(splash->getValue(), 1.0f);
    EXPECT_EQ(listener.changes, (Strings{"12=1"}));

    splash->unSplash();
    EXPECT_EQ(fixture.frame().getModalView(), nullptr);
    EXPECT_FLOAT_EQ(splash->getValue(), 0.0f);
    EXPECT_EQ(listener.changes, (Strings{"12=1"})); // taken away silently
    fixture.window().render();

    // The splash view survives being taken away and can be shown again, at a new place.
    splash->setDisplayArea(CRect(50, 50, 150, 150));
    // The value is back at 0, so the same click opens the dialog again; it now takes the display
    // area in place of its own 400 by 300.
    fixture.window().click(CPoint(20, 20));
    EXPECT_EQ(fixture.frame().getModalView(), dialog);
    EXPECT_EQ(dialog->getViewSize(), CRect(50, 50, 150, 150));
}

} // namespace
