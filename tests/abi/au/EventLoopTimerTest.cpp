/*
 * Runs Carbon event loop timers by advancing a virtual clock in exact amounts and comparing how
 * many firings an advance reports. Most timers go through install(), which lists them in the
 * fixture so that TearDown can remove them and then require that none is left installed. A proc
 * reaches its test only through the data pointer, which refers to a local of the test body. Those
 * locals are gone when TearDown runs, so the clock must not be advanced there.
 */
#include <Carbon/Carbon.h>
#include <PlatformStandIn.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The main event loop's timers on the stand-in's virtual clock: when they fall due, what firing and
// removing from inside a proc does, and injected installation failures.

namespace {

struct Counter {
    int firings = 0;
    std::vector<double> times; // clock readings at each firing
};

void count(EventLoopTimerRef, void* data) {
    auto* counter = static_cast<Counter*>(data);
    ++counter->firings;
    counter->times.push_back(PlatformStandIn::eventLoopTime());
}

class EventLoopTimerTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (EventLoopTimerRef timer : timers)
            RemoveEventLoopTimer(timer);
        // The count is not limited to the listed timers, so one that a proc installed and nobody
        // handed over also fails the test here.
        EXPECT_EQ(PlatformStandIn::installedEventLoopTimerCount(), 0u);
    }

    EventLoopTimerRef install(EventTimerInterval delay, EventTimerInterval interval,
                              EventLoopTimerProcPtr proc, void* data) {
        // A failed installation is reported with EXPECT because ASSERT can't be used in a function
        // that returns a value.
        EventLoopTimerRef timer = nullptr;
        EXPECT_EQ(InstallEventLoopTimer(GetMainEventLoop(), delay, interval, NewEventLoopTimerUPP(proc), data,
                                        &timer),
                  noErr);
        timers.push_back(timer);
        return timer;
    }

    std::vector<EventLoopTimerRef> timers; // removed at the end; removing twice is harmless
};

TEST_F(EventLoopTimerTest, RepeatingTimerFiresAfterItsDelayThenEveryInterval) {
    Counter idle;
    const double start = PlatformStandIn::eventLoopTime();
    install(25 * kEventDurationMillisecond, 25 * kEventDurationMillisecond, count, &idle);

    // This stops 1 ms short of the first due time. The next step reaches 25 ms, and the 100 ms
    // after it cover 50, 75, 100 and 125 ms. The 35 steps of the loop then run from 125 to 1000
    // ms, giving 1 + 4 + 35 = 40.
    EXPECT_EQ(PlatformStandIn::advanceMainEventLoop(0.024), 0);
    EXPECT_EQ(PlatformStandIn::advanceMainEventLoop(0.001), 1);
    EXPECT_EQ(PlatformStandIn::advanceMainEventLoop(0.1), 4);
    // 40 steps of 25 ms in one second, however the second is cut up.
    for (int i = 0; i < 35; ++i)
        PlatformStandIn::advanceMainEventLoop(0.025);
    EXPECT_EQ(idle.firings, 40);
    ASSERT_EQ(idle.times.size(), 40u);
    EXPECT_NEAR(idle.times.front() - start, 0.025, 1e-12);
    EXPECT_NEAR(idle.times.back() - start, 1.0, 1e-12);

    ASSERT_EQ(RemoveEventLoopTimer(timers.front()), noErr);
    EXPECT_EQ(PlatformStandIn::advanceMainEventLoop(1.0), 0);
    EXPECT_EQ(RemoveEventLoopTimer(timers.front()), paramErr);
    timers.clear();
}

TEST_F(EventLoopTimerTest, TimersFireInTimeOrder) {
    std::string order;
    // Only a lambda without captures converts to a plain proc pointer, so the shared string comes
    // in through data.
    auto mark = [](EventLoopTimerRef, void* data) { *static_cast<std::string*>(data) += 'a'; };
    auto other = [](EventLoopTimerRef, void* data) { *static_cast<std::string*>(data) += 'b'; };
    install(0.010, 0.030, mark, &order);  // 10, 40, 70 ms
    install(0.020, 0.020, other, &order); // 20, 40, 60, 80 ms
    // Merged, the firings are a10, b20, a40, b40, b60, a70, b80; a timer due exactly at the end of
    // the advance still fires.
    EXPECT_EQ(PlatformStandIn::advanceMainEventLoop(0.080), 7);
    EXPECT_EQ(order, "ababbab"); // a tie goes to the timer installed first
}

