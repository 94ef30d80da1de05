// The factory record, Open and Close, the selector table and its guard, the life cycle through the
// platform, construction failures, the idle timer and host identification.

#include "AmbrelAUV2.h"
#include "StandInAuHost.h"

#include <gtest/gtest.h>

#include <AudioUnit/MusicDevice.h>

#include <functional>
#include <vector>

namespace {

using austandin::Unit;

constexpr OSStatus kUntrusted = -32767;

AmbrelAUV2::PlugInRecord* recordOf(AudioComponentPlugInInterface* interface) {
    return reinterpret_cast<AmbrelAUV2::PlugInRecord*>(interface);
}

TEST(AuFactory, RecordCarriesTheSelfTagAndTheDescription) {
    const AudioComponentDescription description = austandin::kEffect;
    AudioComponentPlugInInterface* interface = AmbrelV2Factory(&description);
    ASSERT_NE(interface, nullptr);
    AmbrelAUV2::PlugInRecord* record = recordOf(interface);
    EXPECT_EQ(record->selfTag, 0x41637069u); // 'Acpi'
    EXPECT_EQ(record->description, &description);
    EXPECT_EQ(record->component, nullptr);
    EXPECT_EQ(interface->reserved, nullptr);
    EXPECT_EQ(interface->Close(interface), noErr);
}

TEST(AuFactory, OpenAndCloseWithABadTagBuildNothing) {
    const AudioComponentDescription description = austandin::kEffect;
    AudioComponentPlugInInterface* interface = AmbrelV2Factory(&description);
    AmbrelAUV2::PlugInRecord* record = recordOf(interface);
    const long liveBefore = PlatformStandIn::liveCFObjectCount();
    const std::size_t timersBefore = PlatformStandIn::installedEventLoopTimerCount();
    auto* fakeInstance = reinterpret_cast<AudioComponentInstance>(record);

    record->selfTag = 0x12345678;
    EXPECT_EQ(interface->Open(interface, fakeInstance), kAudioUnitErr_Uninitialized);
    EXPECT_EQ(record->component, nullptr);
    EXPECT_EQ(AmbrelComponent::fromInstance(fakeInstance), nullptr);
    EXPECT_EQ(PlatformStandIn::liveCFObjectCount(), liveBefore);
    EXPECT_EQ(PlatformStandIn::installedEventLoopTimerCount(), timersBefore);
    EXPECT_EQ(interface->Close(interface), kAudioUnitErr_Uninitialized);
    EXPECT_EQ(interface->Open(nullptr, fakeInstance), kAudioUnitErr_Uninitialized);
    EXPECT_EQ(interface->Close(nullptr), kAudioUnitErr_Uninitialized);

    record->selfTag = AmbrelAUV2::kSelfTag;
    EXPECT_EQ(interface->Close(interface), noErr);
}

TEST(AuFactory, LookupOffersExactlyTheComponentSelectors) {
    const std::vector<SInt16> offered = {kAudioUnitInitializeSelect,
                                         kAudioUnitUninitializeSelect,
                                         kAudioUnitGetPropertyInfoSelect,
                                         kAudioUnitGetPropertySelect,
                                         kAudioUnitSetPropertySelect,
                                         kAudioUnitGetParameterSelect,
                                         kAudioUnitSetParameterSelect,
                                         kAudioUnitResetSelect,
                                         kAudioUnitAddPropertyListenerSelect,
                                         kAudioUnitRemovePropertyListenerSelect,
                                         kAudioUnitRenderSelect,
                                         kAudioUnitAddRenderNotifySelect,
                                         kAudioUnitRemoveRenderNotifySelect,
                                         kAudioUnitScheduleParametersSelect,
                                         kAudioUnitRemovePropertyListenerWithUserDataSelect,
                                         kMusicDeviceMIDIEventSelect};
    for (SInt16 selector : offered)
        EXPECT_NE(AmbrelAUV2::Lookup(selector), nullptr) << selector;
    for (SInt16 selector : {SInt16{0}, SInt16{8}, SInt16{12}, SInt16{13}, SInt16{19}, SInt16{20}, SInt16{21},
                            SInt16{kMusicDeviceSysExSelect}, SInt16{kComponentOpenSelect}, SInt16{-1000}})
        EXPECT_EQ(AmbrelAUV2::Lookup(selector), nullptr) << selector;
}

// Every selector function, called directly with the given self pointer.
std::vector<std::pair<const char*, std::function<OSStatus(void*)>>> selectorCalls() {
    auto proc = [](SInt16 selector) {
        return reinterpret_cast<void (*)(void)>(AmbrelAUV2::Lookup(selector));
    };
    static float value = 0.0f;
    static UInt32 size = 4;
    static AudioUnitParameterEvent event{};
    static AudioTimeStamp stamp = austandin::timeStamp(0);
    static austandin::HostBuffers buffers(2, 16);
    return {
        {"Initialize", [=](void* s) { return reinterpret_cast<AudioUnitInitializeProc>(proc(1))(s); }},
        {"Uninitialize", [=](void* s) { return reinterpret_cast<AudioUnitUninitializeProc>(proc(2))(s); }},
        {"GetPropertyInfo",
         [=](void* s) {
             return reinterpret_cast<AudioUnitGetPropertyInfoProc>(proc(3))(s, 14, 0, 0, &size, nullptr);
         }},
        {"GetProperty",
         [=](void* s) {
             return reinterpret_cast<AudioUnitGetPropertyProc>(proc(4))(s, 14, 0, 0, &value, &size);
         }},
        {"SetProperty",
         [=](void* s) { return reinterpret_cast<AudioUnitSetPropertyProc>(proc(5))(s, 14, 0, 0, &size, 4); }},
        {"GetParameter",
         [=](void* s) { return reinterpret_cast<AudioUnitGetParameterProc>(proc(6))(s, 0, 0, 0, &value); }},
        {"SetParameter",
         [=](void* s) { return reinterpret_cast<AudioUnitSetParameterProc>(proc(7))(s, 0, 0, 0, 0.5f, 0); }},
        {"Reset", [=](void* s) { return reinterpret_cast<AudioUnitResetProc>(proc(9))(s, 0, 0); }},
        {"AddPropertyListener",
         [=](void* s) {
             return reinterpret_cast<AudioUnitAddPropertyListenerProc>(proc(10))(s, 14, nullptr, nullptr);
         }},
        {"RemovePropertyListener",
         [=](void* s) {
             return reinterpret_cast<AudioUnitRemovePropertyListenerProc>(proc(11))(s, 14, nullptr);
         }},
        {"Render",
         [=](void* s) {
             return reinterpret_cast<AudioUnitRenderProc>(proc(14))(s, nullptr, &stamp, 0, 16,
                                                                    buffers.list());
         }},
        {"AddRenderNotify",
         [=](void* s) {
             return reinterpret_cast<AudioUnitAddRenderNotifyProc>(proc(15))(s, nullptr, nullptr);
         }},
        {"RemoveRenderNotify",
         [=](void* s) {
             return reinterpret_cast<AudioUnitRemoveRenderNotifyProc>(proc(16))(s, nullptr, nullptr);
         }},
        {"ScheduleParameters",
         [=](void* s) { return reinterpret_cast<AudioUnitScheduleParametersProc>(proc(17))(s, &event, 1); }},
        {"RemovePropertyListenerWithUserData",
         [=](void* s) {
             return reinterpret_cast<AudioUnitRemovePropertyListenerWithUserDataProc>(proc(18))(
                 s, 14, nullptr, nullptr);
         }},
        {"MIDIEvent",
         [=](void* s) { return reinterpret_cast<MusicDeviceMIDIEventProc>(proc(257))(s, 0x90, 60, 100, 0); }},
    };
}

TEST(AuSelectors, UntrustedSelfPointersGiveMinus32767AndDoNothing) {
    const AudioComponentDescription description = austandin::kEffect;
    AudioComponentPlugInInterface* interface = AmbrelV2Factory(&description);
    AmbrelAUV2::PlugInRecord* emptyRecord = recordOf(interface); // no component: never opened
    AmbrelAUV2::PlugInRecord foreign = *emptyRecord;
    foreign.selfTag = 0x4E6F7065; // 'Nope'
    for (const auto& [name, call] : selectorCalls()) {
        EXPECT_EQ(call(nullptr), kUntrusted) << name << " with a null self";
        EXPECT_EQ(call(&foreign), kUntrusted) << name << " with a wrong tag";
        EXPECT_EQ(call(emptyRecord), kUntrusted) << name << " without a component";
    }
    EXPECT_EQ(interface->Close(interface), noErr);
}

TEST(AuSelectors, AnOpenedRecordAnswersEverySelector) {
    austandin::effectComponent(); // resources for the factory presets
    const AudioComponentDescription description = austandin::kEffect;
    AudioComponentPlugInInterface* interface = AmbrelV2Factory(&description);
    auto* instance = reinterpret_cast<AudioComponentInstance>(interface); // any unique handle will do
    ASSERT_EQ(interface->Open(interface, instance), noErr);
    ASSERT_NE(recordOf(interface)->component, nullptr);
    EXPECT_EQ(AmbrelComponent::fromInstance(instance), recordOf(interface)->component);
    for (const auto& [name, call] : selectorCalls())
        EXPECT_NE(call(interface), kUntrusted) << name;
    EXPECT_EQ(interface->Close(interface), noErr);
    EXPECT_EQ(AmbrelComponent::fromInstance(instance), nullptr);
}

TEST(AuLifeCycle, OpenInitializeAndCloseLeaveNothingBehind) {
    austandin::effectComponent(); // the registration keeps its name
    PlatformStandIn::clearRecordedNotifications();
    const long liveBefore = PlatformStandIn::liveCFObjectCount();
    const std::size_t timersBefore = PlatformStandIn::installedEventLoopTimerCount();
    AudioUnit kept = nullptr;
    {
        Unit unit;
        ASSERT_EQ(unit.openStatus(), noErr);
        kept = unit;
        EXPECT_EQ(&unit.component(), AmbrelComponent::fromInstance(unit));
        EXPECT_EQ(PlatformStandIn::installedEventLoopTimerCount(), timersBefore + 1);
        EXPECT_FALSE(unit.component().getVSTPlugIn().isResumed());
        EXPECT_EQ(AudioUnitInitialize(unit), noErr);
        EXPECT_TRUE(unit.component().getVSTPlugIn().isResumed());
        EXPECT_EQ(AudioUnitInitialize(unit), noErr); // already resumed: nothing more
        EXPECT_EQ(AudioUnitReset(unit, kAudioUnitScope_Global, 0), noErr);
        EXPECT_TRUE(unit.component().getVSTPlugIn().isResumed());
        EXPECT_EQ(AudioUnitReset(unit, kAudioUnitScope_Input, 0), kAudioUnitErr_InvalidScope);
        EXPECT_EQ(AudioUnitUninitialize(unit), noErr);
        EXPECT_FALSE(unit.component().getVSTPlugIn().isResumed());
        EXPECT_EQ(AudioUnitUninitialize(unit), noErr);
    }
    EXPECT_EQ(AmbrelComponent::fromInstance(kept), nullptr);
    EXPECT_EQ(PlatformStandIn::openAudioComponentInstanceCount(), 0u);
    EXPECT_EQ(PlatformStandIn::installedEventLoopTimerCount(), timersBefore);
    EXPECT_EQ(PlatformStandIn::liveCFObjectCount(), liveBefore);
}

TEST(AuLifeCycle, TwoInstancesAreIndependent) {
    Unit first;
    Unit second;
    ASSERT_EQ(first.openStatus(), noErr);
    ASSERT_EQ(second.openStatus(), noErr);
    EXPECT_NE(&first.component(), &second.component());
    EXPECT_EQ(AudioUnitSetParameter(first, 8, kAudioUnitScope_Global, 0, 0.125f, 0), noErr);
    EXPECT_EQ(AudioUnitSetParameter(second, 8, kAudioUnitScope_Global, 0, 0.75f, 0), noErr);
    EXPECT_FLOAT_EQ(first.programValue(8), 0.125f);
    EXPECT_FLOAT_EQ(second.programValue(8), 0.75f);
}

TEST(AuLifeCycle, IdleTimerFiresEvery25MillisecondsUntilClose) {
    const std::size_t timersBefore = PlatformStandIn::installedEventLoopTimerCount();
    {
        Unit unit;
        ASSERT_EQ(unit.openStatus(), noErr);
        ASSERT_EQ(PlatformStandIn::installedEventLoopTimerCount(), timersBefore + 1);
        EXPECT_EQ(PlatformStandIn::advanceMainEventLoop(0.1001), 4);
    }
    EXPECT_EQ(PlatformStandIn::installedEventLoopTimerCount(), timersBefore);
    EXPECT_EQ(PlatformStandIn::advanceMainEventLoop(0.1), 0);
}

TEST(AuLifeCycle, AFailedTimerInstallationFailsOpenAndLeavesNothing) {
    Unit warmUp; // the first instance builds the process-wide caches (constant strings, preset folders)
    const long liveBefore = PlatformStandIn::liveCFObjectCount();
    const std::size_t timersBefore = PlatformStandIn::installedEventLoopTimerCount();
    const std::size_t openBefore = PlatformStandIn::openAudioComponentInstanceCount();
    PlatformStandIn::failNextEventLoopTimerInstall(-9876);
    AudioUnit unit = nullptr;
    EXPECT_EQ(AudioComponentInstanceNew(austandin::effectComponent(), &unit), -9876);
    EXPECT_EQ(unit, nullptr);
    EXPECT_EQ(PlatformStandIn::openAudioComponentInstanceCount(), openBefore);
    EXPECT_EQ(PlatformStandIn::installedEventLoopTimerCount(), timersBefore);
    EXPECT_EQ(PlatformStandIn::liveCFObjectCount(), liveBefore);
}

struct HostCase {
    const char* identifier;
    const char* version;
    AmbrelComponent::HostKind kind;
};

TEST(AuHostIdentification, MainBundleIdentifierAndVersionGiveTheHostKind) {
    const HostCase cases[] = {
        {"com.apple.logic.pro", "7.2.3", AmbrelComponent::LogicBefore8},
        {"com.apple.logic.express", "7.9.99", AmbrelComponent::LogicBefore8},
        {"com.apple.logic.pro", "8.0.0", AmbrelComponent::Logic8_0_0},
        {"com.apple.logic.express", "8.0.0.4", AmbrelComponent::Logic8_0_0},
        {"com.apple.logic.pro", "8.0.1", AmbrelComponent::OtherHost},
        {"com.apple.logic.pro", "8.0.10", AmbrelComponent::OtherHost},
        {"com.apple.logic.pro", "9.1", AmbrelComponent::OtherHost},
        {"com.apple.garageband", "4.1.2", AmbrelComponent::GarageBandBefore4_2},
        {"com.apple.garageband", "4.2", AmbrelComponent::OtherHost},
        {"com.apple.garageband", "4.10", AmbrelComponent::OtherHost},
        {"com.apple.garageband", "3", AmbrelComponent::GarageBandBefore4_2},
        {"com.example.daw", "1.0", AmbrelComponent::OtherHost},
        {"COM.APPLE.LOGIC.PRO", "7.0", AmbrelComponent::OtherHost},
        {"com.apple.logic.pro", nullptr, AmbrelComponent::OtherHost},
        {nullptr, "7.0", AmbrelComponent::OtherHost},
    };
    for (const HostCase& c : cases) {
        PlatformStandIn::setMainBundle(c.identifier, c.version);
        EXPECT_EQ(AmbrelComponent::tryToIdentifyHostApplication(), c.kind)
            << (c.identifier ? c.identifier : "(none)") << " " << (c.version ? c.version : "(none)");
    }
    // A version that is not a string says nothing.
    PlatformStandIn::setMainBundle("com.apple.logic.pro", nullptr);
    const int number = 7;
    CFNumberRef version = CFNumberCreate(kCFAllocatorDefault, kCFNumberIntType, &number);
    PlatformStandIn::setMainBundleInfoValue(CFSTR("CFBundleShortVersionString"), version);
    CFRelease(version);
    EXPECT_EQ(AmbrelComponent::tryToIdentifyHostApplication(), AmbrelComponent::OtherHost);
    PlatformStandIn::removeMainBundle();
    EXPECT_EQ(AmbrelComponent::tryToIdentifyHostApplication(), AmbrelComponent::OtherHost);

    PlatformStandIn::setMainBundle("com.apple.garageband", "4.0");
    {
        Unit unit;
        ASSERT_EQ(unit.openStatus(), noErr);
        EXPECT_EQ(unit.component().getHostKind(), AmbrelComponent::GarageBandBefore4_2);
    }
    PlatformStandIn::removeMainBundle();
}

} // namespace
