#pragma once

#include "VstAbi.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>

// The MIDI messages of one LV2 block as the event list the engine frame reads (the VST 2.4 layout).
// Storage for kCapacity events is part of the object: filling it never allocates. [audio-thread]
class Lv2MidiEventList {
public:
    // More short messages in one block than any host sends; the rest of such a block is dropped.
    static constexpr std::size_t kCapacity = 512;

    Lv2MidiEventList();
    Lv2MidiEventList(const Lv2MidiEventList&) = delete;
    Lv2MidiEventList& operator=(const Lv2MidiEventList&) = delete;

    void clear() { header().numEvents = 0; }
    // One short message (1 to 3 bytes) at a frame of the block; false when it is not one or the list is
    // full. System exclusive and other long messages have no meaning for the engine.
    bool add(std::uint32_t frame, const std::uint8_t* bytes, std::size_t size);
    VstEvents* list() { return &header(); }
    std::size_t size() const { return static_cast<std::size_t>(header().numEvents); }

private:
    VstEvents& header() { return *std::launder(reinterpret_cast<VstEvents*>(storage.data())); }
    const VstEvents& header() const {
        return *std::launder(reinterpret_cast<const VstEvents*>(storage.data()));
    }

    static constexpr std::size_t kListBytes = offsetof(VstEvents, events) + kCapacity * sizeof(VstEvent*);
    alignas(VstEvents) std::array<unsigned char, kListBytes> storage{};
    std::array<VstMidiEvent, kCapacity> events{};
};
