#pragma once

#include "VstAbi.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>

// The MIDI messages due at one sample of a CLAP block, as the event list the engine frame reads (the VST
// 2.4 layout, every message at delta 0: the adapter starts a stretch of the block at each event time).
// Storage is part of the object; filling it never allocates. [audio-thread]
class ClapMidiEventList {
public:
    // More messages at one sample than any host sends; the rest are dropped.
    static constexpr std::size_t kCapacity = 128;

    ClapMidiEventList() {
        new (storage.data()) VstEvents{};
        // The pointers never change; only the count and the events' contents do.
        auto** entries = reinterpret_cast<VstEvent**>(storage.data() + offsetof(VstEvents, events));
        for (std::size_t i = 0; i < kCapacity; ++i)
            entries[i] = reinterpret_cast<VstEvent*>(&events[i]);
    }
    ClapMidiEventList(const ClapMidiEventList&) = delete;
    ClapMidiEventList& operator=(const ClapMidiEventList&) = delete;

    void clear() { header().numEvents = 0; }
    // A channel message (status byte first; system messages mean nothing to the engine).
    void add(const std::uint8_t (&bytes)[3]) {
        const auto count = static_cast<std::size_t>(header().numEvents);
        if (count >= kCapacity || (bytes[0] & 0x80) == 0 || bytes[0] >= 0xF0) return;
        VstMidiEvent& event = events[count];
        event = VstMidiEvent{};
        event.type = kVstMidiType;
        event.byteSize = static_cast<VstInt32>(sizeof(VstMidiEvent));
        for (std::size_t i = 0; i < 3; ++i)
            event.midiData[i] = static_cast<char>(bytes[i]);
        header().numEvents = static_cast<VstInt32>(count + 1);
    }
    VstEvents* list() { return &header(); }

private:
    VstEvents& header() { return *std::launder(reinterpret_cast<VstEvents*>(storage.data())); }

    static constexpr std::size_t kListBytes = offsetof(VstEvents, events) + kCapacity * sizeof(VstEvent*);
    alignas(VstEvents) std::array<unsigned char, kListBytes> storage{};
    std::array<VstMidiEvent, kCapacity> events{};
};