TEST_F(EventLoopTimerTest, OneShotForeverAndRescheduledTimers) {
    Counter once;
    Counter never;
    // An interval of zero makes a one-shot timer.
    install(0.010, 0, count, &once);
    EventLoopTimerRef parked = install(kEventDurationForever, 0.010, count, &never);
    EXPECT_EQ(PlatformStandIn::advanceMainEventLoop(1.0), 1);
    EXPECT_EQ(once.firings, 1);
    EXPECT_EQ(never.firings, 0);

    // The new time counts from the current clock, and the 10 ms interval given at installation
    // still applies after it.
    ASSERT_EQ(SetEventLoopTimerNextFireTime(parked, 0.005), noErr);
    EXPECT_EQ(PlatformStandIn::advanceMainEventLoop(0.030), 3); // 5, 15, 25 ms
    EXPECT_EQ(never.firings, 3);
}

TEST_F(EventLoopTimerTest, ProcMayRemoveItselfOrInstallAnother) {
    struct Scene {
        EventLoopTimerRef self = nullptr;
        EventLoopTimerRef added = nullptr;
        Counter addedCounter;
        int firings = 0;
    } scene;
    auto removeSelfAndAdd = [](EventLoopTimerRef timer, void* data) {
        auto* s = static_cast<Scene*>(data);
        ++s->firings;
        EXPECT_EQ(timer, s->self);
        EXPECT_EQ(RemoveEventLoopTimer(timer), noErr);
        // The delay must count from the clock inside the proc, 10 ms, and not from the 50 ms where
        // the advance ends, or the new timer would not fire during this advance.
        EXPECT_EQ(InstallEventLoopTimer(GetMainEventLoop(), 0.010, 0.010, count, &s->addedCounter, &s->added),
                  noErr);
    };
    scene.self = install(0.010, 0.010, removeSelfAndAdd, &scene);
    timers.clear();                                             // it removes itself
    EXPECT_EQ(PlatformStandIn::advanceMainEventLoop(0.050), 5); // itself once, then the new one at 20..50 ms
    EXPECT_EQ(scene.firings, 1);
    EXPECT_EQ(scene.addedCounter.firings, 4);
    // The proc installed this one without install(), so it is listed by hand for TearDown to
    // remove.
    timers.push_back(scene.added);
}

TEST_F(EventLoopTimerTest, HostCanFireATimerDirectly) {
    Counter idle;
    EventLoopTimerRef timer = install(0.025, 0.025, count, &idle);
    EXPECT_EQ(PlatformStandIn::fireEventLoopTimer(timer), noErr);
    EXPECT_EQ(idle.firings, 1);
    EXPECT_EQ(PlatformStandIn::advanceMainEventLoop(0.025), 1); // the schedule was left alone
    RemoveEventLoopTimer(timer);
    EXPECT_EQ(PlatformStandIn::fireEventLoopTimer(timer), paramErr);
    timers.clear();
}

TEST_F(EventLoopTimerTest, InstallationCanFail) {
    Counter idle;
    // Starts non-null so that the null check below proves the failed call wrote to it.
    EventLoopTimerRef timer = reinterpret_cast<EventLoopTimerRef>(&idle);
    PlatformStandIn::failNextEventLoopTimerInstall(memFullErr);
    EXPECT_EQ(InstallEventLoopTimer(GetMainEventLoop(), 0.025, 0.025, count, &idle, &timer), memFullErr);
    EXPECT_EQ(timer, nullptr);
    EXPECT_EQ(PlatformStandIn::installedEventLoopTimerCount(), 0u);

    struct Case {
        const char* what;
        EventLoopRef loop;
        EventTimerInterval delay;
        EventTimerInterval interval;
        EventLoopTimerUPP proc;
    };
    const Case refused[] = {
        {"no loop", nullptr, 0.025, 0.025, count},
        {"no proc", GetMainEventLoop(), 0.025, 0.025, nullptr},
        {"negative delay", GetMainEventLoop(), -0.5, 0.025, count},
        {"negative interval", GetMainEventLoop(), 0.025, -0.025, count},
    };
    for (const Case& c : refused)
        EXPECT_EQ(InstallEventLoopTimer(c.loop, c.delay, c.interval, c.proc, &idle, &timer), paramErr)
            << c.what;
    // With nowhere to put the reference the caller could never remove the timer, so the call must
    // fail and install nothing.
    EXPECT_EQ(InstallEventLoopTimer(GetMainEventLoop(), 0.025, 0.025, count, &idle, nullptr), paramErr);
    EXPECT_EQ(PlatformStandIn::installedEventLoopTimerCount(), 0u);

    install(0.025, 0.025, count, &idle); // the failure was for one installation only
    EXPECT_EQ(PlatformStandIn::installedEventLoopTimerCount(), 1u);
}

} // namespace
