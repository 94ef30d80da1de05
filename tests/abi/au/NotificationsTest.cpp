/*
 * Sends parameter and event notifications through the AudioToolbox calls and reads them back from
 * one process-wide record. Both kinds share that record, so their relative order can be checked.
 * The fixture empties it around each test, and the tests inspect it by index or by size.
 */
#include <AudioToolbox/AudioToolbox.h>
#include <PlatformStandIn.h>

#include <gtest/gtest.h>

// Listener notifications are recorded in call order with everything the unit sent, so a test host can
// check what a component told its host.

namespace {

// Clearing on both sides keeps entries left by other tests out of these counts and leaves none
// behind for the next.
class NotificationsTest : public ::testing::Test {
protected:
    void SetUp() override { PlatformStandIn::clearRecordedNotifications(); }
    void TearDown() override { PlatformStandIn::clearRecordedNotifications(); }

    // Any distinct address serves as a unit here: notifications never call into it.
    AudioUnit unit = reinterpret_cast<AudioUnit>(&unitStorage);
    // Declared after unit, which is harmless because only its address is taken there and its value
    // is not read.
    int unitStorage = 0;
};

// Fills the parameter member of the event's argument, so it suits value and gesture events only. A
// property change uses the other member and is built by hand in the test.
AudioUnitEvent parameterEvent(AudioUnitEventType type, AudioUnit unit, AudioUnitParameterID id) {
    AudioUnitEvent event{};
    event.mEventType = type;
    event.mArgument.mParameter = AudioUnitParameter{unit, id, kAudioUnitScope_Global, 0};
    return event;
}

// The sequence a component sends for one automated edit: gesture begin, value (both kinds), gesture end,
// then a property change.
TEST_F(NotificationsTest, EveryNotificationIsKeptInOrderWithItsContents) {
    const AudioUnitParameter parameter{unit, 8, kAudioUnitScope_Global, 0};
    AudioUnitEvent begin = parameterEvent(kAudioUnitEvent_BeginParameterChangeGesture, unit, 8);
    AudioUnitEvent change = parameterEvent(kAudioUnitEvent_ParameterValueChange, unit, 8);
    AudioUnitEvent end = parameterEvent(kAudioUnitEvent_EndParameterChangeGesture, unit, 8);
    AudioUnitEvent property{};
    property.mEventType = kAudioUnitEvent_PropertyChange;
    property.mArgument.mProperty =
        AudioUnitProperty{unit, kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0};

    // Only the address counts: it must come back as sendingObject on the one parameter
    // notification, at index 1.
    int sender = 0;
    ASSERT_EQ(AUEventListenerNotify(nullptr, nullptr, &begin), noErr);
    ASSERT_EQ(AUParameterListenerNotify(nullptr, &sender, &parameter), noErr);
    ASSERT_EQ(AUEventListenerNotify(nullptr, nullptr, &change), noErr);
    ASSERT_EQ(AUEventListenerNotify(nullptr, nullptr, &end), noErr);
    ASSERT_EQ(AUEventListenerNotify(nullptr, nullptr, &property), noErr);

    using Kind = PlatformStandIn::Notification::Kind;
    const auto recorded = PlatformStandIn::recordedNotifications();
    // An ASSERT, because the indexing below would run past the end of a shorter record.
    ASSERT_EQ(recorded.size(), 5u);
    EXPECT_EQ(recorded[0].kind, Kind::event);
    EXPECT_EQ(recorded[0].event.mEventType, kAudioUnitEvent_BeginParameterChangeGesture);
    EXPECT_EQ(recorded[1].kind, Kind::parameter);
    EXPECT_EQ(recorded[1].sendingObject, &sender);
    EXPECT_EQ(recorded[1].parameter.mAudioUnit, unit);
    EXPECT_EQ(recorded[1].parameter.mParameterID, 8u);
    EXPECT_EQ(recorded[1].parameter.mScope, kAudioUnitScope_Global);
    EXPECT_EQ(recorded[2].event.mEventType, kAudioUnitEvent_ParameterValueChange);
    EXPECT_EQ(recorded[2].event.mArgument.mParameter.mParameterID, 8u);
    EXPECT_EQ(recorded[3].event.mEventType, kAudioUnitEvent_EndParameterChangeGesture);
    EXPECT_EQ(recorded[4].event.mEventType, kAudioUnitEvent_PropertyChange);
    EXPECT_EQ(recorded[4].event.mArgument.mProperty.mPropertyID, kAudioUnitProperty_PresentPreset);
    EXPECT_EQ(recorded[4].event.mArgument.mProperty.mAudioUnit, unit);

    PlatformStandIn::clearRecordedNotifications();
    EXPECT_TRUE(PlatformStandIn::recordedNotifications().empty());
}

TEST_F(NotificationsTest, RefusedOrFailedNotificationsAreNotRecorded) {
    // The missing parameter is what gets refused here; a null listener is accepted, as the
    // successful calls show.
    EXPECT_EQ(AUParameterListenerNotify(nullptr, nullptr, nullptr), kAudio_ParamError);
    EXPECT_EQ(AUEventListenerNotify(nullptr, nullptr, nullptr), kAudio_ParamError);

    // An injected failure hits the next parameter notification only.
    const AudioUnitParameter parameter{unit, 0, kAudioUnitScope_Global, 0};
    PlatformStandIn::failNextParameterListenerNotify(kAudio_MemFullError);
    EXPECT_EQ(AUParameterListenerNotify(nullptr, nullptr, &parameter), kAudio_MemFullError);
    // Nothing has been cleared since the test began, so this covers both refused calls as well as
    // the injected failure.
    EXPECT_TRUE(PlatformStandIn::recordedNotifications().empty());
    EXPECT_EQ(AUParameterListenerNotify(nullptr, nullptr, &parameter), noErr);
    EXPECT_EQ(PlatformStandIn::recordedNotifications().size(), 1u);
}

} // namespace
