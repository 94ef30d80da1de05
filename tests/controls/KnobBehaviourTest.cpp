// The knob's behaviour as tables of events and responses, without drawing; its angle mapping as a table
// of points and values.

#include "ControlsTestSupport.h"

#include "KnobBehaviour.h"
#include "KnobGeometry.h"
#include "ToolkitTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

ControlResponse response(bool begin, std::optional<float> value, bool redraw, bool end) {
    ControlResponse r;
    r.beginEdit = begin;
    r.value = value;
    r.redraw = redraw;
    r.endEdit = end;
    return r;
}

const ControlResponse kNothing{};

// A 44-wide knob (radius 22); points are relative to its top-left. The value follows each response, as
// the control's apply does.
TEST(KnobBehaviourTable, EventsGiveTheseResponses) {
    enum Kind { kPress, kMove, kRelease, kExit, kWheel };
    struct Step {
        Kind kind;
        CPoint where;
        CButtonState buttons;
        ControlResponse expected;
        float wheel = 0.0f;
    };
    struct Case {
        const char* name;
        int steps;
        std::int32_t knobMode;
        float startValue;
        std::vector<Step> steps_;
    };
    const CPoint centre(22, 22);
    const Case cases[] = {
        {"six steps: left click steps up",
         6,
         kLinearMode,
         0.4f,
         {{kPress, centre, kLButton, response(true, 0.6f, true, true)}}},
        {"six steps: left click at the top wraps to the first position",
         6,
         kLinearMode,
         1.0f,
         {{kPress, centre, kLButton, response(true, 0.0f, true, true)}}},
        {"six steps: five float steps up reach the top, the sixth wraps",
         6,
         kLinearMode,
         0.0f,
         {{kPress, centre, kLButton, response(true, 0.2f, true, true)},
          {kPress, centre, kLButton, response(true, 0.4f, true, true)},
          {kPress, centre, kLButton, response(true, 0.6f, true, true)},
          {kPress, centre, kLButton, response(true, 0.8f, true, true)},
          {kPress, centre, kLButton, response(true, 1.0f, true, true)},
          {kPress, centre, kLButton, response(true, 0.0f, true, true)}}},
        {"six steps: right click steps down and wraps from the first position to the top",
         6,
         kLinearMode,
         0.2f,
         {{kPress, centre, kRButton, response(true, 0.0f, true, true)},
          {kPress, centre, kRButton, response(true, 1.0f, true, true)}}},
        {"six steps: other buttons and moves do nothing",
         6,
         kLinearMode,
         0.4f,
         {{kPress, centre, kMButton, kNothing}, {kMove, CPoint(22, 0), kLButton, kNothing}}},
        {"reset gesture: Ctrl + click and double click take the default, no drag follows",
         1,
         kLinearMode,
         0.9f,
         {{kPress, centre, kLButton | kControl, response(true, 0.3f, true, true)},
          {kMove, CPoint(22, 0), kLButton, kNothing},
          {kPress, centre, kLButton | kDoubleClick, response(true, std::nullopt, true, true)}}},
        {"linear: up and right raise by the pixel distance / 200, a still pointer does nothing",
         1,
         kLinearMode,
         0.5f,
         {{kPress, centre, kLButton, response(true, std::nullopt, true, false)},
          {kMove, CPoint(22, 2), kLButton, response(false, 0.6f, true, false)},
          {kMove, CPoint(22, 2), kLButton, kNothing},
          {kMove, CPoint(42, 2), kLButton, response(false, 0.7f, true, false)},
          {kMove, CPoint(2, 22), kLButton, response(false, 0.4f, true, false)},
          {kRelease, centre, 0, response(false, std::nullopt, true, true)}}},
        {"linear: the value stops at the ends",
         1,
         kLinearMode,
         0.9f,
         {{kPress, centre, kLButton, response(true, std::nullopt, true, false)},
          {kMove, CPoint(22, -300), kLButton, response(false, 1.0f, true, false)},
          {kMove, CPoint(22, -400), kLButton, kNothing},
          {kMove, CPoint(22, 400), kLButton, response(false, 0.0f, true, false)}}},
        {"linear with Shift: 2.6 times finer; Shift pressed mid-drag re-anchors without a jump",
         1,
         kLinearMode,
         0.5f,
         {{kPress, centre, kLButton | kShift, response(true, std::nullopt, true, false)},
          {kMove, CPoint(22, -30), kLButton | kShift, response(false, 0.6f, true, false)},
          // Shift let go 104 px from the press: up to here the fine rate holds, from here the coarse one.
          {kMove, CPoint(22, -82), kLButton, response(false, 0.7f, true, false)},
          {kMove, CPoint(22, -92), kLButton | kShift, response(false, 0.75f, true, false)},
          {kMove, CPoint(22, -144), kLButton | kShift, response(false, 0.85f, true, false)}}},
        {"circular: the press takes the value under the pointer",
         1,
         kCircularMode,
         0.2f,
         {{kPress, CPoint(22, 0), kLButton, response(true, 0.5f, true, false)},
          {kMove, CPoint(44, 22), kLButton, response(false, 0.8333333f, true, false)}}},
        {"circular: across the gap at the bottom the value keeps the end it came from",
         1,
         kCircularMode,
         0.5f,
         {{kPress, CPoint(44, 22), kLButton, response(true, 0.8333333f, true, false)},
          {kMove, CPoint(30, 44), kLButton, response(false, 1.0f, true, false)},
          {kMove, CPoint(14, 44), kLButton, kNothing},
          {kMove, CPoint(0, 22), kLButton, kNothing},
          {kMove, CPoint(44, 20), kLButton, response(false, 0.8141f, true, false)}}},
        {"circular: the same from the minimum end",
         1,
         kCircularMode,
         0.5f,
         {{kPress, CPoint(0, 22), kLButton, response(true, 0.1666667f, true, false)},
          {kMove, CPoint(14, 44), kLButton, response(false, 0.0f, true, false)},
          {kMove, CPoint(30, 44), kLButton, kNothing},
          {kMove, CPoint(44, 22), kLButton, kNothing}}},
        {"Alt turns linear into circular and circular into linear",
         1,
         kLinearMode,
         0.2f,
         {{kPress, CPoint(22, 0), kLButton | kAlt, response(true, 0.5f, true, false)},
          {kRelease, centre, 0, response(false, std::nullopt, true, true)},
          {kPress, CPoint(22, 0), kLButton, response(true, std::nullopt, true, false)}}},
        {"hover: a move without buttons turns it on once, leaving turns it off once",
         1,
         kLinearMode,
         0.2f,
         {{kMove, centre, 0, response(false, std::nullopt, true, false)},
          {kMove, CPoint(23, 22), 0, kNothing},
          {kExit, centre, 0, response(false, std::nullopt, true, false)},
          {kExit, centre, 0, kNothing}}},
        {"right press on a continuous knob does nothing",
         1,
         kLinearMode,
         0.2f,
         {{kPress, centre, kRButton, kNothing}, {kMove, CPoint(22, 0), kRButton, kNothing}}},
        {"wheel: up raises, down lowers, Shift a tenth; nothing at the end or for no distance",
         1,
         kLinearMode,
         0.5f,
         {{kWheel, centre, 0, response(true, 0.6f, true, true), 1.0f},
          {kWheel, centre, 0, response(true, 0.5f, true, true), -1.0f},
          {kWheel, centre, kShift, response(true, 0.51f, true, true), 1.0f},
          {kWheel, centre, 0, response(true, 1.0f, true, true), 5.0f},
          {kWheel, centre, 0, kNothing, 1.0f},
          {kWheel, centre, 0, kNothing, std::numeric_limits<float>::quiet_NaN()},
          {kWheel, centre, 0, kNothing, 0.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KnobBehaviour behaviour;
        const KnobBehaviour::Shape shape{c.steps, KnobGeometry::forSteps(c.steps), 22.0};
        KnobBehaviour::Values values{c.startValue, 0.0f, 1.0f, 0.3f, 0.1f};
        int index = 0;
        for (const Step& step : c.steps_) {
            SCOPED_TRACE(index++);
            ControlResponse got;
            switch (step.kind) {
            case kPress:
                got = behaviour.press(step.where, step.buttons, c.knobMode, shape, values);
                break;
            case kMove:
                got = behaviour.move(step.where, step.buttons, shape, values);
                break;
            case kRelease:
                got = behaviour.release();
                break;
            case kExit:
                got = behaviour.exit();
                break;
            case kWheel:
                got = behaviour.wheel(step.wheel, step.buttons, values);
                break;
            }
            EXPECT_EQ(got.beginEdit, step.expected.beginEdit) << got;
            EXPECT_EQ(got.redraw, step.expected.redraw) << got;
            EXPECT_EQ(got.endEdit, step.expected.endEdit) << got;
            ASSERT_EQ(got.value.has_value(), step.expected.value.has_value()) << got;
            if (got.value) {
                EXPECT_NEAR(*got.value, *step.expected.value, 1e-4) << got;
                values.value = *got.value;
            }
        }
    }
}

// Points on a 44-wide knob (radius 22) and the values they stand for: the 270° sweep runs clockwise from
// the lower left (225°) to the lower right (−45°); the gap at the bottom gives the nearer end.
TEST(KnobGeometry, PointsMapToValuesAlongTheSweepAndTheGapToItsEnds) {
    struct Case {
        CPoint local;
        double value;
    };
    const double r = 22.0;
    const double d = r / std::sqrt(2.0);
    const Case cases[] = {
        {{r - d, r + d}, 0.0},       // 225°: the start
        {{0.0, r}, 45.0 / 270.0},    // 180°
        {{r, 0.0}, 0.5},             // top
        {{2 * r, r}, 225.0 / 270.0}, // 0°
        {{r + d, r + d}, 1.0},       // −45°: the end
        {{r - 5.0, 2 * r}, 0.0},     // gap, left of the bottom: the start
        {{r + 5.0, 2 * r}, 1.0},     // gap, right of the bottom: the end
    };
    const KnobGeometry geometry;
    for (const Case& c : cases)
        EXPECT_NEAR(geometry.valueFromPoint(c.local, r), c.value, 1e-6) << c.local.x << ", " << c.local.y;
    // And back: the angle of every value lies on the sweep.
    EXPECT_NEAR(geometry.angleOf(0.0), 5.0 * M_PI / 4.0, 1e-6);
    EXPECT_NEAR(geometry.angleOf(1.0), -M_PI / 4.0, 1e-6);
    EXPECT_NEAR(geometry.gapHalfAngle(), M_PI / 4.0, 1e-6);

    // Two positions turn through the middle third only: 135° to 45°.
    const KnobGeometry two = KnobGeometry::forSteps(2);
    EXPECT_NEAR(two.angleOf(0.0), 3.0 * M_PI / 4.0, 1e-6);
    EXPECT_NEAR(two.angleOf(1.0), M_PI / 4.0, 1e-6);
}

} // namespace
