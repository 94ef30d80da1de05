// The property table: existence, scope and element rules, sizes and writability, the values read, the
// size rules of get and set, property listeners, host callbacks and sample-rate, format and slice-size
// changes.

#include "StandInAuHost.h"

#include "DspEngine.h"
#include "PluginCore.h"
#include "PresetManager.h"

#include <gtest/gtest.h>

#include <AudioUnit/MusicDevice.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using austandin::Unit;

constexpr AudioUnitScope G = kAudioUnitScope_Global;
constexpr AudioUnitScope I = kAudioUnitScope_Input;
constexpr AudioUnitScope O = kAudioUnitScope_Output;

std::string text(CFStringRef string) {
    char buffer[256] = {};
    CFStringGetCString(string, buffer, sizeof buffer, kCFStringEncodingUTF8);
    return buffer;
}

class AuProperties : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(unit.openStatus(), noErr);
        PlatformStandIn::clearRecordedNotifications();
    }
    Unit unit;
};

struct InfoCase {
    AudioUnitPropertyID id;
    AudioUnitScope scope;
    AudioUnitElement element;
    OSStatus status;
    UInt32 size;
    bool writable;
};

TEST_F(AuProperties, EveryRowOfTheTable) {
    const InfoCase cases[] = {
        {kAudioUnitProperty_ClassInfo, G, 0, noErr, 8, true},
        {kAudioUnitProperty_ClassInfo, I, 0, kAudioUnitErr_InvalidScope, 0, false},
        {kAudioUnitProperty_MakeConnection, I, 0, noErr, 16, true},
        {kAudioUnitProperty_MakeConnection, I, 1, kAudioUnitErr_InvalidElement, 0, false},
        {kAudioUnitProperty_MakeConnection, G, 0, kAudioUnitErr_InvalidScope, 0, false},
        {kAudioUnitProperty_MakeConnection, O, 0, kAudioUnitErr_InvalidScope, 0, false},
        {kAudioUnitProperty_SampleRate, G, 0, noErr, 8, true},
        {kAudioUnitProperty_SampleRate, I, 0, noErr, 8, true},
        {kAudioUnitProperty_SampleRate, O, 0, noErr, 8, true},
        {kAudioUnitProperty_SampleRate, G, 1, kAudioUnitErr_InvalidElement, 0, false},
        {kAudioUnitProperty_SampleRate, I, 1, kAudioUnitErr_InvalidElement, 0, false},
        {kAudioUnitProperty_SampleRate, kAudioUnitScope_Group, 0, kAudioUnitErr_InvalidScope, 0, false},
        {kAudioUnitProperty_ParameterList, G, 0, noErr, 4 * 39, false},
        {kAudioUnitProperty_ParameterList, I, 0, noErr, 0, false},
        {kAudioUnitProperty_ParameterList, kAudioUnitScope_Part, 3, noErr, 0, false},
        {kAudioUnitProperty_ParameterInfo, G, 0, noErr, 104, false},
        {kAudioUnitProperty_ParameterInfo, G, 38, noErr, 104, false},
        {kAudioUnitProperty_ParameterInfo, G, 39, kAudioUnitErr_InvalidElement, 0, false},
        {kAudioUnitProperty_ParameterInfo, I, 0, kAudioUnitErr_InvalidScope, 0, false},
        {kAudioUnitProperty_StreamFormat, I, 0, noErr, 40, true},
        {kAudioUnitProperty_StreamFormat, O, 0, noErr, 40, true},
        {kAudioUnitProperty_StreamFormat, O, 1, kAudioUnitErr_InvalidElement, 0, false},
        {kAudioUnitProperty_ElementCount, G, 0, noErr, 4, false},
        {kAudioUnitProperty_ElementCount, kAudioUnitScope_Note, 7, noErr, 4, false},
        {kAudioUnitProperty_Latency, G, 0, noErr, 8, false},
        {kAudioUnitProperty_Latency, O, 0, kAudioUnitErr_InvalidScope, 0, false},
        {kAudioUnitProperty_SupportedNumChannels, G, 0, noErr, 4, false},
        {kAudioUnitProperty_MaximumFramesPerSlice, G, 0, noErr, 4, true},
        {kAudioUnitProperty_ParameterValueStrings, G, 0, kAudioUnitErr_InvalidParameter, 0, false},
        {kAudioUnitProperty_ParameterValueStrings, I, 0, kAudioUnitErr_InvalidScope, 0, false},
        {kAudioUnitProperty_TailTime, G, 0, kAudioUnitErr_InvalidProperty, 0, false},
        {kAudioUnitProperty_BypassEffect, G, 0, kAudioUnitErr_InvalidProperty, 0, false},
        {kAudioUnitProperty_LastRenderError, G, 0, noErr, 4, false},
        {kAudioUnitProperty_SetRenderCallback, I, 0, noErr, 16, true},
        {kAudioUnitProperty_SetRenderCallback, O, 0, kAudioUnitErr_InvalidScope, 0, false},
        {kAudioUnitProperty_SetRenderCallback, I, 1, kAudioUnitErr_InvalidElement, 0, false},
        {kAudioUnitProperty_FactoryPresets, G, 0, noErr, 8, false},
        {kAudioUnitProperty_HostCallbacks, G, 0, noErr, 40, true},
        {kAudioUnitProperty_CurrentPreset, G, 0, noErr, 16, true},
        {kAudioUnitProperty_PresentPreset, G, 0, noErr, 16, true},
        {kAudioUnitProperty_PresentPreset, I, 0, kAudioUnitErr_InvalidScope, 0, false},
        {kAudioUnitProperty_ElementName, O, 0, noErr, 8, false},
        {kAudioUnitProperty_ElementName, I, 0, kAudioUnitErr_InvalidElement, 0, false},
        {kAudioUnitProperty_ElementName, O, 1, kAudioUnitErr_InvalidElement, 0, false},
        {kAudioUnitProperty_ElementName, G, 0, kAudioUnitErr_InvalidScope, 0, false},
        // Whether the global row exists follows the effect's editor: CocoaViewTest.
        {kAudioUnitProperty_CocoaUI, I, 0, kAudioUnitErr_InvalidScope, 0, false},
        {kAudioUnitProperty_ParameterStringFromValue, G, 0, kAudioUnitErr_InvalidProperty, 0, false},
        {kAudioUnitProperty_ParameterValueFromString, G, 0, kAudioUnitErr_InvalidProperty, 0, false},
        {kMusicDeviceProperty_InstrumentCount, G, 0, noErr, 4, false},
        {kAudioUnitProperty_CPULoad, G, 0, kAudioUnitErr_InvalidProperty, 0, false},
        {kAudioUnitProperty_RenderQuality, G, 0, kAudioUnitErr_InvalidProperty, 0, false},
        {kAudioUnitProperty_InPlaceProcessing, G, 0, kAudioUnitErr_InvalidProperty, 0, false},
        {12345, G, 0, kAudioUnitErr_InvalidProperty, 0, false},
    };
    for (const InfoCase& c : cases) {
        UInt32 size = 0xDEAD;
        Boolean writable = 7;
        EXPECT_EQ(AudioUnitGetPropertyInfo(unit, c.id, c.scope, c.element, &size, &writable), c.status)
            << "property " << c.id << " scope " << c.scope << " element " << c.element;
        if (c.status != noErr) continue;
        EXPECT_EQ(size, c.size) << "property " << c.id;
        EXPECT_EQ(writable != 0, c.writable) << "property " << c.id;
    }
    EXPECT_EQ(AudioUnitGetPropertyInfo(unit, kAudioUnitProperty_Latency, G, 0, nullptr, nullptr), noErr);
}

