// The render path: argument checks, one effect process per time stamp, render notifications and action
// flags, input from callbacks and connections, buffers supplied or not, several output buses, and the
// host's musical time as the effect sees it.

#include "StandInAuHost.h"

#include "DspEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using austandin::HostBuffers;
using austandin::InputSignal;
using austandin::Unit;

constexpr AudioUnitScope G = kAudioUnitScope_Global;
constexpr AudioUnitScope I = kAudioUnitScope_Input;

class AuRender : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(unit.openStatus(), noErr);
        ASSERT_EQ(AudioUnitInitialize(unit), noErr);
    }
    void feed(Unit& target, InputSignal& signal) {
        ASSERT_EQ(target.setProperty(kAudioUnitProperty_SetRenderCallback, I, 0, signal.callbackStruct()),
                  noErr);
    }
    OSStatus pull(Unit& target, HostBuffers& buffers, Float64 sampleTime, UInt32 frames, UInt32 bus = 0,
                  AudioUnitRenderActionFlags* flags = nullptr, bool withData = true) {
        const AudioTimeStamp stamp = austandin::timeStamp(sampleTime);
        return AudioUnitRender(target, flags, &stamp, bus, frames, buffers.list(withData));
    }
    Unit unit;
};

TEST_F(AuRender, BadArgumentsGiveParamErr) {
    HostBuffers buffers(2, 4097);
    const AudioTimeStamp stamp = austandin::timeStamp(0);
    EXPECT_EQ(AudioUnitRender(unit, nullptr, &stamp, 0, 64, nullptr), kAudio_ParamError);
    EXPECT_EQ(AudioUnitRender(unit, nullptr, nullptr, 0, 64, buffers.list()), kAudio_ParamError);
    EXPECT_EQ(AudioUnitRender(unit, nullptr, &stamp, 1, 64, buffers.list()), kAudio_ParamError);
    EXPECT_EQ(AudioUnitRender(unit, nullptr, &stamp, 0, 4097, buffers.list()), kAudio_ParamError);
    EXPECT_EQ(AudioUnitRender(unit, nullptr, &stamp, 0, 4096, buffers.list()), noErr);

    ASSERT_EQ(unit.setProperty(kAudioUnitProperty_MaximumFramesPerSlice, G, 0, UInt32{8192}), noErr);
    EXPECT_EQ(pull(unit, buffers, 4096, 4097), noErr);
    for (UInt32 c = 0; c < 2; ++c)
        for (float v : buffers.channelSamples(c))
            ASSERT_TRUE(std::isfinite(v));
}

TEST_F(AuRender, AnUnconnectedInputIsSilence) {
    HostBuffers buffers(2, 512);
    std::fill_n(buffers.channel(0), 512, 9.0f);
    for (int block = 0; block < 8; ++block)
        ASSERT_EQ(pull(unit, buffers, block * 512.0, 512), noErr);
    for (UInt32 c = 0; c < 2; ++c)
        for (float v : buffers.channelSamples(c))
            ASSERT_LT(std::fabs(v), 1e-6f);
}

TEST_F(AuRender, OneProcessPerTimeStampUntilReset) {
    InputSignal signal;
    signal.samples.assign(2048, 0.25f);
    feed(unit, signal);
    HostBuffers buffers(2, 256);
    ASSERT_EQ(pull(unit, buffers, 0, 256), noErr);
    ASSERT_EQ(pull(unit, buffers, 0, 256), noErr);
    EXPECT_EQ(signal.calls, 1) << "the same time stamp reuses the processed slice";
    ASSERT_EQ(pull(unit, buffers, 256, 256), noErr);
    EXPECT_EQ(signal.calls, 2);
    ASSERT_EQ(AudioUnitReset(unit, G, 0), noErr);
    ASSERT_EQ(pull(unit, buffers, 256, 256), noErr);
    EXPECT_EQ(signal.calls, 3) << "after a reset the same time stamp processes again";
    // A time stamp without a sample time (NaN) always processes.
    ASSERT_EQ(pull(unit, buffers, std::nan(""), 256), noErr);
    ASSERT_EQ(pull(unit, buffers, std::nan(""), 256), noErr);
    EXPECT_EQ(signal.calls, 5);
}

