#pragma once

#include <array>
#include <atomic>
#include <bitset>
#include <cstddef>
#include <cstdint>

// What the plug-in tells the host about its own changes (an edit's gesture and values, every value of a
// program it switched to), from the thread that makes them to the one that talks to the host: a fixed
// ring with one producer (the main thread, where the editor and the host's preset calls run) and one
// consumer at a time (the audio thread in process and flush, or the main thread in flush while inactive;
// the host never runs those two together). Nothing allocates; pushing and taking are lock-free.
//
// When the ring is full the change is dropped and the consumer later sends every value instead, so the
// host ends up with the plug-in's values whatever it missed; the end of a gesture whose beginning was
// dropped is dropped too, so the host never sees one unpaired.
class ClapOutputQueue {
public:
    enum class Kind : std::uint8_t { Value, GestureBegin, GestureEnd };
    struct Change {
        Kind kind;
        std::uint32_t index;
        float value; // normalised; Value only
    };

    static constexpr std::size_t kCapacity = 1024; // a power of two

    // [main-thread]
    void push(Kind kind, std::uint32_t index, float value = 0.0f) {
        if (index >= droppedBegins.size()) return;
        if (kind == Kind::GestureEnd && droppedBegins.test(index)) {
            droppedBegins.reset(index);
            return;
        }
        const std::size_t write = writePosition.load(std::memory_order_relaxed);
        if (write - readPosition.load(std::memory_order_acquire) >= kCapacity) {
            if (kind == Kind::GestureBegin) droppedBegins.set(index);
            overflowed.store(true, std::memory_order_release);
            return;
        }
        ring[write & (kCapacity - 1)] = {kind, index, value};
        writePosition.store(write + 1, std::memory_order_release);
    }

    // [consumer] The oldest change, if any.
    bool take(Change& change) {
        const std::size_t read = readPosition.load(std::memory_order_relaxed);
        if (read == writePosition.load(std::memory_order_acquire)) return false;
        change = ring[read & (kCapacity - 1)];
        readPosition.store(read + 1, std::memory_order_release);
        return true;
    }

    // [consumer] Whether changes were dropped since the last call: then every value is to be sent.
    bool takeOverflow() { return overflowed.exchange(false, std::memory_order_acq_rel); }

    // [any-thread] Whether changes wait (a hint: the producer may add more at any time).
    bool hasPending() const {
        return readPosition.load(std::memory_order_acquire) !=
                   writePosition.load(std::memory_order_acquire) ||
               overflowed.load(std::memory_order_acquire);
    }

private:
    std::array<Change, kCapacity> ring{};
    alignas(64) std::atomic<std::size_t> writePosition{0};
    alignas(64) std::atomic<std::size_t> readPosition{0};
    std::atomic<bool> overflowed{false};
    // Producer only: gestures whose beginning found the ring full.
    std::bitset<64> droppedBegins;
};