TEST_F(AuProperties, ValuesOfTheReadableRows) {
    UInt32 count = 99;
    EXPECT_EQ(unit.getProperty(kAudioUnitProperty_ElementCount, I, 0, count), noErr);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(unit.getProperty(kAudioUnitProperty_ElementCount, O, 0, count), noErr);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(unit.getProperty(kAudioUnitProperty_ElementCount, G, 0, count), noErr);
    EXPECT_EQ(count, 0u);

    for (AudioUnitScope scope : {I, O}) {
        AudioStreamBasicDescription format{};
        ASSERT_EQ(unit.getProperty(kAudioUnitProperty_StreamFormat, scope, 0, format), noErr);
        EXPECT_EQ(format.mSampleRate, 44100.0);
        EXPECT_EQ(format.mFormatID, kAudioFormatLinearPCM);
        EXPECT_EQ(format.mFormatFlags, 0x29u);
        EXPECT_EQ(format.mBytesPerPacket, 4u);
        EXPECT_EQ(format.mFramesPerPacket, 1u);
        EXPECT_EQ(format.mBytesPerFrame, 4u);
        EXPECT_EQ(format.mChannelsPerFrame, 2u);
        EXPECT_EQ(format.mBitsPerChannel, 32u);
    }
    Float64 rate = 0;
    EXPECT_EQ(unit.getProperty(kAudioUnitProperty_SampleRate, G, 0, rate), noErr);
    EXPECT_EQ(rate, 44100.0);
    AUChannelInfo configuration{};
    EXPECT_EQ(unit.getProperty(kAudioUnitProperty_SupportedNumChannels, G, 0, configuration), noErr);
    EXPECT_EQ(configuration.inChannels, 2);
    EXPECT_EQ(configuration.outChannels, 2);
    UInt32 frames = 0;
    EXPECT_EQ(unit.getProperty(kAudioUnitProperty_MaximumFramesPerSlice, G, 0, frames), noErr);
    EXPECT_EQ(frames, 4096u);
    Float64 latency = -1;
    EXPECT_EQ(unit.getProperty(kAudioUnitProperty_Latency, G, 0, latency), noErr);
    EXPECT_EQ(latency, 0.0);
    OSStatus lastError = -1;
    EXPECT_EQ(unit.getProperty(kAudioUnitProperty_LastRenderError, G, 0, lastError), noErr);
    EXPECT_EQ(lastError, noErr);
    UInt32 instruments = 99;
    EXPECT_EQ(unit.getProperty(kMusicDeviceProperty_InstrumentCount, G, 0, instruments), noErr);
    EXPECT_EQ(instruments, 0u);

    AudioUnitParameterID ids[39];
    ASSERT_EQ(unit.getProperty(kAudioUnitProperty_ParameterList, G, 0, ids), noErr);
    for (AudioUnitParameterID i = 0; i < 39; ++i)
        EXPECT_EQ(ids[i], i);

    // The output bus carries the effect's pin label; the host owns the reference it gets.
    CFStringRef name = nullptr;
    ASSERT_EQ(unit.getProperty(kAudioUnitProperty_ElementName, O, 0, name), noErr);
    EXPECT_EQ(text(name), "Cvq");
    const CFIndex held = CFGetRetainCount(name);
    CFRelease(name);
    EXPECT_EQ(CFGetRetainCount(name), held - 1);
}

