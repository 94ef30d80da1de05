#pragma once

#include "CBaseObject.h"

#include <cstdint>
#include <functional>

// A periodic call on the user-interface thread. Timers are driven by the frames' idle calls on the
// thread that created them: a timer fires at the first idle at least its interval after it started or
// last fired, at most once per idle (a late idle does not make up for missed periods). [ui-thread]
class CVSTGUITimer : public CBaseObject {
public:
    using Callback = std::function<void(CVSTGUITimer*)>;

    CVSTGUITimer(Callback callback, std::uint32_t fireTimeMs = 100, bool doStart = true);
    ~CVSTGUITimer() override;

    // Starting a running timer restarts its period.
    bool start();
    bool stop();
    bool isRunning() const { return running; }
    // Takes effect from the next start, or at once for a running timer (its period restarts).
    void setFireTime(std::uint32_t ms);
    std::uint32_t getFireTime() const { return fireTimeMs; }

private:
    friend class TimerQueueAccess;

    Callback callback;
    std::uint32_t fireTimeMs;
    std::uint64_t dueMs = 0;
    bool running = false;
};
