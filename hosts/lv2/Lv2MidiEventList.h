#pragma once

#include "MidiEventList.h"

#include <cstddef>
#include <cstdint>

// The MIDI messages of one LV2 block as the event list the engine frame reads. [audio-thread]: filling
// it never allocates.
class Lv2MidiEventList {
public:
    // More short messages in one block than any host sends; the rest of such a block is dropped.
    static constexpr std::size_t kCapacity = 512;

    void clear() { events.clear(); }
    // One short message (1 to 3 bytes) at a frame of the block; false when it is not one or the list is
    // full. System exclusive and other long messages have no meaning for the engine.
    bool add(std::uint32_t frame, const std::uint8_t* bytes, std::size_t size) {
        // A status byte first; running status is not part of LV2 MIDI events.
        if (bytes == nullptr || size == 0 || (bytes[0] & 0x80) == 0 || bytes[0] == 0xF0) return false;
        return events.add(frame, bytes, size);
    }
    VstEvents* list() { return events.list(); }
    std::size_t size() const { return events.size(); }

private:
    MidiEventList<kCapacity> events;
};