TEST_F(AuProperties, SizeRules) {
    // A null data pointer asks for the size only.
    UInt32 size = 0;
    EXPECT_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_ParameterInfo, G, 3, nullptr, &size), noErr);
    EXPECT_EQ(size, 104u);
    // Too small a buffer.
    Float64 rate = 0;
    size = 4;
    EXPECT_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_SampleRate, G, 0, &rate, &size),
              kAudioUnitErr_InvalidPropertyValue);
    AudioUnitParameterInfo info{};
    size = 100;
    EXPECT_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_ParameterInfo, G, 0, &info, &size),
              kAudioUnitErr_InvalidPropertyValue);
    AudioUnitParameterID ids[39];
    size = 4 * 38;
    EXPECT_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_ParameterList, G, 0, ids, &size),
              kAudioUnitErr_InvalidPropertyValue);
    EXPECT_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_SampleRate, G, 0, &rate, nullptr),
              kAudio_ParamError);
    const UInt32 frames = 1024;
    EXPECT_EQ(AudioUnitSetProperty(unit, kAudioUnitProperty_MaximumFramesPerSlice, G, 0, &frames, 2),
              kAudioUnitErr_InvalidPropertyValue);
    // Reading a write-only row or writing a read-only one.
    AudioUnitConnection connection{};
    EXPECT_EQ(unit.getProperty(kAudioUnitProperty_MakeConnection, I, 0, connection),
              kAudioUnitErr_InvalidProperty);
    EXPECT_EQ(unit.setProperty(kAudioUnitProperty_Latency, G, 0, Float64{0.5}),
              kAudioUnitErr_InvalidProperty);
    EXPECT_EQ(unit.setProperty(kAudioUnitProperty_ElementCount, I, 0, UInt32{2}),
              kAudioUnitErr_InvalidProperty);
    EXPECT_EQ(AudioUnitSetProperty(unit, kAudioUnitProperty_MaximumFramesPerSlice, G, 0, nullptr, 4),
              kAudio_ParamError);
}