TEST_F(AuRender, TheInputCallbackIsHeard) {
    InputSignal signal;
    signal.samples.assign(1024, 0.0f);
    signal.samples[100] = 1.0f;
    feed(unit, signal);
    HostBuffers buffers(2, 512);
    ASSERT_EQ(pull(unit, buffers, 0, 512), noErr);
    // The dry path passes the impulse at its own sample.
    EXPECT_GT(std::fabs(buffers.channelSamples(0)[100]), 0.1f);
    EXPECT_GT(std::fabs(buffers.channelSamples(1)[100]), 0.1f);
    EXPECT_LT(std::fabs(buffers.channelSamples(0)[50]), 1e-6f);

    signal.result = -5555;
    EXPECT_EQ(pull(unit, buffers, 512, 512), -5555);
    signal.result = noErr;
    const int calls = signal.calls;
    EXPECT_EQ(pull(unit, buffers, 512, 512), noErr) << "a failed slice is rendered again";
    EXPECT_EQ(signal.calls, calls + 1);
}

TEST_F(AuRender, NullDataPointersGetTheUnitsBuffersAndExtraBuffersGetSilence) {
    InputSignal signal;
    signal.samples.assign(256, 0.5f);
    feed(unit, signal);
    HostBuffers buffers(2, 256);
    AudioBufferList* list = buffers.list(false);
    const AudioTimeStamp stamp = austandin::timeStamp(0);
    ASSERT_EQ(AudioUnitRender(unit, nullptr, &stamp, 0, 256, list), noErr);
    AudioBuffer* entries = list->mBuffers;
    for (UInt32 b = 0; b < 2; ++b) {
        ASSERT_NE(entries[b].mData, nullptr);
        EXPECT_EQ(entries[b].mDataByteSize, 256u * 4u);
        EXPECT_GT(std::fabs(static_cast<float*>(entries[b].mData)[10]), 0.1f);
    }

    HostBuffers three(3, 256);
    std::fill_n(three.channel(2), 256, 7.0f);
    ASSERT_EQ(pull(unit, three, 256, 256), noErr);
    for (float v : three.channelSamples(2))
        ASSERT_EQ(v, 0.0f);
}

struct NotifyLog {
    struct Call {
        int who;
        AudioUnitRenderActionFlags flags;
        UInt32 bus, frames;
    };
    std::vector<Call> calls;
    int ids[3] = {1, 2, 3};
    static OSStatus notify(void* refCon, AudioUnitRenderActionFlags* flags, const AudioTimeStamp*, UInt32 bus,
                           UInt32 frames, AudioBufferList*) {
        log().calls.push_back({*static_cast<int*>(refCon), *flags, bus, frames});
        return noErr;
    }
    static NotifyLog& log() {
        static NotifyLog instance;
        return instance;
    }
};

