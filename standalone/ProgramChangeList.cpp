/*
 * Keeps program changes in a VST event list built in fixed storage, so that adding one allocates
 * nothing. The constructor wires the pointers once; take then fills the next free event and raises
 * the count.
 */
#include "ProgramChangeList.h"

#include <limits>

ProgramChangeList::ProgramChangeList() {
    new (storage.data()) VstEvents{};
    // The entries always point at the same events; a period changes only the count and the contents.
    auto** entries = reinterpret_cast<VstEvent**>(storage.data() + offsetof(VstEvents, events));
    for (std::size_t i = 0; i < kCapacity; ++i) {
        events[i].type = kVstMidiType;
        events[i].byteSize = static_cast<VstInt32>(sizeof(VstMidiEvent));
        entries[i] = reinterpret_cast<VstEvent*>(&events[i]);
    }
}

bool ProgramChangeList::take(std::uint32_t frame, const unsigned char* bytes, std::size_t size) {
    const std::size_t count = this->size();
    if (bytes == nullptr || size < 2 || count >= kCapacity) return false;
    // The low four bits are the channel: 0xC5 passes and 0x95 does not. A data byte of 0x80 or
    // more is a status byte, so the message is refused.
    if ((bytes[0] & 0xF0) != 0xC0 || (bytes[1] & 0x80) != 0) return false;
    VstMidiEvent& event = events[count];
    constexpr auto kLastFrame = static_cast<std::uint32_t>(std::numeric_limits<VstInt32>::max());
    // Clamped so that the cast cannot turn a huge frame negative.
    event.deltaFrames = static_cast<VstInt32>(frame > kLastFrame ? kLastFrame : frame);
    event.midiData[0] = static_cast<char>(bytes[0]);
    event.midiData[1] = static_cast<char>(bytes[1]);
    event.midiData[2] = 0;
    header().numEvents = static_cast<VstInt32>(count + 1);
    return true;
}
