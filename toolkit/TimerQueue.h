#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class CVSTGUITimer;

namespace Toolkit {

// The running timers of one thread, fired from the frames' idle calls. [ui-thread]
class TimerQueue {
public:
    using Clock = std::function<std::uint64_t()>; // milliseconds, never decreasing

    static TimerQueue& forThisThread();

    // Fires every running timer that is due; timers may start, stop or delete timers meanwhile.
    void fireDue();
    std::uint64_t nowMs() const;
    // Replaces the steady clock (tests drive time by hand); an empty clock restores it.
    void setClock(Clock clock);

    void add(CVSTGUITimer* timer);
    void remove(CVSTGUITimer* timer);

private:
    std::vector<CVSTGUITimer*> timers; // a slot becomes null when its timer leaves while firing
    Clock clock;
    bool firing = false;
};

} // namespace Toolkit