TEST_F(AuRender, NotificationsAroundEachRenderLastAddedFirst) {
    NotifyLog& log = NotifyLog::log();
    log.calls.clear();
    ASSERT_EQ(AudioUnitAddRenderNotify(unit, &NotifyLog::notify, &log.ids[0]), noErr);
    ASSERT_EQ(AudioUnitAddRenderNotify(unit, &NotifyLog::notify, &log.ids[1]), noErr);
    HostBuffers buffers(2, 64);
    AudioUnitRenderActionFlags flags =
        kAudioUnitRenderAction_DoNotCheckRenderArgs | kAudioUnitRenderAction_OutputIsSilence;
    ASSERT_EQ(pull(unit, buffers, 0, 64, 0, &flags), noErr);
    ASSERT_EQ(log.calls.size(), 4u);
    const int order[] = {2, 1, 2, 1};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(log.calls[i].who, order[i]) << i;
        EXPECT_EQ(log.calls[i].frames, 64u);
        EXPECT_EQ(log.calls[i].bus, 0u);
        EXPECT_NE(log.calls[i].flags & kAudioUnitRenderAction_DoNotCheckRenderArgs, 0u);
    }
    EXPECT_NE(log.calls[0].flags & kAudioUnitRenderAction_PreRender, 0u);
    EXPECT_EQ(log.calls[0].flags & kAudioUnitRenderAction_PostRender, 0u);
    EXPECT_NE(log.calls[2].flags & kAudioUnitRenderAction_PostRender, 0u);
    EXPECT_EQ(
        log.calls[2].flags & (kAudioUnitRenderAction_PreRender | kAudioUnitRenderAction_OutputIsSilence), 0u);
    EXPECT_EQ(flags, kAudioUnitRenderAction_DoNotCheckRenderArgs)
        << "no post-render bit, never silent output";

    ASSERT_EQ(AudioUnitRemoveRenderNotify(unit, &NotifyLog::notify, &log.ids[1]), noErr);
    log.calls.clear();
    ASSERT_EQ(pull(unit, buffers, 64, 64), noErr);
    ASSERT_EQ(log.calls.size(), 2u);
    EXPECT_EQ(log.calls[0].who, 1);

    for (int i = 1; i < 128; ++i)
        ASSERT_EQ(AudioUnitAddRenderNotify(unit, &NotifyLog::notify, &log.ids[2]), noErr) << i;
    EXPECT_EQ(AudioUnitAddRenderNotify(unit, &NotifyLog::notify, &log.ids[2]), kAudio_MemFullError);
    ASSERT_EQ(AudioUnitRemoveRenderNotify(unit, &NotifyLog::notify, &log.ids[2]), noErr);
    log.calls.clear();
    ASSERT_EQ(pull(unit, buffers, 128, 64), noErr);
    EXPECT_EQ(log.calls.size(), 2u);
}

TEST_F(AuRender, AConnectedUnitIsPulledForItsOutput) {
    Unit source;
    ASSERT_EQ(source.openStatus(), noErr);
    InputSignal signal;
    signal.samples.assign(1024, 0.0f);
    signal.samples[30] = 1.0f;
    feed(source, signal);
    feed(unit, signal); // replaced by the connection below
    PlatformStandIn::clearRecordedNotifications();

    const AudioUnitConnection wrongElement{source.get(), 0, 1};
    EXPECT_EQ(unit.setProperty(kAudioUnitProperty_MakeConnection, I, 0, wrongElement),
              kAudioUnitErr_InvalidPropertyValue);
    const AudioUnitConnection connection{source.get(), 0, 0};
    ASSERT_EQ(unit.setProperty(kAudioUnitProperty_MakeConnection, I, 0, connection), noErr);
    const auto changes = austandin::recordedEvents(kAudioUnitEvent_PropertyChange);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].mArgument.mProperty.mPropertyID, kAudioUnitProperty_MakeConnection);
    EXPECT_EQ(changes[1].mArgument.mProperty.mPropertyID, kAudioUnitProperty_SetRenderCallback);
    // A connected input takes its rate from the source.
    Boolean writable = 1;
    ASSERT_EQ(AudioUnitGetPropertyInfo(unit, kAudioUnitProperty_SampleRate, I, 0, nullptr, &writable), noErr);
    EXPECT_EQ(writable, 0);
    EXPECT_EQ(unit.setProperty(kAudioUnitProperty_SampleRate, I, 0, Float64{48000}),
              kAudioUnitErr_InvalidProperty);

    HostBuffers buffers(2, 256);
    ASSERT_EQ(pull(unit, buffers, 0, 256), noErr);
    EXPECT_EQ(signal.calls, 1) << "only the source's callback is asked";
    // The impulse went through both echoes' dry paths.
    EXPECT_GT(std::fabs(buffers.channelSamples(0)[30]), 0.05f);

    // A failing source fails the pull with its status.
    signal.result = -777;
    EXPECT_EQ(pull(unit, buffers, 256, 256), -777);
    signal.result = noErr;

    // A render callback replaces the connection again.
    PlatformStandIn::clearRecordedNotifications();
    InputSignal direct;
    feed(unit, direct);
    ASSERT_EQ(pull(unit, buffers, 512, 256), noErr);
    EXPECT_EQ(direct.calls, 1);
    const auto back = austandin::recordedEvents(kAudioUnitEvent_PropertyChange);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].mArgument.mProperty.mPropertyID, kAudioUnitProperty_MakeConnection);
    EXPECT_EQ(back[1].mArgument.mProperty.mPropertyID, kAudioUnitProperty_SetRenderCallback);
}

