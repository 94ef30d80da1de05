#pragma once

#include "VstAbi.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>

// The program changes of one JACK period as the event list the engine frame reads (the VST 2.4 layout).
// Program changes are the only MIDI the echo answers; everything else is left out here, so the engine
// never sees it. Storage for kCapacity events is part of the object: filling it never allocates.
// [audio-thread]
class ProgramChangeList {
public:
    // Far more program changes than one period can mean; later ones in such a period are dropped.
    static constexpr std::size_t kCapacity = 64;

    ProgramChangeList();
    ProgramChangeList(const ProgramChangeList&) = delete;
    ProgramChangeList& operator=(const ProgramChangeList&) = delete;

    void clear() { header().numEvents = 0; }
    // One MIDI message at a frame of the period: kept when it is a program change (status 0xC0 to 0xCF
    // and a data byte) and the list has room.
    bool take(std::uint32_t frame, const unsigned char* bytes, std::size_t size);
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
