#include "TimerQueue.h"

#include "CVSTGUITimer.h"

#include <algorithm>
#include <chrono>

// CVSTGUITimer keeps its schedule private; the queue reads it through this door only.
class TimerQueueAccess {
public:
    static std::uint64_t& due(CVSTGUITimer& timer) { return timer.dueMs; }
    static std::uint32_t interval(const CVSTGUITimer& timer) { return timer.fireTimeMs; }
    static CVSTGUITimer::Callback callback(const CVSTGUITimer& timer) { return timer.callback; }
};

namespace Toolkit {

TimerQueue& TimerQueue::forThisThread() {
    thread_local TimerQueue queue;
    return queue;
}

std::uint64_t TimerQueue::nowMs() const {
    if (clock) return clock();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

void TimerQueue::setClock(Clock newClock) {
    clock = std::move(newClock);
}

void TimerQueue::add(CVSTGUITimer* timer) {
    if (std::find(timers.begin(), timers.end(), timer) == timers.end()) timers.push_back(timer);
}

void TimerQueue::remove(CVSTGUITimer* timer) {
    const auto found = std::find(timers.begin(), timers.end(), timer);
    if (found == timers.end()) return;
    if (firing)
        *found = nullptr;
    else
        timers.erase(found);
}

void TimerQueue::fireDue() {
    if (firing) return; // an idle called from inside a timer callback
    firing = true;
    const std::uint64_t now = nowMs();
    const std::size_t count = timers.size(); // timers started meanwhile wait for the next idle
    for (std::size_t i = 0; i < count; ++i) {
        CVSTGUITimer* timer = timers[i];
        if (timer == nullptr || TimerQueueAccess::due(*timer) > now) continue;
        TimerQueueAccess::due(*timer) = now + TimerQueueAccess::interval(*timer);
        // A copy: the callback may delete the timer that holds it.
        const CVSTGUITimer::Callback callback = TimerQueueAccess::callback(*timer);
        if (callback) callback(timer);
    }
    std::erase(timers, nullptr);
    firing = false;
}

} // namespace Toolkit
