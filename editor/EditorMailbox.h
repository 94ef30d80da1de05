#pragma once

#include "EchoParameters.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

// Hands parameter values, program changes and engine integers from whichever thread the core calls the
// editor on (the audio thread for host automation and MIDI program changes) to the editor's next idle
// tick on the UI thread. Posting never blocks, allocates or calls the system: a relaxed store of the
// value and one atomic OR into a changed-mask per parameter, one atomic store for a program change.
// Only the newest value of each parameter is kept; the UI thread takes everything posted so far.
class EditorMailbox {
public:
    static constexpr std::size_t kNumParameters = EchoParameters::kCount;
    static_assert(kNumParameters <= 64, "one changed bit per parameter");
    static_assert(std::atomic<float>::is_always_lock_free && std::atomic<std::uint64_t>::is_always_lock_free,
                  "posting must not take a lock");

    // [any-thread] Indexes outside 0..38 are ignored.
    void postParameter(int index, float value) noexcept {
        if (index < 0 || index >= static_cast<int>(kNumParameters)) return;
        values[static_cast<std::size_t>(index)].store(value, std::memory_order_relaxed);
        changed.fetch_or(std::uint64_t{1} << index, std::memory_order_release);
    }

    // [any-thread] Indexes beyond 31 bits are kept at their largest value (no category or program has
    // that many entries).
    void postProgram(unsigned long categoryIndex, unsigned long programIndex) noexcept {
        program.store(kPending | (std::uint64_t{clamp31(categoryIndex)} << 32) | clamp31(programIndex),
                      std::memory_order_release);
    }

    // [any-thread]
    void postDisplayInt(int what, int value) noexcept {
        displayInt.store(kPending | (std::uint64_t{static_cast<std::uint32_t>(what) & 0x7fffffffu} << 32) |
                             static_cast<std::uint32_t>(value),
                         std::memory_order_release);
    }

    // [ui-thread] Calls apply(index, value) for every parameter posted since the last call, lowest
    // index first, with its newest value. A value posted meanwhile is delivered now or at the next call.
    template <class Apply>
    void takeParameters(Apply&& apply) {
        std::uint64_t bits = changed.exchange(0, std::memory_order_acquire);
        while (bits != 0) {
            const int index = __builtin_ctzll(bits);
            bits &= bits - 1;
            apply(index, values[static_cast<std::size_t>(index)].load(std::memory_order_relaxed));
        }
    }

    // [ui-thread] The newest program change since the last call.
    bool takeProgram(unsigned long& categoryIndex, unsigned long& programIndex) {
        const std::uint64_t posted = program.exchange(0, std::memory_order_acquire);
        if ((posted & kPending) == 0) return false;
        categoryIndex = static_cast<unsigned long>((posted >> 32) & 0x7fffffffu);
        programIndex = static_cast<unsigned long>(posted & 0x7fffffffu);
        return true;
    }

    // [ui-thread]
    bool takeDisplayInt(int& what, int& value) {
        const std::uint64_t posted = displayInt.exchange(0, std::memory_order_acquire);
        if ((posted & kPending) == 0) return false;
        what = static_cast<int>((posted >> 32) & 0x7fffffffu);
        value = static_cast<int>(static_cast<std::uint32_t>(posted));
        return true;
    }

    // [ui-thread] Forgets everything posted so far.
    void clear() {
        changed.store(0, std::memory_order_relaxed);
        program.store(0, std::memory_order_relaxed);
        displayInt.store(0, std::memory_order_relaxed);
    }

private:
    static constexpr std::uint64_t kPending = std::uint64_t{1} << 63;
    static constexpr std::uint32_t clamp31(unsigned long v) {
        return v > 0x7fffffffUL ? 0x7fffffffu : static_cast<std::uint32_t>(v);
    }

    std::array<std::atomic<float>, kNumParameters> values{};
    std::atomic<std::uint64_t> changed{0};
    std::atomic<std::uint64_t> program{0};
    std::atomic<std::uint64_t> displayInt{0};
};
