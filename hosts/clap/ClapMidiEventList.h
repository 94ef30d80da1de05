#pragma once

#include "MidiEventList.h"

#include <cstddef>
#include <cstdint>

// The MIDI messages due at one sample of a CLAP block, as the event list the engine frame reads (every
// message at delta 0: the adapter starts a stretch of the block at each event time). [audio-thread]:
// filling it never allocates.
class ClapMidiEventList {
public:
    // More messages at one sample than any host sends; the rest are dropped.
    static constexpr std::size_t kCapacity = 128;

    void clear() { events.clear(); }
    // A channel message (status byte first; system messages mean nothing to the engine).
    void add(const std::uint8_t (&bytes)[3]) {
        if ((bytes[0] & 0x80) == 0 || bytes[0] >= 0xF0) return;
        events.add(0, bytes, 3);
    }
    VstEvents* list() { return events.list(); }

private:
    MidiEventList<kCapacity> events;
};
