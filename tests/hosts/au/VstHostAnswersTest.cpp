// The component as a VST 2.4 host: what the in-process effect hears back for each host opcode.

#include "StandInAuHost.h"

#include "PluginCore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using austandin::Unit;

class AuVstHost : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(unit.openStatus(), noErr); }

    VstIntPtr call(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                   float opt = 0) {
        return VSTPlugIn::staticAudioMasterCallback(effect(), opcode, index, value, ptr, opt);
    }
    AEffect* effect() { return unit.component().getVSTPlugIn().getAEffect(); }
    std::string text(VstInt32 opcode) {
        char buffer[kVstMaxVendorStrLen + 1];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(call(opcode, 0, 0, buffer), 1);
        return buffer;
    }

    Unit unit;
};

TEST_F(AuVstHost, TheEffectRecordLeadsBackToItsHolder) {
    ASSERT_NE(effect(), nullptr);
    EXPECT_EQ(effect()->resvd1, reinterpret_cast<VstIntPtr>(&unit.component().getVSTPlugIn()));
    EXPECT_EQ(VSTPlugIn::tempPlugInPointer, nullptr);
    // Without a record and without a holder being opened nobody answers.
    EXPECT_EQ(VSTPlugIn::staticAudioMasterCallback(nullptr, audioMasterVersion, 0, 0, nullptr, 0), 0);
}

TEST_F(AuVstHost, ConstantAnswers) {
    struct Answer {
        VstInt32 opcode;
        VstIntPtr expected;
    };
    for (const Answer& a :
         {Answer{audioMasterVersion, 2300}, Answer{audioMasterCurrentId, 0x43767174},
          Answer{audioMasterIdle, 0}, Answer{audioMasterPinConnected, 0}, Answer{audioMasterWantMidi, 1},
          Answer{12, 1}, Answer{audioMasterNeedIdle, 1}, Answer{audioMasterGetLanguage, 1},
          Answer{audioMasterSizeWindow, 1}, Answer{audioMasterGetSampleRate, 44100},
          Answer{audioMasterGetBlockSize, 4096}, Answer{audioMasterGetVendorVersion, 65536},
          Answer{audioMasterIOChanged, 0}, Answer{audioMasterProcessEvents, 0},
          Answer{audioMasterGetDirectory, 0}, Answer{audioMasterGetCurrentProcessLevel, 0}, Answer{999, 0}})
        EXPECT_EQ(call(a.opcode), a.expected) << "opcode " << a.opcode;
    EXPECT_EQ(call(audioMasterPinConnected, 1, 1), 0) << "output pins are connected too";
    EXPECT_EQ(text(audioMasterGetVendorString), "Farrow Development");
    EXPECT_EQ(text(audioMasterGetProductString), "Ambrel");
}

TEST_F(AuVstHost, CapabilitiesTheHostClaims) {
    struct CanDo {
        const char* text;
        VstIntPtr answer;
    };
    for (const CanDo& c :
         {CanDo{"sendVstEvents", 1}, CanDo{"sendVstMidiEvent", 1}, CanDo{"sendVstTimeInfo", 1},
          CanDo{"reportConnectionChanges", 1}, CanDo{"sizeWindow", 1}, CanDo{"supplyIdle", 1},
          CanDo{"offline", 0}, CanDo{"receiveVstMidiEvent", 0}, CanDo{"", 0}, CanDo{"sizewindow", 0}}) {
        std::string text = c.text;
        EXPECT_EQ(call(audioMasterCanDo, 0, 0, text.data()), c.answer) << c.text;
    }
}

TEST_F(AuVstHost, SampleRateIsRoundedAndBlockSizeFollowsTheSlice) {
    const Float64 rate = 48000.4;
    ASSERT_EQ(unit.setProperty(kAudioUnitProperty_SampleRate, kAudioUnitScope_Global, 0, rate), noErr);
    EXPECT_EQ(call(audioMasterGetSampleRate), 48000);
    const Float64 upper = 22050.5;
    ASSERT_EQ(unit.setProperty(kAudioUnitProperty_SampleRate, kAudioUnitScope_Global, 0, upper), noErr);
    EXPECT_EQ(call(audioMasterGetSampleRate), 22051);
    const UInt32 frames = 512;
    ASSERT_EQ(unit.setProperty(kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, frames),
              noErr);
    EXPECT_EQ(call(audioMasterGetBlockSize), 512);
}

TEST_F(AuVstHost, TimeQueriesGetTheComponentsTimeRecordWhateverTheFilter) {
    const VstIntPtr any = call(audioMasterGetTime, 0, 0);
    EXPECT_NE(any, 0);
    EXPECT_EQ(call(audioMasterGetTime, 0, 0x600), any);
    EXPECT_EQ(call(audioMasterGetTime, 0, 3), any);
}

TEST_F(AuVstHost, DisplayUpdateNamesTheCurrentPresetAfterTheProgram) {
    AUPreset factory{0, nullptr};
    ASSERT_EQ(unit.setProperty(kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, factory, 4),
              noErr);
    PlatformStandIn::clearRecordedNotifications();
    EXPECT_EQ(call(audioMasterUpdateDisplay), 1);

    AUPreset current{};
    ASSERT_EQ(unit.getProperty(kAudioUnitProperty_CurrentPreset, kAudioUnitScope_Global, 0, current), noErr);
    EXPECT_EQ(current.presetNumber, -1);
    char name[256] = {};
    ASSERT_TRUE(CFStringGetCString(current.presetName, name, sizeof name, kCFStringEncodingUTF8));
    EXPECT_EQ(name, unit.programName());
    const auto changes = austandin::recordedEvents(kAudioUnitEvent_PropertyChange);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].mArgument.mProperty.mPropertyID, kAudioUnitProperty_CurrentPreset);
    EXPECT_EQ(changes[1].mArgument.mProperty.mPropertyID, kAudioUnitProperty_PresentPreset);
    for (const AudioUnitEvent& e : changes) {
        EXPECT_EQ(e.mArgument.mProperty.mAudioUnit, unit.get());
        EXPECT_EQ(e.mArgument.mProperty.mScope, kAudioUnitScope_Global);
    }
}

TEST_F(AuVstHost, AnExceptionInsideTheCallbackAnswersZero) {
    PlatformStandIn::clearRecordedNotifications();
    PlatformStandIn::failNextParameterListenerNotify(-4321);
    EXPECT_EQ(call(audioMasterAutomate, 8, 0, nullptr, 0.5f), 0);
    EXPECT_TRUE(austandin::recordedEvents(kAudioUnitEvent_ParameterValueChange).empty())
        << "the failed parameter notification stops the automation";
}

} // namespace
