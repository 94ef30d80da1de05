// The MIDI queue: ignored until the effect wants MIDI, bounded at 1024 events per slice, delivered with
// the next render at each event's offset.

#include "StandInAuHost.h"

#include "PresetManager.h"

#include <gtest/gtest.h>

#include <AudioUnit/MusicDevice.h>

#include <cmath>

namespace {

using austandin::HostBuffers;
using austandin::InputSignal;
using austandin::Unit;

TEST(AuMidi, IgnoredUntilTheEffectIsInitialized) {
    Unit unit;
    ASSERT_EQ(unit.openStatus(), noErr);
    EXPECT_EQ(MusicDeviceMIDIEvent(unit, 0x90, 60, 100, 0), noErr);
    EXPECT_EQ(unit.component().getQueuedMidiEventCount(), 0u);
    ASSERT_EQ(AudioUnitInitialize(unit), noErr);
    EXPECT_TRUE(unit.component().isMidiWanted());
    EXPECT_TRUE(unit.component().getVSTPlugIn().effectAskedForMidi()) << "the effect asks when it resumes";
    EXPECT_EQ(MusicDeviceMIDIEvent(unit, 0x90, 60, 100, 0), noErr);
    EXPECT_EQ(unit.component().getQueuedMidiEventCount(), 1u);
}

TEST(AuMidi, TheQueueHolds1024EventsPerSlice) {
    Unit unit;
    ASSERT_EQ(unit.openStatus(), noErr);
    ASSERT_EQ(AudioUnitInitialize(unit), noErr);
    for (UInt32 i = 0; i < 1024; ++i)
        ASSERT_EQ(MusicDeviceMIDIEvent(unit, 0xB0, 1, i & 0x7F, i % 256), noErr) << i;
    EXPECT_EQ(MusicDeviceMIDIEvent(unit, 0xB0, 1, 0, 0), kAudio_MemFullError) << "the 1025th event";
    EXPECT_EQ(unit.component().getQueuedMidiEventCount(), 1024u);

    HostBuffers buffers(2, 256);
    const AudioTimeStamp stamp = austandin::timeStamp(0);
    ASSERT_EQ(AudioUnitRender(unit, nullptr, &stamp, 0, 256, buffers.list()), noErr);
    EXPECT_EQ(unit.component().getQueuedMidiEventCount(), 0u) << "the render delivered the queue";
    EXPECT_EQ(MusicDeviceMIDIEvent(unit, 0xB0, 1, 0, 0), noErr);
}

TEST(AuMidi, QueuedEventsReachTheEngineAtTheirOffsets) {
    Unit unit;
    ASSERT_EQ(unit.openStatus(), noErr);
    ASSERT_EQ(AudioUnitInitialize(unit), noErr);
    // Two project presets without echoes, told apart by their dry level: "A" then "B" (current).
    for (const auto& [name, dry] : {std::pair{"A", 0.8f}, std::pair{"B", 0.2f}}) {
        CFMutableDictionaryRef preset = austandin::classInfo(austandin::kEffect, 2);
        austandin::setEntry(
            preset, "data",
            austandin::makeString(austandin::presetDocument(unit, name, {{4, 0.0f}, {17, 0.0f}, {32, dry}})));
        ASSERT_EQ(unit.setProperty(kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0,
                                   static_cast<CFPropertyListRef>(preset)),
                  noErr);
        CFRelease(preset);
    }
    ASSERT_EQ(unit.programName(), "B");
    ASSERT_EQ(unit.programCategory(), PresetManager::kProjectPresetsCategory);

    InputSignal signal;
    signal.samples.assign(64, 0.0f);
    signal.samples[9] = signal.samples[10] = 1.0f;
    ASSERT_EQ(unit.setProperty(kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0,
                               signal.callbackStruct()),
              noErr);
    // A program change to the category's first program ("A") at sample 10 of the next slice.
    ASSERT_EQ(MusicDeviceMIDIEvent(unit, 0xC0, 0, 0, 10), noErr);
    HostBuffers buffers(2, 32);
    const AudioTimeStamp stamp = austandin::timeStamp(0);
    ASSERT_EQ(AudioUnitRender(unit, nullptr, &stamp, 0, 32, buffers.list()), noErr);
    EXPECT_NEAR(buffers.channelSamples(0)[9], 0.2f, 0.01f) << "before its offset the old program plays";
    EXPECT_NEAR(buffers.channelSamples(0)[10], 0.8f, 0.01f) << "from its offset on the new one";
    EXPECT_EQ(unit.programName(), "A");
}

} // namespace