struct ListenerLog {
    struct Call {
        void* userData;
        AudioUnit unit;
        AudioUnitPropertyID id;
        AudioUnitScope scope;
        AudioUnitElement element;
    };
    std::vector<Call> calls;
    static void listener(void* userData, AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                         AudioUnitElement element) {
        log().calls.push_back({userData, unit, id, scope, element});
    }
    static ListenerLog& log() {
        static ListenerLog instance;
        return instance;
    }
};

TEST_F(AuProperties, ListenersReplaceTheEventNotificationsOnceThereIsOne) {
    ListenerLog::log().calls.clear();
    EXPECT_EQ(unit.setProperty(kAudioUnitProperty_MaximumFramesPerSlice, G, 0, UInt32{1024}), noErr);
    auto changes = austandin::recordedEvents(kAudioUnitEvent_PropertyChange);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].mArgument.mProperty.mPropertyID, kAudioUnitProperty_MaximumFramesPerSlice);
    EXPECT_EQ(changes[0].mArgument.mProperty.mAudioUnit, unit.get());

    int first = 1, second = 2;
    ASSERT_EQ(AudioUnitAddPropertyListener(unit, kAudioUnitProperty_MaximumFramesPerSlice,
                                           &ListenerLog::listener, &first),
              noErr);
    ASSERT_EQ(AudioUnitAddPropertyListener(unit, kAudioUnitProperty_MaximumFramesPerSlice,
                                           &ListenerLog::listener, &second),
              noErr);
    PlatformStandIn::clearRecordedNotifications();
    EXPECT_EQ(unit.setProperty(kAudioUnitProperty_MaximumFramesPerSlice, G, 0, UInt32{2048}), noErr);
    EXPECT_EQ(unit.setProperty(kAudioUnitProperty_SampleRate, G, 0, Float64{48000}),
              noErr); // not listened to
    EXPECT_TRUE(PlatformStandIn::recordedNotifications().empty());
    ASSERT_EQ(ListenerLog::log().calls.size(), 2u);
    EXPECT_EQ(ListenerLog::log().calls[0].userData, &first);
    EXPECT_EQ(ListenerLog::log().calls[1].userData, &second);
    EXPECT_EQ(ListenerLog::log().calls[0].unit, unit.get());
    EXPECT_EQ(ListenerLog::log().calls[0].id, kAudioUnitProperty_MaximumFramesPerSlice);
    EXPECT_EQ(ListenerLog::log().calls[0].scope, G);

    // Removal with user data needs the user data to match; without, every entry of that proc goes.
    EXPECT_EQ(AudioUnitRemovePropertyListenerWithUserData(unit, kAudioUnitProperty_MaximumFramesPerSlice,
                                                          &ListenerLog::listener, &second),
              noErr);
    ListenerLog::log().calls.clear();
    EXPECT_EQ(unit.setProperty(kAudioUnitProperty_MaximumFramesPerSlice, G, 0, UInt32{1024}), noErr);
    ASSERT_EQ(ListenerLog::log().calls.size(), 1u);
    EXPECT_EQ(ListenerLog::log().calls[0].userData, &first);
    EXPECT_EQ(AudioUnitRemovePropertyListener(unit, kAudioUnitProperty_MaximumFramesPerSlice,
                                              &ListenerLog::listener),
              noErr);
    ListenerLog::log().calls.clear();
    EXPECT_EQ(unit.setProperty(kAudioUnitProperty_MaximumFramesPerSlice, G, 0, UInt32{4096}), noErr);
    EXPECT_TRUE(ListenerLog::log().calls.empty());
    EXPECT_EQ(austandin::recordedEvents(kAudioUnitEvent_PropertyChange).size(), 1u);

    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(AudioUnitAddPropertyListener(unit, 77, &ListenerLog::listener, nullptr), noErr) << i;
    EXPECT_EQ(AudioUnitAddPropertyListener(unit, 77, &ListenerLog::listener, nullptr), kAudio_MemFullError);
}

