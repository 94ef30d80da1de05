// Stand-in main event loop timers on a virtual clock. The lock is never held while a timer proc runs,
// so a proc may install, re-schedule or remove timers, its own included.

#include "PlatformStandIn.h"

#include <Carbon/Carbon.h>

#include <algorithm>
#include <limits>
#include <mutex>

// Only the address of the one instance matters; InstallEventLoopTimer compares against it.
struct OpaqueEventLoopRef {
    int unused;
};

struct __EventLoopTimer {
    EventLoopTimerUPP proc;
    void* userData;
    EventTime firstFire; // on the virtual clock; infinity while dormant
    // Zero makes the timer fire once and then go dormant, while it stays installed until removed.
    EventTimerInterval interval;
    long long firings; // since firstFire was set
};

namespace {

constexpr EventTime kNever = std::numeric_limits<EventTime>::infinity();
// Firing times are sums of decimal fractions; this much rounding still counts as due.
constexpr EventTime kClockTolerance = 1e-9;

OpaqueEventLoopRef mainLoop{};

// The mutex guards these fields and also the contents of the timers in the list.
struct Timers {
    std::mutex mutex;
    EventTime now = 0.0;
    std::vector<__EventLoopTimer*> installed; // installation order breaks ties
    OSStatus nextInstallFailure = noErr;
};

Timers& timers() {
    static auto* state = new Timers; // never destroyed: components may remove timers from static destructors
    return *state;
}

// Computed from the first firing rather than accumulated, so 40 steps of 0.025 s land on 1.0 s.
EventTime nextFire(const __EventLoopTimer& timer) {
    // With a first firing at 1.0, an interval of 0.5 and two firings done, the next is due at 2.0.
    // A dormant timer stays at infinity.
    return timer.firstFire + static_cast<EventTime>(timer.firings) * timer.interval;
}

bool isInstalled(const Timers& state, EventLoopTimerRef timer) {
    // Compares addresses without reading through timer, so a handle that is no longer in the list
    // is simply not found.
    return std::find(state.installed.begin(), state.installed.end(), timer) != state.installed.end();
}

} // namespace

extern "C" {

EventLoopTimerUPP NewEventLoopTimerUPP(EventLoopTimerProcPtr userRoutine) {
    return userRoutine;
}

void DisposeEventLoopTimerUPP(EventLoopTimerUPP) {}

EventLoopRef GetMainEventLoop(void) {
    return &mainLoop;
}

EventLoopRef GetCurrentEventLoop(void) {
    return &mainLoop;
}

OSStatus InstallEventLoopTimer(EventLoopRef inEventLoop, EventTimerInterval inFireDelay,
                               EventTimerInterval inInterval, EventLoopTimerUPP inTimerProc,
                               void* inTimerData, EventLoopTimerRef* outTimer) {
    // Cleared first, so every failure below leaves the caller with a null handle.
    if (outTimer != nullptr) *outTimer = nullptr;
    // Negative times are refused, except kEventDurationForever as the delay, which installs the
    // timer dormant.
    if (inEventLoop != &mainLoop || inTimerProc == nullptr || outTimer == nullptr || inInterval < 0 ||
        (inFireDelay < 0 && inFireDelay != kEventDurationForever))
        return paramErr;
    Timers& state = timers();
    std::lock_guard<std::mutex> lock(state.mutex);
    // A requested failure is used up by one install. Calls refused above for bad arguments do not
    // consume it.
    if (state.nextInstallFailure != noErr) {
        const OSStatus failure = state.nextInstallFailure;
        state.nextInstallFailure = noErr;
        return failure;
    }
    const EventTime first = inFireDelay == kEventDurationForever ? kNever : state.now + inFireDelay;
    auto* timer = new __EventLoopTimer{inTimerProc, inTimerData, first, inInterval, 0};
    state.installed.push_back(timer);
    *outTimer = timer;
    return noErr;
}

OSStatus RemoveEventLoopTimer(EventLoopTimerRef inTimer) {
    Timers& state = timers();
    std::lock_guard<std::mutex> lock(state.mutex);
    const auto at = std::find(state.installed.begin(), state.installed.end(), inTimer);
    // Only a listed timer is deleted, so an unknown or null handle gives paramErr.
    if (at == state.installed.end()) return paramErr;
    state.installed.erase(at);
    delete inTimer;
    return noErr;
}

OSStatus SetEventLoopTimerNextFireTime(EventLoopTimerRef inTimer, EventTimerInterval inNextFire) {
    Timers& state = timers();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!isInstalled(state, inTimer) || (inNextFire < 0 && inNextFire != kEventDurationForever))
        return paramErr;
    // The time counts from the virtual now. Resetting firings starts a new series, so nextFire
    // returns exactly this time. A one-shot timer that has already fired can be woken again this
    // way.
    inTimer->firstFire = inNextFire == kEventDurationForever ? kNever : state.now + inNextFire;
    inTimer->firings = 0;
    return noErr;
}

} // extern "C"

namespace PlatformStandIn {

EventTime eventLoopTime() {
    Timers& state = timers();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.now;
}

int advanceMainEventLoop(EventTimerInterval seconds) {
    Timers& state = timers();
    EventTime target = 0.0;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        // A negative step counts as zero, which still fires whatever is due at the current time.
        target = state.now + std::max(seconds, 0.0);
    }
    int fired = 0;
    // The list is searched afresh for each firing, since a proc may have changed it. Going from 0
    // to 1.2 with a timer first due at 0.5 and repeating every 0.5 fires at 0.5 and 1.0, leaves
    // the clock at 1.2 and returns 2.
    for (;;) {
        EventLoopTimerRef due = nullptr;
        EventLoopTimerUPP proc = nullptr;
        void* userData = nullptr;
        {
            std::lock_guard<std::mutex> lock(state.mutex);
            EventTime earliest = kNever;
            for (__EventLoopTimer* timer : state.installed) {
                const EventTime when = nextFire(*timer);
                // The strict comparison lets the timer installed first win a tie, and it also
                // keeps dormant timers from being chosen.
                if (when <= target + kClockTolerance && when < earliest) earliest = when, due = timer;
            }
            if (due == nullptr) {
                state.now = target;
                return fired;
            }
            // The clock moves to the firing time before the proc runs, so a proc that reads it or
            // schedules from it sees that moment and not the target.
            state.now = std::max(state.now, nextFire(*due));
            // The schedule is updated before the call, so a new fire time set by the proc is not
            // overwritten afterwards.
            ++due->firings;
            if (due->interval <= 0) due->firstFire = kNever; // one-shot
            proc = due->proc;
            userData = due->userData;
        }
        // The proc may remove and so delete its own timer. Proc and user data were copied under
        // the lock, and due must not be read after this call.
        proc(due, userData);
        ++fired;
    }
}

// Fires a timer at once, whatever its due time. Clock, firing count and schedule stay as they are,
// so the regular firing still comes.
OSStatus fireEventLoopTimer(EventLoopTimerRef timer) {
    Timers& state = timers();
    EventLoopTimerUPP proc = nullptr;
    void* userData = nullptr;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!isInstalled(state, timer)) return paramErr;
        proc = timer->proc;
        userData = timer->userData;
    }
    proc(timer, userData);
    return noErr;
}

std::size_t installedEventLoopTimerCount() {
    Timers& state = timers();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.installed.size();
}

// Affects one later install only; passing noErr withdraws a failure that is still pending.
void failNextEventLoopTimerInstall(OSStatus status) {
    Timers& state = timers();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.nextInstallFailure = status;
}

} // namespace PlatformStandIn
