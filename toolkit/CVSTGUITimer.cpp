/*
 * Puts a timer on the current thread's queue with a due time, and takes it off again on stop or
 * destruction.
 */
#include "CVSTGUITimer.h"

#include "TimerQueue.h"

CVSTGUITimer::CVSTGUITimer(Callback timerCallback, std::uint32_t fireTime, bool doStart)
    : callback(std::move(timerCallback)), fireTimeMs(fireTime) {
    if (doStart) start();
}

CVSTGUITimer::~CVSTGUITimer() {
    stop();
}

bool CVSTGUITimer::start() {
    auto& queue = Toolkit::TimerQueue::forThisThread();
    dueMs = queue.nowMs() + fireTimeMs;
    // A running timer is already queued, so a restart just moves dueMs: at 250 ms with an interval
    // of 100 it becomes 350.
    if (!running) queue.add(this);
    running = true;
    return true;
}

bool CVSTGUITimer::stop() {
    if (!running) return false;
    Toolkit::TimerQueue::forThisThread().remove(this);
    running = false;
    return true;
}

void CVSTGUITimer::setFireTime(std::uint32_t ms) {
    fireTimeMs = ms;
    if (running) start();
}