TEST_F(AuProperties, HostCallbacksAreStoredUpToTheirSize) {
    struct Fake {
        static OSStatus beat(void*, Float64*, Float64*) { return noErr; }
    };
    HostCallbackInfo partial{};
    partial.hostUserData = this;
    partial.beatAndTempoProc = &Fake::beat;
    partial.musicalTimeLocationProc =
        reinterpret_cast<HostCallback_GetMusicalTimeLocation>(0x1234); // not stored
    ASSERT_EQ(unit.setProperty(kAudioUnitProperty_HostCallbacks, G, 0, partial, 16), noErr);
    EXPECT_EQ(austandin::recordedEvents(kAudioUnitEvent_PropertyChange).size(), 1u);
    HostCallbackInfo stored{};
    std::memset(&stored, 0x55, sizeof stored);
    ASSERT_EQ(unit.getProperty(kAudioUnitProperty_HostCallbacks, G, 0, stored), noErr);
    EXPECT_EQ(stored.hostUserData, this);
    EXPECT_EQ(stored.beatAndTempoProc, &Fake::beat);
    EXPECT_EQ(stored.musicalTimeLocationProc, nullptr);
    EXPECT_EQ(stored.transportStateProc, nullptr);
    EXPECT_EQ(stored.transportStateProc2, nullptr);
    // The same record again is no change.
    ASSERT_EQ(unit.setProperty(kAudioUnitProperty_HostCallbacks, G, 0, partial, 16), noErr);
    EXPECT_EQ(austandin::recordedEvents(kAudioUnitEvent_PropertyChange).size(), 1u);
    // A short read gets what fits.
    void* first = nullptr;
    UInt32 size = 8;
    ASSERT_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_HostCallbacks, G, 0, &first, &size), noErr);
    EXPECT_EQ(first, this);
    EXPECT_EQ(size, 8u);
}

TEST_F(AuProperties, SampleRateChangesReachTheEffectAndEveryBus) {
    ASSERT_EQ(unit.setProperty(kAudioUnitProperty_SampleRate, O, 0, Float64{96000}), noErr);
    EXPECT_EQ(unit.component().getDspEngine().getSampleRate(), 96000.0);
    const auto changes = austandin::recordedEvents(kAudioUnitEvent_PropertyChange);
    ASSERT_EQ(changes.size(), 4u);
    const AudioUnitPropertyID ids[] = {kAudioUnitProperty_StreamFormat, kAudioUnitProperty_SampleRate,
                                       kAudioUnitProperty_StreamFormat, kAudioUnitProperty_SampleRate};
    const AudioUnitScope scopes[] = {I, I, O, O};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(changes[i].mArgument.mProperty.mPropertyID, ids[i]) << i;
        EXPECT_EQ(changes[i].mArgument.mProperty.mScope, scopes[i]) << i;
        EXPECT_EQ(changes[i].mArgument.mProperty.mElement, 0u) << i;
    }
    AudioStreamBasicDescription format{};
    ASSERT_EQ(unit.getProperty(kAudioUnitProperty_StreamFormat, I, 0, format), noErr);
    EXPECT_EQ(format.mSampleRate, 96000.0);

    PlatformStandIn::clearRecordedNotifications();
    ASSERT_EQ(unit.setProperty(kAudioUnitProperty_SampleRate, G, 0, Float64{96000}), noErr);
    EXPECT_TRUE(PlatformStandIn::recordedNotifications().empty()) << "an unchanged rate is no change";
    // A rate that is not a positive number is refused and changes nothing.
    for (Float64 bad : {0.0, -44100.0, std::nan(""), HUGE_VAL})
        EXPECT_EQ(unit.setProperty(kAudioUnitProperty_SampleRate, G, 0, bad),
                  kAudioUnitErr_InvalidPropertyValue);
    EXPECT_EQ(unit.component().getDspEngine().getSampleRate(), 96000.0);
}

