#pragma once

// Stand-in for the platform's music-device additions to the Audio Unit interface: the MIDI selectors,
// their function signatures, the host-side MIDI calls and the instrument-count property. Linux builds
// only; on macOS the system header takes this one's place.

#include <AudioUnit/AUComponent.h>
#include <MacTypes.h>

extern "C" {

using MusicDeviceComponent = AudioComponentInstance;

enum : SInt16 {
    kMusicDeviceRange = 0x0100,
    kMusicDeviceMIDIEventSelect = 0x0101,
    kMusicDeviceSysExSelect = 0x0102,
};

enum : AudioUnitPropertyID {
    kMusicDeviceProperty_InstrumentCount = 1000,
};

// [audio-thread] inOffsetSampleFrame is the event's frame within the next rendered slice.
using MusicDeviceMIDIEventProc = OSStatus (*)(void* self, UInt32 inStatus, UInt32 inData1, UInt32 inData2,
                                              UInt32 inOffsetSampleFrame);
using MusicDeviceSysExProc = OSStatus (*)(void* self, const UInt8* inData, UInt32 inLength);

OSStatus MusicDeviceMIDIEvent(MusicDeviceComponent inUnit, UInt32 inStatus, UInt32 inData1, UInt32 inData2,
                              UInt32 inOffsetSampleFrame);
OSStatus MusicDeviceSysEx(MusicDeviceComponent inUnit, const UInt8* inData, UInt32 inLength);

} // extern "C"
