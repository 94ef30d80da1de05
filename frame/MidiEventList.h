#pragma once

#include "VstAbi.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>

// The MIDI messages of one block as the event list the engine frame reads (the VST 2.4 layout), for an
// adapter whose host hands MIDI over in a form of its own. Storage for Capacity events is part of the
// object: filling it never allocates. [audio-thread]
template <std::size_t Capacity>
class MidiEventList {
public:
    static constexpr std::size_t kCapacity = Capacity;

    MidiEventList() {
        new (storage.data()) VstEvents{};
        // The entries always point at the same events; a block changes only the count and the contents.
        auto** entries = reinterpret_cast<VstEvent**>(storage.data() + offsetof(VstEvents, events));
        for (std::size_t i = 0; i < Capacity; ++i)
            entries[i] = reinterpret_cast<VstEvent*>(&events[i]);
    }
    MidiEventList(const MidiEventList&) = delete;
    MidiEventList& operator=(const MidiEventList&) = delete;

    void clear() { header().numEvents = 0; }
    // One message of 1 to 3 bytes at a frame of the block; false when the list is full.
    bool add(std::uint32_t frame, const unsigned char* bytes, std::size_t size) {
        const std::size_t count = this->size();
        if (bytes == nullptr || size == 0 || size > 3 || count >= Capacity) return false;
        VstMidiEvent& event = events[count];
        event = VstMidiEvent{};
        event.type = kVstMidiType;
        event.byteSize = static_cast<VstInt32>(sizeof(VstMidiEvent));
        constexpr auto kLastFrame = static_cast<std::uint32_t>(std::numeric_limits<VstInt32>::max());
        event.deltaFrames = static_cast<VstInt32>(frame > kLastFrame ? kLastFrame : frame);
        for (std::size_t i = 0; i < size; ++i)
            event.midiData[i] = static_cast<char>(bytes[i]);
        header().numEvents = static_cast<VstInt32>(count + 1);
        return true;
    }
    VstEvents* list() { return &header(); }
    std::size_t size() const { return static_cast<std::size_t>(header().numEvents); }

private:
    VstEvents& header() { return *std::launder(reinterpret_cast<VstEvents*>(storage.data())); }
    const VstEvents& header() const {
        return *std::launder(reinterpret_cast<const VstEvents*>(storage.data()));
    }

    static constexpr std::size_t kListBytes = offsetof(VstEvents, events) + Capacity * sizeof(VstEvent*);
    alignas(VstEvents) std::array<unsigned char, kListBytes> storage{};
    std::array<VstMidiEvent, Capacity> events{};
};
