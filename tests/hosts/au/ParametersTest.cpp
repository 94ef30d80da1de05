// Parameters: scope and id checks, the mapping to natural values, scheduled changes and the listener
// notifications that an edit inside the plug-in produces.

#include "StandInAuHost.h"

#include "Parameters.h"
#include "PluginCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using austandin::Unit;

std::string text(CFStringRef string) {
    if (string == nullptr) return "(null)";
    char buffer[256] = {};
    CFStringGetCString(string, buffer, sizeof buffer, kCFStringEncodingUTF8);
    return buffer;
}

class AuParameters : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(unit.openStatus(), noErr); }
    const Parameters& parameters() { return unit.component().getPluginCore().getParameters(); }
    Unit unit;
};

TEST_F(AuParameters, ScopeAndIdChecks) {
    struct Case {
        AudioUnitParameterID id;
        AudioUnitScope scope;
        OSStatus expected;
    };
    for (const Case& c : {Case{0, kAudioUnitScope_Global, noErr}, Case{38, kAudioUnitScope_Global, noErr},
                          Case{0, kAudioUnitScope_Input, kAudioUnitErr_InvalidScope},
                          Case{0, kAudioUnitScope_Output, kAudioUnitErr_InvalidScope},
                          Case{39, kAudioUnitScope_Input, kAudioUnitErr_InvalidScope},
                          Case{39, kAudioUnitScope_Global, kAudioUnitErr_InvalidParameter},
                          Case{0xFFFFFFFF, kAudioUnitScope_Global, kAudioUnitErr_InvalidParameter}}) {
        AudioUnitParameterValue value = -1.0f;
        EXPECT_EQ(AudioUnitGetParameter(unit, c.id, c.scope, 0, &value), c.expected)
            << c.id << "/" << c.scope;
        EXPECT_EQ(AudioUnitSetParameter(unit, c.id, c.scope, 0, 0.5f, 0), c.expected)
            << c.id << "/" << c.scope;
    }
}

TEST_F(AuParameters, ValuesTravelToTheProgramAndBackInNaturalUnits) {
    for (int i = 0; i < 39; ++i) {
        const float natural = parameters().getNaturalMinimumValue(static_cast<std::size_t>(i)) +
                              (parameters().getNaturalMaximumValue(static_cast<std::size_t>(i)) -
                               parameters().getNaturalMinimumValue(static_cast<std::size_t>(i))) *
                                  (0.1f + 0.02f * static_cast<float>(i));
        ASSERT_EQ(AudioUnitSetParameter(unit, static_cast<AudioUnitParameterID>(i), kAudioUnitScope_Global, 0,
                                        natural, 17),
                  noErr);
        EXPECT_NEAR(unit.programValue(i), 0.1f + 0.02f * static_cast<float>(i), 1e-6f) << i;
        AudioUnitParameterValue back = -1.0f;
        ASSERT_EQ(AudioUnitGetParameter(unit, static_cast<AudioUnitParameterID>(i), kAudioUnitScope_Global, 0,
                                        &back),
                  noErr);
        EXPECT_NEAR(back, natural, 1e-5f) << i;
    }
    // Hostile host values never reach the program as they are.
    ASSERT_EQ(AudioUnitSetParameter(unit, 8, kAudioUnitScope_Global, 0, 0.25f, 0), noErr);
    EXPECT_EQ(AudioUnitSetParameter(unit, 8, kAudioUnitScope_Global, 0, std::nanf(""), 0), noErr);
    EXPECT_FLOAT_EQ(unit.programValue(8), 0.25f);
    EXPECT_EQ(AudioUnitSetParameter(unit, 8, kAudioUnitScope_Global, 0, 7.0f, 0), noErr);
    EXPECT_FLOAT_EQ(unit.programValue(8), 1.0f);
}

