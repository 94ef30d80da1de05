#pragma once

#include <atomic>
#include <cstdint>

// Single-slot mailbox for the two echo-line levels, audio thread → editor, without a lock.
// The writer publishes the maxima of 1024 samples and then pauses until the reader has taken them.
// levelsReady orders the hand-over: the writer stores both levels before the release-store that sets it,
// the reader loads them after the acquire-load that sees it. The published levels are atomics (relaxed,
// plain stores and loads) because clear writes them from the host's main thread whatever the flag says,
// while the editor may be reading them on its own thread; the running maxima stay the audio thread's.
class MeteringData {
public:
    MeteringData() = default;
    MeteringData(const MeteringData&) = delete;
    MeteringData& operator=(const MeteringData&) = delete;

    // [audio-thread] once per sample; levels are taken as signed, so negative input never raises a maximum.
    void update(float left, float right) {
        if (levelsReady.load(std::memory_order_acquire)) return;
        const std::int32_t n = windowCount;
        windowCount = n + 1;
        if (n >= 1024) {
            levelLeft.store(peakLeft, std::memory_order_relaxed);
            levelRight.store(peakRight, std::memory_order_relaxed);
            peakLeft = 0.0f;
            peakRight = 0.0f;
            windowCount = 0;
            levelsReady.store(true, std::memory_order_release);
            return;
        }
        if (left >= peakLeft) peakLeft = left;
        if (right >= peakRight) peakRight = right;
    }

    // [ui-thread] true when a new pair was delivered; the arguments are untouched otherwise.
    bool pollLevels(float& left, float& right) const {
        if (!levelsReady.load(std::memory_order_acquire)) return false;
        left = levelLeft.load(std::memory_order_relaxed);
        right = levelRight.load(std::memory_order_relaxed);
        levelsReady.store(false, std::memory_order_release);
        return true;
    }

    // [main-thread] while processing is off: the published levels read 0 from now on.
    void clear() {
        levelLeft.store(0.0f, std::memory_order_relaxed);
        levelRight.store(0.0f, std::memory_order_relaxed);
    }

private:
    std::atomic<float> levelLeft{0.0f};
    std::atomic<float> levelRight{0.0f};
    float peakLeft = 0.0f;
    float peakRight = 0.0f;
    mutable std::atomic<bool> levelsReady{false};
    std::int32_t windowCount = 0;
};
