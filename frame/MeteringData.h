#pragma once

#include <algorithm>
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

    // [audio-thread] update(pairs[2i] * scale, pairs[2i + 1] * scale) for i = 0 .. count - 1, in order,
    // with the same pairs published at the same samples (a level equal to the running maximum may keep
    // the other zero's sign). Only this writer sets the flag, so nothing pauses a window before it
    // publishes: its samples are taken four values at a time, its state in registers.
    void update(const float* pairs, int count, float scale) {
        int i = 0;
        while (i < count) {
            if (levelsReady.load(std::memory_order_acquire) || windowCount >= kWindow) {
                update(0.0f, 0.0f); // paused, or the sample that publishes a full window: unused either way
                ++i;
                continue;
            }
            const int taken = std::min(count - i, kWindow - windowCount);
            Float4 peaks = {peakLeft, peakRight, peakLeft, peakRight};
            const float* at = pairs + 2 * i;
            int k = 0;
            for (; k + 1 < taken; k += 2) {
                Float4 values;
                __builtin_memcpy(&values, at + 2 * k, sizeof values);
                values *= scale;
                peaks = values > peaks ? values : peaks;
            }
            float left = peaks[0] > peaks[2] ? peaks[0] : peaks[2];
            float right = peaks[1] > peaks[3] ? peaks[1] : peaks[3];
            if (k < taken) {
                const float l = at[2 * k] * scale;
                const float r = at[2 * k + 1] * scale;
                if (l >= left) left = l;
                if (r >= right) right = r;
            }
            peakLeft = left;
            peakRight = right;
            windowCount += taken;
            i += taken;
        }
    }

    // [ui-thread] true when a new pair was delivered; the arguments are untouched otherwise.
    bool pollLevels(float& left, float& right) const {
        if (!levelsReady.load(std::memory_order_acquire)) return false;
        left = levelLeft.load(std::memory_order_relaxed);
        right = levelRight.load(std::memory_order_relaxed);
        levelsReady.store(false, std::memory_order_release);
        return true;
    }

    // [writer's thread] A pair measured elsewhere (a UI whose own engine never runs shows the levels its
    // plug-in reports), handed over as update hands over its maxima; false while the last pair waits.
    bool publish(float left, float right) {
        if (levelsReady.load(std::memory_order_acquire)) return false;
        levelLeft.store(left, std::memory_order_relaxed);
        levelRight.store(right, std::memory_order_relaxed);
        levelsReady.store(true, std::memory_order_release);
        return true;
    }

    // [main-thread] while processing is off: the published levels read 0 from now on.
    void clear() {
        levelLeft.store(0.0f, std::memory_order_relaxed);
        levelRight.store(0.0f, std::memory_order_relaxed);
    }

private:
    static constexpr std::int32_t kWindow = 1024;
    using Float4 = float __attribute__((vector_size(16)));

    std::atomic<float> levelLeft{0.0f};
    std::atomic<float> levelRight{0.0f};
    float peakLeft = 0.0f;
    float peakRight = 0.0f;
    mutable std::atomic<bool> levelsReady{false};
    std::int32_t windowCount = 0;
};