TEST_F(AuParameters, InfoDescribesEachParameterFromTheParameterSet) {
    for (AudioUnitParameterID id = 0; id < 39; ++id) {
        AudioUnitParameterInfo info{};
        ASSERT_EQ(unit.getProperty(kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, id, info),
                  noErr);
        const std::size_t i = id;
        EXPECT_EQ(info.name[0], 0) << id;
        EXPECT_EQ(text(info.cfNameString), parameters().getShortName(i)) << id;
        EXPECT_EQ(info.flags, 0xC8000000u) << id;
        EXPECT_EQ(info.clumpID, 0u);
        EXPECT_EQ(info.minValue, parameters().getNaturalMinimumValue(i));
        EXPECT_EQ(info.maxValue, parameters().getNaturalMaximumValue(i));
        EXPECT_EQ(info.defaultValue, parameters().getNaturalDefaultValue(i));
        const bool staticLabel = parameters().hasLabel(i) && !parameters().labelIsDynamic(i);
        if (staticLabel) {
            EXPECT_EQ(info.unit, kAudioUnitParameterUnit_CustomUnit) << id;
            EXPECT_EQ(text(info.unitName), parameters().getLabel(i)) << id;
        } else {
            EXPECT_EQ(info.unit, kAudioUnitParameterUnit_Generic) << id;
            EXPECT_EQ(info.unitName, nullptr) << id;
        }
    }
    // "LP1" is in Hz, "pitch 1" in semitones; the others have no fixed unit.
    AudioUnitParameterInfo lowPass{};
    ASSERT_EQ(unit.getProperty(kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, 9, lowPass), noErr);
    EXPECT_EQ(text(lowPass.unitName), "Hz");
    AudioUnitParameterInfo pitch{};
    ASSERT_EQ(unit.getProperty(kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, 11, pitch), noErr);
    EXPECT_EQ(text(pitch.unitName), "st");
}

