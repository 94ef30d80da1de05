#pragma once

#include "Vst3Processor.h"
#include "VstAbi.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>

// The MIDI of one VST 3 block, as the engine frame reads it: the event input bus's notes and the
// controller, pressure, pitch-bend and program-change messages a host sends as legacy MIDI controller
// events, turned into MIDI short messages at their sample offsets; handed to the engine one stretch of
// the block at a time (the adapter splits a block at its parameter changes), as the VST 2.4 event list
// with offsets from the stretch's start. Storage for kCapacity events is part of the object: nothing here
// allocates. [audio-thread]
class Vst3MidiInput {
public:
    // More messages in one block than any host sends; the rest of such a block is dropped.
    static constexpr std::size_t kCapacity = 512;

    Vst3MidiInput();
    Vst3MidiInput(const Vst3MidiInput&) = delete;
    Vst3MidiInput& operator=(const Vst3MidiInput&) = delete;

    // Takes the host's events of event bus 0 for a block of frames (offsets limited to the block).
    void read(vst3::IEventList* events, std::int32_t frames);
    std::size_t size() const { return count; }
    // The events due in [from, to) as the engine's list, null when there are none.
    VstEvents* stretch(std::int32_t from, std::int32_t to);

private:
    struct Message {
        std::int32_t offset;
        unsigned char bytes[3];
    };
    // The MIDI message of an event; false for events with no MIDI meaning here (system exclusive, note
    // expressions, chords, scales).
    static bool toMidi(const vst3::Event& event, Message& message);

    VstEvents& header() { return *std::launder(reinterpret_cast<VstEvents*>(storage.data())); }

    std::array<Message, kCapacity> messages{};
    std::size_t count = 0;
    static constexpr std::size_t kListBytes = offsetof(VstEvents, events) + kCapacity * sizeof(VstEvent*);
    alignas(VstEvents) std::array<unsigned char, kListBytes> storage{};
    std::array<VstMidiEvent, kCapacity> events{};
};
