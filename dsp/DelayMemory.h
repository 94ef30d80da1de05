#pragma once

#include "Inline.h"
#include "Lanes.h"

#include <algorithm>
#include <array>
#include <cstddef>

// Fixed ring of Size floats, zero when built. Size is a power of two so every index wraps by masking;
// the memory lives inside its owner (no allocation after construction) and is never copied.
template <std::size_t Size>
class DelayMemory {
    static_assert(Size > 0 && (Size & (Size - 1)) == 0, "the ring must be a power of two");

public:
    static constexpr std::size_t kSize = Size;
    static constexpr int kMask = static_cast<int>(Size - 1);

    DelayMemory() { clear(); }
    DelayMemory(const DelayMemory&) = delete;
    DelayMemory& operator=(const DelayMemory&) = delete;

    void clear() { std::fill(samples.begin(), samples.end(), 0.0f); }

    // Any int, negative included, lands inside the ring.
    float at(int index) const { return samples[static_cast<std::size_t>(index & kMask)]; }
    void set(int index, float value) { samples[static_cast<std::size_t>(index & kMask)] = value; }

    // The four samples start, start + 1, start + 2, start + 3 of an active ring of activeMask + 1 samples
    // (start already within it), in lanes 0 to 3: one load, unless the four wrap past the ring's end.
    CALVANE_INLINE lanes::Float4 window(int start, int activeMask = kMask) const {
        if (start <= activeMask - 3) [[likely]]
            return lanes::load4(samples.data() + start);
        return lanes::Float4{samples[static_cast<std::size_t>(start)],
                             samples[static_cast<std::size_t>((start + 1) & activeMask)],
                             samples[static_cast<std::size_t>((start + 2) & activeMask)],
                             samples[static_cast<std::size_t>((start + 3) & activeMask)]};
    }

    const float* data() const { return samples.data(); }
    float* data() { return samples.data(); }

private:
    std::array<float, Size> samples;
};
