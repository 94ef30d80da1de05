/*
 * Pins the binary interface between an Audio Unit host and a component: record sizes, selector and
 * property numbers, flag bits and status codes. Nearly all of it is static_assert, so a wrong
 * declaration stops the build before a test can run. The single run-time test covers how the
 * compiler packs four-character literals.
 */
#include <AudioToolbox/AudioToolbox.h>
#include <AudioUnit/AudioUnit.h>
#include <Carbon/Carbon.h>
#include <CoreAudio/CoreAudioTypes.h>
#include <CoreFoundation/CoreFoundation.h>
#include <MacTypes.h>

#include <gtest/gtest.h>

#include <cstddef>

// Compile test: every stand-in header together in one translation unit (their own layout checks run
// here), and the numbers an Audio Unit component relies on, checked against the platform's published
// values rather than against our declarations.

namespace {

// Record sizes an Audio Unit host and component exchange on x86_64.
static_assert(sizeof(AudioComponentDescription) == 20);
// The 52-byte name is padded to 56 so that the string pointer after it is aligned; later padding
// brings the total to 104.
static_assert(sizeof(AudioUnitParameterInfo) == 104);
// One 8-byte sample rate and eight 4-byte fields: 8 + 32 = 40.
static_assert(sizeof(AudioStreamBasicDescription) == 40);
static_assert(sizeof(HostCallbackInfo) == 40);
// A 4-byte number, 4 bytes of padding and an 8-byte string pointer.
static_assert(sizeof(AUPreset) == 16);
static_assert(sizeof(AudioUnitConnection) == 16);
static_assert(sizeof(AURenderCallbackStruct) == 16);
static_assert(sizeof(AUChannelInfo) == 4);
static_assert(sizeof(AudioTimeStamp) == 64);
// The 4-byte buffer count is padded to 8 because a buffer holds a pointer. With one 16-byte buffer
// that makes 24; a list of two takes 40.
static_assert(sizeof(AudioBufferList) == 24 && offsetof(AudioBufferList, mBuffers) == 8);
static_assert(sizeof(AudioUnitCocoaViewInfo) == 16);

// Selectors.
static_assert(kAudioUnitInitializeSelect == 1 && kAudioUnitUninitializeSelect == 2);
static_assert(kAudioUnitGetPropertyInfoSelect == 3 && kAudioUnitGetPropertySelect == 4);
static_assert(kAudioUnitSetPropertySelect == 5 && kAudioUnitGetParameterSelect == 6);
// The numbers checked here jump from 7 to 9, and later from 11 to 14, so declarations that simply
// count upwards would drift.
static_assert(kAudioUnitSetParameterSelect == 7 && kAudioUnitResetSelect == 9);
static_assert(kAudioUnitAddPropertyListenerSelect == 10 && kAudioUnitRemovePropertyListenerSelect == 11);
static_assert(kAudioUnitRenderSelect == 14 && kAudioUnitAddRenderNotifySelect == 15);
static_assert(kAudioUnitRemoveRenderNotifySelect == 16 && kAudioUnitScheduleParametersSelect == 17);
static_assert(kAudioUnitRemovePropertyListenerWithUserDataSelect == 18 && kMusicDeviceMIDIEventSelect == 257);

// Properties.
static_assert(kAudioUnitProperty_ClassInfo == 0 && kAudioUnitProperty_MakeConnection == 1);
static_assert(kAudioUnitProperty_SampleRate == 2 && kAudioUnitProperty_ParameterList == 3);
static_assert(kAudioUnitProperty_ParameterInfo == 4 && kAudioUnitProperty_StreamFormat == 8);
static_assert(kAudioUnitProperty_ElementCount == 11 && kAudioUnitProperty_Latency == 12);
static_assert(kAudioUnitProperty_SupportedNumChannels == 13 &&
              kAudioUnitProperty_MaximumFramesPerSlice == 14);
static_assert(kAudioUnitProperty_ParameterValueStrings == 16 && kAudioUnitProperty_TailTime == 20);
static_assert(kAudioUnitProperty_BypassEffect == 21 && kAudioUnitProperty_LastRenderError == 22);
static_assert(kAudioUnitProperty_SetRenderCallback == 23 && kAudioUnitProperty_FactoryPresets == 24);
static_assert(kAudioUnitProperty_HostCallbacks == 27 && kAudioUnitProperty_CurrentPreset == 28);
static_assert(kAudioUnitProperty_ElementName == 30 && kAudioUnitProperty_CocoaUI == 31);
static_assert(kAudioUnitProperty_ParameterStringFromValue == 33 && kAudioUnitProperty_PresentPreset == 36);
static_assert(kAudioUnitProperty_ParameterValueFromString == 38 &&
              kMusicDeviceProperty_InstrumentCount == 1000);

// Scopes, units, flags, render actions, events.
static_assert(kAudioUnitScope_Global == 0 && kAudioUnitScope_Input == 1 && kAudioUnitScope_Output == 2);
static_assert(kAudioUnitParameterUnit_Generic == 0 && kAudioUnitParameterUnit_Indexed == 1);
static_assert(kAudioUnitParameterUnit_Boolean == 2 && kAudioUnitParameterUnit_CustomUnit == 26);
// Bits 30, 31 and 27: 0x40000000 + 0x80000000 + 0x08000000. The unsigned suffix matters because
// bit 31 lies outside the positive range of a 32-bit int.
static_assert((kAudioUnitParameterFlag_IsReadable | kAudioUnitParameterFlag_IsWritable |
               kAudioUnitParameterFlag_HasCFNameString) == 0xC8000000u);
// Float is 1, packed 8 and non-interleaved 32, so the sum is 41, or 0x29; without packed it is 33,
// or 0x21.
static_assert((kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked | kAudioFormatFlagIsNonInterleaved) ==
              0x29);
static_assert((kAudioFormatFlagIsFloat | kAudioFormatFlagIsNonInterleaved) == 0x21);
// Render actions are single bits, since several can be set in one flags word.
static_assert(kAudioUnitRenderAction_PreRender == 4 && kAudioUnitRenderAction_PostRender == 8);
static_assert(kAudioUnitRenderAction_OutputIsSilence == 16);
static_assert(kAudioUnitEvent_ParameterValueChange == 0 && kAudioUnitEvent_BeginParameterChangeGesture == 1);
static_assert(kAudioUnitEvent_EndParameterChangeGesture == 2 && kAudioUnitEvent_PropertyChange == 3);
static_assert(kParameterEvent_Immediate == 1);

// Status codes.
static_assert(kAudioUnitErr_InvalidProperty == -10879 && kAudioUnitErr_InvalidParameter == -10878);
static_assert(kAudioUnitErr_InvalidElement == -10877 && kAudioUnitErr_FormatNotSupported == -10868);
static_assert(kAudioUnitErr_Uninitialized == -10867 && kAudioUnitErr_InvalidScope == -10866);
static_assert(kAudioUnitErr_InvalidPropertyValue == -10851);
static_assert(kAudio_ParamError == -50 && paramErr == -50 && kAudio_MemFullError == -108 && eofErr == -39);
// OSErr has 16 bits, so the cast keeps only the low half of the constant: 0x8001, which reads as
// -32767.
static_assert(static_cast<OSErr>(badComponentInstance) == -32767);

// The value of a multi-character literal is left to the compiler by the C++ standard, so it has to
// be checked with the compiler in use. Its type is int, hence the casts to the unsigned OSType.
TEST(AudioUnitLayout, FourCharacterLiteralsHaveThePlatformsValues) {
    // Consumers write codes as the platform does; the first character must land in the top byte.
    EXPECT_EQ(static_cast<OSType>('lpcm'), kAudioFormatLinearPCM);
    EXPECT_EQ(static_cast<OSType>('aumu'), kAudioUnitType_MusicDevice);
    EXPECT_EQ(static_cast<OSType>('aufx'), kAudioUnitType_Effect);
    // A, c, p and i are 0x41, 0x63, 0x70 and 0x69. Spelling out the number keeps this check
    // independent of constants that may be written as literals themselves.
    EXPECT_EQ(static_cast<OSType>('Acpi'), 0x41637069u);
}

} // namespace