TEST(AuRenderBuses, SeveralOutputBusesShareOneProcessPerTimeStamp) {
    Unit wide(austandin::wideComponent(kAudioUnitType_Effect, 6));
    ASSERT_EQ(wide.openStatus(), noErr);
    ASSERT_EQ(wide.component().getOutputBusCount(), 3);
    InputSignal signal;
    signal.samples.assign(512, 0.5f);
    ASSERT_EQ(wide.setProperty(kAudioUnitProperty_SetRenderCallback, I, 0, signal.callbackStruct()), noErr);
    HostBuffers buffers(2, 128);
    const AudioTimeStamp first = austandin::timeStamp(0);
    for (UInt32 bus = 0; bus < 3; ++bus)
        EXPECT_EQ(AudioUnitRender(wide, nullptr, &first, bus, 128, buffers.list()), noErr) << bus;
    EXPECT_EQ(signal.calls, 1);
    EXPECT_EQ(AudioUnitRender(wide, nullptr, &first, 3, 128, buffers.list()), kAudio_ParamError);
    const AudioTimeStamp next = austandin::timeStamp(128);
    for (UInt32 bus : {2u, 0u})
        EXPECT_EQ(AudioUnitRender(wide, nullptr, &next, bus, 128, buffers.list()), noErr) << bus;
    EXPECT_EQ(signal.calls, 2);
}

// ---- host time

struct HostClock {
    Float64 beat = 8.0;
    Float64 tempo = 90.0;
    Float32 numerator = 3.7f;
    UInt32 denominator = 8;
    Float64 downBeat = 6.0;
    Boolean playing = 1;
    Boolean changed = 0;
    Boolean cycling = 1;
    Float64 timeLine = 12345.0;
    OSStatus result = noErr;

    static OSStatus beatAndTempo(void* user, Float64* beat, Float64* tempo) {
        auto* clock = static_cast<HostClock*>(user);
        if (clock->result != noErr) return clock->result;
        *beat = clock->beat;
        *tempo = clock->tempo;
        return noErr;
    }
    static OSStatus musicalTime(void* user, UInt32* toNextBeat, Float32* numerator, UInt32* denominator,
                                Float64* downBeat) {
        auto* clock = static_cast<HostClock*>(user);
        *toNextBeat = 17;
        *numerator = clock->numerator;
        *denominator = clock->denominator;
        *downBeat = clock->downBeat;
        return clock->result;
    }
    static OSStatus transport(void* user, Boolean* playing, Boolean* changed, Float64* timeLine,
                              Boolean* cycling, Float64* cycleStart, Float64* cycleEnd) {
        auto* clock = static_cast<HostClock*>(user);
        *playing = clock->playing;
        *changed = clock->changed;
        *timeLine = clock->timeLine;
        *cycling = clock->cycling;
        *cycleStart = 4.0;
        *cycleEnd = 20.0;
        return clock->result;
    }
};

struct TimeCase {
    const char* name;
    bool beat, musical, transport;
    bool playing, changed;
    VstInt32 flags;
    double engineTempo;
};

class AuHostTime : public testing::TestWithParam<TimeCase> {};

