// Timers on the UI thread, driven by frame idles and a hand-driven clock.

#include "ToolkitTestSupport.h"

#include "CVSTGUITimer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using toolkittest::HeadlessFrameFixture;
using toolkittest::ManualClock;

TEST(Timer, FiresAtTheFirstIdleAfterEachIntervalWithoutCatchingUp) {
    // Time moves only through advance, so the steps do not depend on how fast the test runs.
    ManualClock clock;
    HeadlessFrameFixture fixture;
    int ticks = 0;
    // The timer runs from its construction; there is no call to start before the first steps.
    auto timer = owned(new CVSTGUITimer([&](CVSTGUITimer*) { ++ticks; }, 500));
    struct Step {
        std::uint64_t advanceMs;
        int ticksAfterIdle;
    };
    // The 1700 ms step spans three intervals but gives one tick. The next interval counts from
    // that idle, so 499 ms later nothing happens and 1 ms more brings the fourth tick.
    for (const Step& step : {Step{499, 0}, Step{1, 1}, Step{0, 1}, Step{499, 1}, Step{1, 2}, Step{1700, 3},
                             Step{499, 3}, Step{1, 4}}) {
        clock.advance(step.advanceMs);
        fixture.frame().idle();
        EXPECT_EQ(ticks, step.ticksAfterIdle);
    }
    timer->stop();
    clock.advance(5000);
    fixture.frame().idle();
    EXPECT_EQ(ticks, 4);
    EXPECT_FALSE(timer->isRunning());
    // Changes the interval while the timer is stopped; the restart then fires after 100 ms instead
    // of 500.
    timer->setFireTime(100);
    timer->start();
    clock.advance(100);
    fixture.frame().idle();
    EXPECT_EQ(ticks, 5);
}

TEST(Timer, CallbacksMayStopOrDeleteTimersAndNewTimersWaitForTheNextIdle) {
    ManualClock clock;
    HeadlessFrameFixture fixture;
    std::vector<std::string> log;
    CVSTGUITimer* second = nullptr;
    std::unique_ptr<CVSTGUITimer, void (*)(CVSTGUITimer*)> started(nullptr,
                                                                   [](CVSTGUITimer* t) { t->forget(); });
    auto* first = new CVSTGUITimer(
        [&](CVSTGUITimer* self) {
            log.push_back("first");
            // The lines after this still use captured variables, so the function object has to
            // last until the call returns.
            self->forget(); // deletes itself
            if (second != nullptr) {
                second->forget(); // and another that is due in the same idle
                second = nullptr;
            }
            started.reset(new CVSTGUITimer([&](CVSTGUITimer*) { log.push_back("started"); }, 10));
        },
        10);
    (void)first;
    // Created after the first timer and due at the same idle; the expected log relies on the first
    // one running earlier and deleting this one before its turn.
    second = new CVSTGUITimer([&](CVSTGUITimer*) { log.push_back("second"); }, 10);
    clock.advance(10);
    fixture.frame().idle();
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    clock.advance(10);
    fixture.frame().idle();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "started"}));
}

// A self-closing message: a modal view whose timer counts down and then clears the modal slot, which
// destroys the view and its timer from inside the timer's own callback.
class TimedMessage : public CView {
public:
    // The view keeps a reference to the flag, so the flag must outlive the view; that is how a
    // test can read it after the view is gone.
    TimedMessage(const CRect& size, int ticksToShow, bool& destroyedFlag)
        : CView(size), ticks(ticksToShow), destroyed(destroyedFlag),
          timer(owned(new CVSTGUITimer([this](CVSTGUITimer*) { tick(); }, 500))) {}
    ~TimedMessage() override { destroyed = true; }
    int ticks;

private:
    void tick() {
        if (--ticks > 0) return;
        timer->stop();
        // Has to stay the last statement: clearing the slot destroys this view, and no member may
        // be touched afterwards.
        if (CFrame* frame = getFrame()) frame->setModalView(nullptr);
    }
    bool& destroyed;
    SharedPointer<CVSTGUITimer> timer;
};

TEST(Timer, AViewMayCloseItselfFromItsOwnTimer) {
    ManualClock clock;
    HeadlessFrameFixture fixture;
    bool destroyed = false;
    fixture.frame().setModalView(new TimedMessage(CRect(0, 0, 100, 100), 5, destroyed));
    // Four ticks take the counter from 5 to 1, so the message is still up after 2000 ms.
    for (int i = 0; i < 4; ++i) {
        clock.advance(500);
        fixture.frame().idle();
    }
    EXPECT_NE(fixture.frame().getModalView(), nullptr);
    clock.advance(500); // 2.5 s after it appeared
    fixture.frame().idle();
    EXPECT_EQ(fixture.frame().getModalView(), nullptr);
    EXPECT_TRUE(destroyed);
}

} // namespace
