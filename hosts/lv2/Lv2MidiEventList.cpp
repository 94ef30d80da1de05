#include "Lv2MidiEventList.h"

#include <limits>
#include <new>

Lv2MidiEventList::Lv2MidiEventList() {
    new (storage.data()) VstEvents{};
    // The pointers never change; only the count and the events' contents do.
    auto** entries = reinterpret_cast<VstEvent**>(storage.data() + offsetof(VstEvents, events));
    for (std::size_t i = 0; i < kCapacity; ++i)
        entries[i] = reinterpret_cast<VstEvent*>(&events[i]);
}

bool Lv2MidiEventList::add(std::uint32_t frame, const std::uint8_t* bytes, std::size_t size) {
    const std::size_t count = this->size();
    if (bytes == nullptr || size == 0 || size > 3 || count >= kCapacity) return false;
    // A status byte first; running status is not part of LV2 MIDI events.
    if ((bytes[0] & 0x80) == 0 || bytes[0] == 0xF0) return false;
    VstMidiEvent& event = events[count];
    event = VstMidiEvent{};
    event.type = kVstMidiType;
    event.byteSize = static_cast<VstInt32>(sizeof(VstMidiEvent));
    event.deltaFrames =
        static_cast<VstInt32>(frame > static_cast<std::uint32_t>(std::numeric_limits<VstInt32>::max())
                                  ? std::numeric_limits<VstInt32>::max()
                                  : frame);
    for (std::size_t i = 0; i < size; ++i)
        event.midiData[i] = static_cast<char>(bytes[i]);
    header().numEvents = static_cast<VstInt32>(count + 1);
    return true;
}
