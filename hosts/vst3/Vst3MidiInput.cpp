/*
 * Turns a block's VST 3 events into three-byte MIDI messages, then lends them out as VST 2.4
 * lists. read comes first for each block and replaces what the last one left; stretch can then be
 * called for one range after another, since it consumes nothing. Every stretch call reuses the
 * same list and event storage, so a returned list holds only until the next call.
 */
#include "Vst3MidiInput.h"

#include <algorithm>
#include <cmath>
#include <new>

using namespace vst3;

Vst3MidiInput::Vst3MidiInput() {
    // Starts the list header's life in the raw bytes, which header() relies on; the pointer slots
    // follow it in the same storage.
    new (storage.data()) VstEvents{};
}

namespace {

// Keeps the low seven bits, so a value out of range wraps instead of being limited: 128 becomes 0.
unsigned char dataByte(int value) {
    return static_cast<unsigned char>(value & 0x7F);
}

unsigned char velocityByte(float velocity) {
    // Rounding a NaN or an infinity has no defined result, so both become 0. Otherwise 0.5 gives
    // 63.5 and rounds to 64, and 1.2 gives 152 and is limited to 127.
    if (!std::isfinite(velocity)) return 0;
    return static_cast<unsigned char>(std::clamp(static_cast<int>(std::lround(velocity * 127.0f)), 0, 127));
}

} // namespace

bool Vst3MidiInput::toMidi(const Event& event, Message& message) {
    switch (event.type) {
    case Event::kNoteOnEvent:
        // The offset stays 0 here; read fills it in after the conversion.
        message = {0,
                   {static_cast<unsigned char>(0x90 | (event.noteOn.channel & 0x0F)),
                    dataByte(event.noteOn.pitch), velocityByte(event.noteOn.velocity)}};
        return true;
    case Event::kNoteOffEvent:
        message = {0,
                   {static_cast<unsigned char>(0x80 | (event.noteOff.channel & 0x0F)),
                    dataByte(event.noteOff.pitch), velocityByte(event.noteOff.velocity)}};
        return true;
    case Event::kLegacyMIDICCOutEvent: {
        // A host that passes MIDI controllers, pressure, pitch bend and program changes on to the event input
        // bus sends them in this form.
        const LegacyMIDICCOutEvent& cc = event.midiCCOut;
        const auto channel = static_cast<unsigned char>(cc.channel & 0x0F);
        const int number = cc.controlNumber;
        // Numbers from 128 up are VST 3's own additions, each with its own status byte. Channel
        // pressure and program change carry one data byte, so their third is padding. Pitch bend
        // sends its low seven bits first: 0 and 64 are the centre.
        if (number < 128)
            message = {0, {static_cast<unsigned char>(0xB0 | channel), dataByte(number), dataByte(cc.value)}};
        else if (number == ControllerNumbers::kAfterTouch)
            message = {0, {static_cast<unsigned char>(0xD0 | channel), dataByte(cc.value), 0}};
        else if (number == ControllerNumbers::kPitchBend)
            message = {0,
                       {static_cast<unsigned char>(0xE0 | channel), dataByte(cc.value), dataByte(cc.value2)}};
        else if (number == ControllerNumbers::kCtrlProgramChange)
            message = {0, {static_cast<unsigned char>(0xC0 | channel), dataByte(cc.value), 0}};
        else if (number == ControllerNumbers::kCtrlPolyPressure)
            message = {0,
                       {static_cast<unsigned char>(0xA0 | channel), dataByte(cc.value), dataByte(cc.value2)}};
        else
            return false;
        return true;
    }
    default:
        return false;
    }
}

void Vst3MidiInput::read(IEventList* list, std::int32_t frames) {
    // Reset before the early return, so a block without events doesn't replay the previous one's.
    count = 0;
    if (list == nullptr || frames <= 0) return;
    const int32 total = list->getEventCount();
    for (int32 i = 0; i < total && count < kCapacity; ++i) {
        Event event{};
        if (list->getEvent(i, event) != kResultOk || event.busIndex != 0) continue;
        Message message{};
        if (!toMidi(event, message)) continue;
        // The check above ensures frames is at least 1, which keeps the limits in order. With 64
        // frames, 70 becomes 63 and -3 becomes 0.
        message.offset = std::clamp(event.sampleOffset, 0, frames - 1);
        // Hosts send a block's events in time order; one that does not still gets them in time order here,
        // equal offsets in the order they came.
        std::size_t at = count;
        while (at > 0 && messages[at - 1].offset > message.offset) {
            messages[at] = messages[at - 1];
            --at;
        }
        messages[at] = message;
        ++count;
    }
}

VstEvents* Vst3MidiInput::stretch(std::int32_t from, std::int32_t to) {
    auto** entries = reinterpret_cast<VstEvent**>(storage.data() + offsetof(VstEvents, events));
    std::size_t n = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Message& message = messages[i];
        // The end is exclusive, so adjoining ranges deliver a message once: offset 64 is left out
        // of 0 to 64 and arrives in 64 to 128 with deltaFrames 0.
        if (message.offset < from || message.offset >= to) continue;
        VstMidiEvent& event = events[n];
        event = VstMidiEvent{};
        event.type = kVstMidiType;
        event.byteSize = static_cast<VstInt32>(sizeof(VstMidiEvent));
        event.deltaFrames = message.offset - from;
        for (int b = 0; b < 3; ++b)
            event.midiData[b] = static_cast<char>(message.bytes[b]);
        entries[n] = reinterpret_cast<VstEvent*>(&event);
        ++n;
    }
    if (n == 0) return nullptr;
    header().numEvents = static_cast<VstInt32>(n);
    return &header();
}
