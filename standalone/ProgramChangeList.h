#pragma once

#include "MidiEventList.h"

#include <cstddef>
#include <cstdint>

// The program changes of one JACK period as the event list the engine frame reads. Program changes are
// the only MIDI the echo answers; everything else is left out here, so the engine never sees it.
// [audio-thread]: nothing allocates.
class ProgramChangeList {
public:
    // Far more program changes than one period can mean; later ones in such a period are dropped.
    static constexpr std::size_t kCapacity = 64;

    void clear() { events.clear(); }
    // One MIDI message at a frame of the period: kept when it is a program change (status 0xC0 to 0xCF
    // and a data byte) and the list has room.
    bool take(std::uint32_t frame, const unsigned char* bytes, std::size_t size) {
        if (bytes == nullptr || size < 2 || (bytes[0] & 0xF0) != 0xC0 || (bytes[1] & 0x80) != 0) return false;
        return events.add(frame, bytes, 2);
    }
    VstEvents* list() { return events.list(); }
    std::size_t size() const { return events.size(); }

private:
    MidiEventList<kCapacity> events;
};