AudioStreamBasicDescription floatFormat(UInt32 channels, Float64 rate = 44100.0) {
    AudioStreamBasicDescription format{};
    format.mSampleRate = rate;
    format.mFormatID = kAudioFormatLinearPCM;
    format.mFormatFlags =
        kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked | kAudioFormatFlagIsNonInterleaved;
    format.mBytesPerPacket = 4;
    format.mFramesPerPacket = 1;
    format.mBytesPerFrame = 4;
    format.mChannelsPerFrame = channels;
    format.mBitsPerChannel = 32;
    return format;
}

TEST_F(AuProperties, OnlyNonInterleavedFloatWithTheBusWidthIsAccepted) {
    struct FormatCase {
        const char* name;
        AudioStreamBasicDescription format;
    };
    std::vector<FormatCase> refused;
    refused.push_back({"mono on the stereo bus", floatFormat(1)});
    refused.push_back({"no channels", floatFormat(0)});
    refused.push_back({"three channels", floatFormat(3)});
    auto changed = [](auto change) {
        AudioStreamBasicDescription f = floatFormat(2);
        change(f);
        return f;
    };
    refused.push_back({"interleaved", changed([](auto& f) { f.mFormatFlags = kAudioFormatFlagIsFloat; })});
    refused.push_back({"integer", changed([](auto& f) {
                           f.mFormatFlags =
                               kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsNonInterleaved;
                       })});
    refused.push_back({"not PCM", changed([](auto& f) { f.mFormatID = 0x2E6D7033; })});
    refused.push_back({"16 bits", changed([](auto& f) { f.mBitsPerChannel = 16; })});
    refused.push_back({"two frames per packet", changed([](auto& f) { f.mFramesPerPacket = 2; })});
    refused.push_back({"8 bytes per frame", changed([](auto& f) {
                           f.mBytesPerFrame = 8;
                           f.mBytesPerPacket = 8;
                       })});
    for (const FormatCase& c : refused) {
        EXPECT_EQ(unit.setProperty(kAudioUnitProperty_StreamFormat, I, 0, c.format),
                  kAudioUnitErr_FormatNotSupported)
            << c.name;
        EXPECT_EQ(unit.setProperty(kAudioUnitProperty_StreamFormat, O, 0, c.format),
                  kAudioUnitErr_FormatNotSupported)
            << c.name;
    }
    EXPECT_EQ(unit.setProperty(kAudioUnitProperty_StreamFormat, I, 0, floatFormat(2, 48000)), noErr);
    Float64 rate = 0;
    ASSERT_EQ(unit.getProperty(kAudioUnitProperty_SampleRate, O, 0, rate), noErr);
    EXPECT_EQ(rate, 48000.0);
    EXPECT_EQ(unit.setProperty(kAudioUnitProperty_StreamFormat, O, 1, floatFormat(2)),
              kAudioUnitErr_InvalidElement);
}

TEST_F(AuProperties, SliceSizeChangesReachTheEffect) {
    ASSERT_EQ(unit.setProperty(kAudioUnitProperty_MaximumFramesPerSlice, G, 0, UInt32{8192}), noErr);
    AEffect* effect = unit.component().getVSTPlugIn().getAEffect();
    EXPECT_EQ(VSTPlugIn::staticAudioMasterCallback(effect, audioMasterGetBlockSize, 0, 0, nullptr, 0), 8192);
    const auto changes = austandin::recordedEvents(kAudioUnitEvent_PropertyChange);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].mArgument.mProperty.mPropertyID, kAudioUnitProperty_MaximumFramesPerSlice);
    PlatformStandIn::clearRecordedNotifications();
    ASSERT_EQ(unit.setProperty(kAudioUnitProperty_MaximumFramesPerSlice, G, 0, UInt32{8192}), noErr);
    EXPECT_TRUE(PlatformStandIn::recordedNotifications().empty());
}

} // namespace
