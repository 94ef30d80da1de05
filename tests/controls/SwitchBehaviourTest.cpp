// Switches, two-half buttons and the randomise strip as tables of events and responses, without drawing.

#include "ControlsTestSupport.h"

#include "KickBehaviour.h"
#include "RandBehaviour.h"
#include "SwitchBehaviour.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

ControlResponse change(float value) {
    return {.beginEdit = true, .value = value, .redraw = true, .endEdit = true};
}

TEST(SwitchBehaviourTable, PressesGiveTheseResponses) {
    enum Kind { kToggle, kSelect, kCycle };
    struct Case {
        const char* name;
        Kind kind;
        float value;
        CButtonState buttons;
        ControlResponse expected;
        int count = 1;
        CPoint where{};
        bool horizontal = true;
    };
    const CPoint size(100, 20);
    const Case cases[] = {
        {"on/off: off to on", kToggle, 0.0f, kLButton, change(1.0f)},
        {"on/off: on to off", kToggle, 1.0f, kLButton, change(0.0f)},
        {"on/off: a host's 0.7 counts as on", kToggle, 0.7f, kLButton, change(0.0f)},
        {"on/off: right click does nothing", kToggle, 0.0f, kRButton, {}},
        {"one position toggles like on/off", kSelect, 0.0f, kLButton, change(1.0f), 1, {50, 10}},
        {"third of four cells: 2/3", kSelect, 0.0f, kLButton, change(2.0f / 3.0f), 4, {60, 10}},
        {"last cell: 1", kSelect, 0.0f, kLButton, change(1.0f), 4, {99.9, 10}},
        {"first cell: 0", kSelect, 1.0f, kLButton, change(0.0f), 4, {0, 10}},
        {"the cell already selected: nothing", kSelect, 2.0f / 3.0f, kLButton, {}, 4, {60, 10}},
        {"vertical: cells split the height", kSelect, 0.0f, kLButton, change(0.5f), 3, {5, 10}, false},
        {"right click on a cell: nothing", kSelect, 0.0f, kRButton, {}, 4, {60, 10}},
        {"three states: 0 to 0.5", kCycle, 0.0f, kLButton, change(0.5f)},
        {"three states: 0.5 to 1", kCycle, 0.5f, kLButton, change(1.0f)},
        {"three states: 1 wraps to 0", kCycle, 1.0f, kLButton, change(0.0f)},
        {"three states: a host's 0.75 wraps to 0", kCycle, 0.75f, kLButton, change(0.0f)},
        {"three states: right click does nothing", kCycle, 0.0f, kRButton, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControlResponse got;
        if (c.kind == kToggle) got = SwitchBehaviour::toggle(c.buttons, c.value);
        if (c.kind == kSelect)
            got = SwitchBehaviour::select(c.where, size, c.horizontal, c.count, c.buttons, c.value);
        if (c.kind == kCycle) got = SwitchBehaviour::cycleThreeStates(c.buttons, c.value);
        EXPECT_EQ(got, c.expected) << got;
    }
}

// A 100 × 20 button; the left half steps down, the right half up.
TEST(KickBehaviourTable, StepsStayInsideTheRangeAndTheZoomButtonStepsOnRelease) {
    const CPoint size(100, 20);
    const CPoint left(20, 10);
    const CPoint right(80, 10);
    KickBehaviour::Values values{0.0f, 0.0f, 5.0f, 1.0f};

    KickBehaviour previousNext;
    EXPECT_EQ(previousNext.pressStep(left, size, kLButton, values), ControlResponse{.redraw = true})
        << "previous at 0 stays at 0";
    EXPECT_EQ(previousNext.pressStep(right, size, kLButton, values), change(1.0f));
    values.value = 5.0f;
    EXPECT_EQ(previousNext.pressStep(right, size, kLButton, values), ControlResponse{.redraw = true});
    EXPECT_EQ(previousNext.pressStep(left, size, kLButton, values), change(4.0f));
    EXPECT_TRUE(previousNext.pressStep(left, size, kRButton, values).isEmpty());
    EXPECT_EQ(previousNext.hover(left, size), ControlResponse{.redraw = true});
    EXPECT_EQ(previousNext.getHoveredHalf(), KickBehaviour::kLeftHalf);
    EXPECT_TRUE(previousNext.hover(CPoint(10, 5), size).isEmpty()) << "same half: no repaint";
    EXPECT_EQ(previousNext.hover(right, size), ControlResponse{.redraw = true});
    EXPECT_EQ(previousNext.leave(), ControlResponse{.redraw = true});
    EXPECT_EQ(previousNext.getHoveredHalf(), KickBehaviour::kNoHalf);
    EXPECT_TRUE(previousNext.leave().isEmpty());

    KickBehaviour zoom;
    values.value = 5.0f;
    EXPECT_EQ(zoom.pressHold(right, size, kLButton), (ControlResponse{.beginEdit = true, .redraw = true}));
    EXPECT_EQ(zoom.getPressedHalf(), KickBehaviour::kRightHalf);
    EXPECT_TRUE(zoom.moveHold(CPoint(90, 15), size).isEmpty());
    EXPECT_EQ(zoom.releaseHold(values), (ControlResponse{.redraw = true, .endEdit = true}))
        << "plus at 5 stays 5";
    EXPECT_EQ(zoom.pressHold(left, size, kLButton), (ControlResponse{.beginEdit = true, .redraw = true}));
    EXPECT_EQ(zoom.releaseHold(values), (ControlResponse{.value = 4.0f, .redraw = true, .endEdit = true}));
    EXPECT_EQ(zoom.pressHold(left, size, kLButton), (ControlResponse{.beginEdit = true, .redraw = true}));
    EXPECT_EQ(zoom.moveHold(right, size), (ControlResponse{.redraw = true, .endEdit = true}))
        << "leaving the pressed half lets go without a step";
    EXPECT_TRUE(zoom.releaseHold(values).isEmpty());
    EXPECT_EQ(zoom.getPressedHalf(), KickBehaviour::kNoHalf);
}

TEST(RandBehaviourTable, APressThenMovesReportTheAmountAtEveryMove) {
    const double width = 83.0; // usable 80 between the margins
    EXPECT_DOUBLE_EQ(RandBehaviour::amountAt(1.5, width), 0.0);
    EXPECT_DOUBLE_EQ(RandBehaviour::amountAt(41.5, width), 0.5);
    EXPECT_DOUBLE_EQ(RandBehaviour::amountAt(81.5, width), 1.0);
    EXPECT_DOUBLE_EQ(RandBehaviour::amountAt(-20.0, width), 0.0);
    EXPECT_DOUBLE_EQ(RandBehaviour::amountAt(500.0, width), 1.0);

    RandBehaviour strip;
    EXPECT_TRUE(strip.move(CPoint(40, 5), width).isEmpty()) << "no drag without a press";
    EXPECT_TRUE(strip.press(CPoint(2, 5), kLButton | kDoubleClick).isEmpty());
    EXPECT_TRUE(strip.press(CPoint(2, 5), kRButton).isEmpty());
    EXPECT_EQ(strip.press(CPoint(2, 5), kLButton), (ControlResponse{.beginEdit = true, .redraw = true}));
    EXPECT_EQ(strip.move(CPoint(41.5, 5), width), (ControlResponse{.value = 0.5f, .redraw = true}));
    EXPECT_EQ(strip.move(CPoint(41.5, 9), width), (ControlResponse{.value = 0.5f, .redraw = true}))
        << "every move is told: each one randomises again";
    EXPECT_EQ(strip.release(), (ControlResponse{.redraw = true, .endEdit = true}));
    EXPECT_TRUE(strip.release().isEmpty());
}

} // namespace
