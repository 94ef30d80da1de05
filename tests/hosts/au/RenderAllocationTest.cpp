// The render thread's calls allocate nothing: global allocation is counted while slices render with
// input from a callback, host time callbacks, render notifications, queued MIDI (a program change
// among it) and parameter changes.

#include "AllocationCounter.h"
#include "StandInAuHost.h"

#include <gtest/gtest.h>

#include <AudioUnit/MusicDevice.h>

namespace {

using austandin::HostBuffers;
using austandin::InputSignal;
using austandin::Unit;

OSStatus beatAndTempo(void*, Float64* beat, Float64* tempo) {
    *beat = 3.0;
    *tempo = 100.0;
    return noErr;
}

OSStatus transport(void*, Boolean* playing, Boolean* changed, Float64* timeLine, Boolean* cycling,
                   Float64* start, Float64* end) {
    *playing = 1;
    *changed = 0;
    *timeLine = 0;
    *cycling = 0;
    *start = *end = 0;
    return noErr;
}

OSStatus notification(void*, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32,
                      AudioBufferList*) {
    return noErr;
}

TEST(AuRenderAllocation, RenderAndMidiAllocateNothing) {
    Unit unit(austandin::wideComponent(kAudioUnitType_Effect, 4));
    ASSERT_EQ(unit.openStatus(), noErr);
    ASSERT_EQ(AudioUnitInitialize(unit), noErr);
    InputSignal signal;
    signal.samples.assign(48000, 0.25f);
    ASSERT_EQ(unit.setProperty(kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0,
                               signal.callbackStruct()),
              noErr);
    HostCallbackInfo callbacks{nullptr, &beatAndTempo, nullptr, &transport, nullptr};
    ASSERT_EQ(unit.setProperty(kAudioUnitProperty_HostCallbacks, kAudioUnitScope_Global, 0, callbacks),
              noErr);
    ASSERT_EQ(AudioUnitAddRenderNotify(unit, &notification, nullptr), noErr);
    HostBuffers withData(2, 512);
    HostBuffers withoutData(2, 512);
    withoutData.list(false);

    testalloc::setCounting(true);
    for (int slice = 0; slice < 40; ++slice) {
        const AudioTimeStamp stamp = austandin::timeStamp(slice * 512.0);
        ASSERT_EQ(MusicDeviceMIDIEvent(unit, 0x90, 60, 100, 3), noErr);
        if (slice % 10 == 5) {
            ASSERT_EQ(MusicDeviceMIDIEvent(unit, 0xC0, slice % 3, 0, 100), noErr);
        }
        ASSERT_EQ(AudioUnitSetParameter(unit, 8, kAudioUnitScope_Global, 0, 0.01f * slice, 0), noErr);
        ASSERT_EQ(AudioUnitRender(unit, nullptr, &stamp, 0, 512, withData.list()), noErr);
        ASSERT_EQ(AudioUnitRender(unit, nullptr, &stamp, 1, 512, withoutData.list(false)), noErr);
    }
    testalloc::setCounting(false);
    EXPECT_EQ(testalloc::counted(), 0);
}

} // namespace