TEST(AuParameterScaling, NaturalRangeAndWholeNumberUnits) {
    struct Case {
        float minimum, maximum;
        AudioUnitParameterUnit unit;
        float normalised;
        float natural;
    };
    const Case cases[] = {
        {0.0f, 1.0f, kAudioUnitParameterUnit_Generic, 0.37f, 0.37f},
        {-12.0f, 12.0f, kAudioUnitParameterUnit_Generic, 0.25f, -6.0f},
        {20.0f, 20000.0f, kAudioUnitParameterUnit_CustomUnit, 0.5f, 10010.0f},
        {0.0f, 10.0f, kAudioUnitParameterUnit_Indexed, 0.26f, 3.0f},
        {0.0f, 10.0f, kAudioUnitParameterUnit_Indexed, 0.24f, 2.0f},
        {0.0f, 1.0f, kAudioUnitParameterUnit_Boolean, 0.49f, 0.0f},
        {0.0f, 1.0f, kAudioUnitParameterUnit_Boolean, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        AudioUnitParameterInfo info{};
        info.minValue = c.minimum;
        info.maxValue = c.maximum;
        info.unit = c.unit;
        EXPECT_NEAR(AmbrelComponent::scaleToAUParameter(info, c.normalised), c.natural, 1e-3f)
            << c.minimum << ".." << c.maximum << " at " << c.normalised;
    }
    AudioUnitParameterInfo info{};
    info.minValue = -12.0f;
    info.maxValue = 12.0f;
    EXPECT_FLOAT_EQ(AmbrelComponent::scaleFromAUParameter(info, -6.0f), 0.25f);
    EXPECT_FLOAT_EQ(AmbrelComponent::scaleFromAUParameter(info, 12.0f), 1.0f);
}

TEST_F(AuParameters, AnEditInsideThePlugInNotifiesListenersWithItsGesture) {
    PluginCore& core = unit.component().getPluginCore();
    PlatformStandIn::clearRecordedNotifications();
    core.notifyBeginEdit(8);
    core.paramValueChanged(8, 0.3f);
    core.notifyEndEdit(8);

    const auto all = PlatformStandIn::recordedNotifications();
    ASSERT_EQ(all.size(), 4u);
    using Kind = PlatformStandIn::Notification::Kind;
    EXPECT_EQ(all[0].kind, Kind::event);
    EXPECT_EQ(all[0].event.mEventType, kAudioUnitEvent_BeginParameterChangeGesture);
    EXPECT_EQ(all[1].kind, Kind::parameter);
    EXPECT_EQ(all[2].kind, Kind::event);
    EXPECT_EQ(all[2].event.mEventType, kAudioUnitEvent_ParameterValueChange);
    EXPECT_EQ(all[3].kind, Kind::event);
    EXPECT_EQ(all[3].event.mEventType, kAudioUnitEvent_EndParameterChangeGesture);
    for (const auto& n : all) {
        const AudioUnitParameter& p = n.kind == Kind::parameter ? n.parameter : n.event.mArgument.mParameter;
        EXPECT_EQ(p.mAudioUnit, unit.get());
        EXPECT_EQ(p.mParameterID, 8u);
        EXPECT_EQ(p.mScope, kAudioUnitScope_Global);
        EXPECT_EQ(p.mElement, 0u);
        EXPECT_EQ(n.sendingListener, nullptr);
        EXPECT_EQ(n.sendingObject, nullptr);
    }
    EXPECT_FLOAT_EQ(unit.programValue(8), 0.3f);

    // Gestures on an index that is no parameter are not passed on.
    PlatformStandIn::clearRecordedNotifications();
    AEffect* effect = unit.component().getVSTPlugIn().getAEffect();
    EXPECT_EQ(VSTPlugIn::staticAudioMasterCallback(effect, audioMasterBeginEdit, 39, 0, nullptr, 0), 1);
    EXPECT_EQ(VSTPlugIn::staticAudioMasterCallback(effect, audioMasterEndEdit, -1, 0, nullptr, 0), 1);
    EXPECT_TRUE(PlatformStandIn::recordedNotifications().empty());
}

AudioUnitParameterEvent immediate(AudioUnitParameterID id, float value,
                                  AudioUnitScope scope = kAudioUnitScope_Global) {
    AudioUnitParameterEvent event{};
    event.scope = scope;
    event.parameter = id;
    event.eventType = kParameterEvent_Immediate;
    event.eventValues.immediate.value = value;
    return event;
}

AudioUnitParameterEvent ramped(AudioUnitParameterID id, float start, float end) {
    AudioUnitParameterEvent event{};
    event.scope = kAudioUnitScope_Global;
    event.parameter = id;
    event.eventType = kParameterEvent_Ramped;
    event.eventValues.ramp = {0, 64, start, end};
    return event;
}

TEST_F(AuParameters, ScheduledEventsApplyInOrderUntilAnError) {
    const float before = unit.programValue(5);
    const AudioUnitParameterEvent valid[] = {immediate(2, 0.4f), ramped(5, 0.9f, 0.1f), immediate(7, 0.6f)};
    EXPECT_EQ(AudioUnitScheduleParameters(unit, valid, 3), noErr);
    EXPECT_FLOAT_EQ(unit.programValue(2), 0.4f);
    EXPECT_FLOAT_EQ(unit.programValue(5), before) << "ramps are not followed";
    EXPECT_FLOAT_EQ(unit.programValue(7), 0.6f);

    // An invalid id stops the list; the error comes after what was applied.
    const AudioUnitParameterEvent badId[] = {immediate(2, 0.1f), immediate(50, 0.5f), immediate(7, 0.2f)};
    EXPECT_EQ(AudioUnitScheduleParameters(unit, badId, 3), kAudioUnitErr_InvalidParameter);
    EXPECT_FLOAT_EQ(unit.programValue(2), 0.1f);
    EXPECT_FLOAT_EQ(unit.programValue(7), 0.6f);

    const AudioUnitParameterEvent badScope[] = {immediate(2, 0.3f),
                                                immediate(7, 0.9f, kAudioUnitScope_Input)};
    EXPECT_EQ(AudioUnitScheduleParameters(unit, badScope, 2), kAudioUnitErr_InvalidScope);
    EXPECT_FLOAT_EQ(unit.programValue(2), 0.3f);
    EXPECT_FLOAT_EQ(unit.programValue(7), 0.6f);

    EXPECT_EQ(AudioUnitScheduleParameters(unit, nullptr, 0), noErr);
    EXPECT_EQ(AudioUnitScheduleParameters(unit, nullptr, 2), kAudio_ParamError);
}

} // namespace