TEST_P(AuHostTime, CallbacksBecomeTheEffectsTimeRecord) {
    const TimeCase& c = GetParam();
    Unit unit;
    ASSERT_EQ(unit.openStatus(), noErr);
    ASSERT_EQ(AudioUnitInitialize(unit), noErr);
    HostClock clock;
    clock.playing = c.playing;
    clock.changed = c.changed;
    HostCallbackInfo callbacks{};
    callbacks.hostUserData = &clock;
    if (c.beat) callbacks.beatAndTempoProc = &HostClock::beatAndTempo;
    if (c.musical) callbacks.musicalTimeLocationProc = &HostClock::musicalTime;
    if (c.transport) callbacks.transportStateProc = &HostClock::transport;
    ASSERT_EQ(unit.setProperty(kAudioUnitProperty_HostCallbacks, G, 0, callbacks), noErr);
    ASSERT_EQ(unit.setProperty(kAudioUnitProperty_SampleRate, G, 0, Float64{48000}), noErr);

    HostBuffers buffers(2, 64);
    const AudioTimeStamp stamp = austandin::timeStamp(4800);
    ASSERT_EQ(AudioUnitRender(unit, nullptr, &stamp, 0, 64, buffers.list()), noErr);

    AEffect* effect = unit.component().getVSTPlugIn().getAEffect();
    const auto* time = reinterpret_cast<const VstTimeInfo*>(
        VSTPlugIn::staticAudioMasterCallback(effect, audioMasterGetTime, 0, 0, nullptr, 0));
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->flags, c.flags) << c.name;
    EXPECT_EQ(time->sampleRate, 48000.0);
    EXPECT_EQ(time->samplePos, c.transport ? 12345.0 : 4800.0);
    if (c.beat) {
        EXPECT_EQ(time->ppqPos, 8.0);
        EXPECT_EQ(time->tempo, 90.0);
    }
    if (c.musical) {
        EXPECT_EQ(time->timeSigNumerator, 3);
        EXPECT_EQ(time->timeSigDenominator, 8);
        EXPECT_EQ(time->barStartPos, 6.0);
    }
    if (c.transport) {
        EXPECT_EQ(time->cycleStartPos, 4.0);
        EXPECT_EQ(time->cycleEndPos, 20.0);
    }
    // The effect takes the host's tempo only with a moving (or just changed) transport.
    EXPECT_EQ(unit.component().getDspEngine().getTempo(), c.engineTempo) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Callbacks, AuHostTime,
    testing::Values(TimeCase{"None", false, false, false, false, false, 0, 120.0},
                    TimeCase{"BeatOnlyIsUntimed", true, false, false, false, false, 0x600, 120.0},
                    TimeCase{"Stopped", true, false, true, false, false, 0x600 | 0x1000 | 4, 120.0},
                    TimeCase{"Playing", true, false, true, true, false, 0x600 | 0x1000 | 4 | 2, 90.0},
                    TimeCase{"JustChanged", true, false, true, false, true, 0x600 | 0x1000 | 4 | 1, 90.0},
                    TimeCase{"Everything", true, true, true, true, false, 0x600 | 0x2800 | 0x1000 | 4 | 2,
                             90.0}),
    [](const testing::TestParamInfo<TimeCase>& info) { return info.param.name; });

TEST(AuHostTimeFailure, AFailingCallbackLeavesItsFieldsOut) {
    Unit unit;
    ASSERT_EQ(unit.openStatus(), noErr);
    HostClock clock;
    clock.result = -1;
    HostCallbackInfo callbacks{&clock, &HostClock::beatAndTempo, &HostClock::musicalTime,
                               &HostClock::transport, nullptr};
    ASSERT_EQ(unit.setProperty(kAudioUnitProperty_HostCallbacks, G, 0, callbacks), noErr);
    HostBuffers buffers(2, 64);
    const AudioTimeStamp stamp = austandin::timeStamp(640);
    ASSERT_EQ(AudioUnitRender(unit, nullptr, &stamp, 0, 64, buffers.list()), noErr);
    AEffect* effect = unit.component().getVSTPlugIn().getAEffect();
    const auto* time = reinterpret_cast<const VstTimeInfo*>(
        VSTPlugIn::staticAudioMasterCallback(effect, audioMasterGetTime, 0, 0, nullptr, 0));
    EXPECT_EQ(time->flags, 0);
    EXPECT_EQ(time->samplePos, 640.0);
    EXPECT_EQ(unit.component().getDspEngine().getTempo(), 120.0);
}

} // namespace
