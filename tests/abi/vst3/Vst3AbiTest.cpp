/*
 * Most checks here run in the compiler: static assertions compare ids, record layouts and
 * constants with literal numbers, so a mismatch stops the build. Vtable positions are instead
 * gathered at run time into a table of member pointers, which one loop compares with the expected
 * slots. Ids and layouts protect the data exchanged with a host, and slots protect the calls, so a
 * changed interface usually touches both halves. The expected numbers assume 8-byte pointers.
 */
#include "Vst3Controller.h"
#include "Vst3Processor.h"
#include "Vst3View.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string_view>

// Our VST 3 declarations against the published facts: every interface id in its 32-digit text form, every
// record's size, alignment and field offsets (at compile time), and the vtable slot of every method (read
// from the Itanium ABI's member-function pointers, which hold 1 + the slot's byte offset).

namespace {

using namespace vst3;

// ------------------------------------------------------------------------------------------ the byte rule

constexpr bool sameText(const Uid& uid, std::string_view text) {
    // The digits are upper case, so an id written with lower-case letters does not match.
    constexpr const char* digits = "0123456789ABCDEF";
    // The length is checked first because the loop reads up to text[31]; a shorter text would be
    // read out of bounds.
    if (text.size() != 32) return false;
    // Each byte supplies two digits, the high half first: 0x46 must match '4' and then '6'.
    for (std::size_t i = 0; i < 16; ++i)
        if (text[2 * i] != digits[uid.bytes[i] >> 4] || text[2 * i + 1] != digits[uid.bytes[i] & 0xF])
            return false;
    return true;
}

// Each word most significant byte first, the words in order.
static_assert(sameText(makeUid(0x01234567, 0x89ABCDEF, 0x02468ACE, 0x13579BDF),
                       "0123456789ABCDEF02468ACE13579BDF"));

// ----------------------------------------------------------------------------------------- interface ids

// The helper itself refuses a wrong length and a misplaced byte.
static_assert(!sameText(FUnknown::iid, "0000000000000000C00000000000004"));
// This text has the right length, but its C sits one digit too far right, so byte 8 reads 0C where
// C0 is stored.
static_assert(!sameText(FUnknown::iid, "00000000000000000C00000000000046"));
// This is the well-known id of COM's IUnknown, the root that the other interfaces build on.
static_assert(sameText(FUnknown::iid, "0000000000000000C000000000000046"));
// Bytes are expected in written order: 22 88 8D DB. A Windows GUID stores its first group
// little-endian, as DB 8D 88 22, and would fail here.
static_assert(sameText(IPluginBase::iid, "22888DDB156E45AE8358B34808190625"));
// Interfaces are requested by comparing these 16 bytes, so one wrong digit would not crash
// anything: the interface would simply look unsupported.
static_assert(sameText(IBStream::iid, "C3BF6EA2309947529B6BF9901EE33E9B"));
static_assert(sameText(ISizeableStream::iid, "04F9549EE02F4E6E87E86A8747F4E17F"));
static_assert(sameText(IPluginFactory::iid, "7A4D811C52114A1FAED9D2EE0B43BF9F"));
// The later factory versions extend the first one's vtable, yet each has its own id, because a
// caller has to ask for the newer methods by name.
static_assert(sameText(IPluginFactory2::iid, "0007B650F24B4C0BA464EDB9F00B2ABB"));
static_assert(sameText(IPluginFactory3::iid, "4555A2ABC1234E579B12291036878931"));
static_assert(sameText(IComponent::iid, "E831FF31F2D54301928EBBEE25697802"));
static_assert(sameText(IAudioProcessor::iid, "42043F99B7DA453CA569E79D9AAEC33D"));
static_assert(sameText(IProcessContextRequirements::iid, "2A654303EF764E3D95B5FE83730EF6D0"));
static_assert(sameText(IAudioPresentationLatency::iid, "309ECE78EB7D4FAE8B2225D909FD08B6"));
static_assert(sameText(IProgramListData::iid, "8683B01F7B354F70A2651DEC353AF4FF"));
static_assert(sameText(IConnectionPoint::iid, "70A4156F6E6E4026989148BFAA60D8D1"));
static_assert(sameText(IEditController::iid, "DCD7BBE37742448DA874AACC979C759E"));
// Despite its name this is not an extension of IEditController: its methods start at slot 3 in the
// table below, so it needs its own vtable.
static_assert(sameText(IEditController2::iid, "7F4EFE59F3204967AC27A3AEAFB63038"));
static_assert(sameText(IMidiMapping::iid, "DF0FF9F749B74669B63AB7327ADBF5E5"));
static_assert(sameText(IUnitInfo::iid, "3D4BD6B5913A4FD2A886E768A5EB92C1"));
static_assert(sameText(IEditControllerHostEditing::iid, "C127120870594098B9DD34B36BB0195E"));
static_assert(sameText(IMidiLearn::iid, "6B2449CC419740B5AB3C79DAC5FE5C86"));
// From here on several interfaces are implemented by the host and queried by the plug-in, so a
// wrong id would hide a host feature from our side.
static_assert(sameText(IHostApplication::iid, "58E595CCDB2D49698B6AAF8C36A664E5"));
static_assert(sameText(IComponentHandler::iid, "93A0BEA30BD045DB8E890B0CC1E46AC6"));
static_assert(sameText(IComponentHandler2::iid, "F040B4B3A36045ECABCDC045B4D5A2CC"));
static_assert(sameText(IUnitHandler::iid, "4B5147F84654486B8DAB30BA163A3C56"));
static_assert(sameText(IMessage::iid, "936F033BC6C047DBBB0882F813C1E613"));
static_assert(sameText(IAttributeList::iid, "1E5F0AEBCC7F4533A254401138AD5EE4"));
static_assert(sameText(IParamValueQueue::iid, "01263A18ED074F6F98C9D3564686F9BA"));
static_assert(sameText(IParameterChanges::iid, "A47796630BB64A56B44384A8466FEB9D"));
static_assert(sameText(IEventList::iid, "3A2C4214346349FEB2C4F397B9695A44"));
static_assert(sameText(IPlugInterfaceSupport::iid, "4FB58B9E9EAA4E0FAB361C1CCCB56FEA"));
static_assert(sameText(IPlugView::iid, "5BC32507D06049EAA6151B522B755B29"));
static_assert(sameText(IPlugFrame::iid, "367FAF01AFA946938D4DA2A0ED0882A3"));
static_assert(sameText(IPlugViewContentScaleSupport::iid, "65ED96908AC445258AADEF7A72EA703F"));
// The run loop and the two handlers after it are VST 3's way on Linux to have the host's event
// loop serve a plug-in's file descriptors and timers.
static_assert(sameText(IRunLoop::iid, "18C3536697764F1A9C5B83857A871389"));
static_assert(sameText(IEventHandler::iid, "561E65C913A0496F813A2C35654D7983"));
static_assert(sameText(ITimerHandler::iid, "10BDD94F41424774821FAD8FECA72CA9"));
static_assert(sameText(IParameterFinder::iid, "0F618302215D4587A512073C77B9D383"));

// --------------------------------------------------------------------------------------------- records

static_assert(sizeof(TUID) == 16 && sizeof(String128) == 256 && sizeof(char16) == 2 && sizeof(TBool) == 1);

// The size is the plain sum of the fields: 64 + 256 + 128 characters and a 4-byte flags word give
// 452.
static_assert(sizeof(PFactoryInfo) == 452 && alignof(PFactoryInfo) == 4);
static_assert(offsetof(PFactoryInfo, vendor) == 0 && offsetof(PFactoryInfo, url) == 64 &&
              offsetof(PFactoryInfo, email) == 320 && offsetof(PFactoryInfo, flags) == 448);
// The values are single bits that can be combined, and they skip from 2 to 8, so they cannot be
// numbered by simple counting.
static_assert(PFactoryInfo::kClassesDiscardable == 1 && PFactoryInfo::kLicenseCheck == 2 &&
              PFactoryInfo::kComponentNonDiscardable == 8 && PFactoryInfo::kUnicode == 16);

// 16 bytes of id, 4 of cardinality, 32 of category and 64 of name make 116, with no padding.
static_assert(sizeof(PClassInfo) == 116 && alignof(PClassInfo) == 4);
static_assert(offsetof(PClassInfo, cid) == 0 && offsetof(PClassInfo, cardinality) == 16 &&
              offsetof(PClassInfo, category) == 20 && offsetof(PClassInfo, name) == 52);

// The first fields keep the offsets they have in PClassInfo, and the new ones start at 116, where
// the older record ends. Adding 4 + 128 + 64 + 64 + 64 gives 440.
static_assert(sizeof(PClassInfo2) == 440 && alignof(PClassInfo2) == 4);
static_assert(offsetof(PClassInfo2, cardinality) == 16 && offsetof(PClassInfo2, category) == 20 &&
              offsetof(PClassInfo2, name) == 52 && offsetof(PClassInfo2, classFlags) == 116 &&
              offsetof(PClassInfo2, subCategories) == 120 && offsetof(PClassInfo2, vendor) == 248 &&
              offsetof(PClassInfo2, version) == 312 && offsetof(PClassInfo2, sdkVersion) == 376);

// The name, vendor and version texts use 16-bit characters here, so 64 of them take 128 bytes: the
// name runs from 52 to 180. The category and subcategory texts keep 8-bit characters, so
// subCategories still takes 128 bytes, from 184 to 312.
static_assert(sizeof(PClassInfoW) == 696 && alignof(PClassInfoW) == 4);
static_assert(offsetof(PClassInfoW, cardinality) == 16 && offsetof(PClassInfoW, category) == 20 &&
              offsetof(PClassInfoW, name) == 52 && offsetof(PClassInfoW, classFlags) == 180 &&
              offsetof(PClassInfoW, subCategories) == 184 && offsetof(PClassInfoW, vendor) == 312 &&
              offsetof(PClassInfoW, version) == 440 && offsetof(PClassInfoW, sdkVersion) == 568);
// The cardinality limit is the largest signed 32-bit number.
static_assert(kManyInstances == 0x7FFFFFFF && kDistributable == 1 && kSimpleModeSupported == 2);

// The name holds 128 characters of 16 bits, so 12 + 256 puts busType at 268, and two more 4-byte
// fields end the record at 276.
static_assert(sizeof(BusInfo) == 276 && alignof(BusInfo) == 4);
static_assert(offsetof(BusInfo, mediaType) == 0 && offsetof(BusInfo, direction) == 4 &&
              offsetof(BusInfo, channelCount) == 8 && offsetof(BusInfo, name) == 12 &&
              offsetof(BusInfo, busType) == 268 && offsetof(BusInfo, flags) == 272);
static_assert(sizeof(RoutingInfo) == 12 && offsetof(RoutingInfo, busIndex) == 4 &&
              offsetof(RoutingInfo, channel) == 8);

// Three 4-byte fields end at 12, but the double needs 8-byte alignment. Four bytes of padding
// therefore move sampleRate to 16 and bring the size to 24.
static_assert(sizeof(ProcessSetup) == 24 && alignof(ProcessSetup) == 8);
static_assert(offsetof(ProcessSetup, processMode) == 0 && offsetof(ProcessSetup, symbolicSampleSize) == 4 &&
              offsetof(ProcessSetup, maxSamplesPerBlock) == 8 && offsetof(ProcessSetup, sampleRate) == 16);

static_assert(sizeof(AudioBusBuffers) == 24 && alignof(AudioBusBuffers) == 8);
// Both buffer pointers share offset 16, so they overlap and only one is meaningful at a time. The
// sample size agreed for processing decides which one to read.
static_assert(offsetof(AudioBusBuffers, numChannels) == 0 && offsetof(AudioBusBuffers, silenceFlags) == 8 &&
              offsetof(AudioBusBuffers, channelBuffers32) == 16 &&
              offsetof(AudioBusBuffers, channelBuffers64) == 16);

// Five 4-byte fields end at 20, padding extends them to 24, and seven 8-byte pointers fill the
// rest: 24 + 56 = 80.
static_assert(sizeof(ProcessData) == 80 && alignof(ProcessData) == 8);
static_assert(offsetof(ProcessData, processMode) == 0 && offsetof(ProcessData, symbolicSampleSize) == 4 &&
              offsetof(ProcessData, numSamples) == 8 && offsetof(ProcessData, numInputs) == 12 &&
              offsetof(ProcessData, numOutputs) == 16 && offsetof(ProcessData, inputs) == 24 &&
              offsetof(ProcessData, outputs) == 32 && offsetof(ProcessData, inputParameterChanges) == 40 &&
              offsetof(ProcessData, outputParameterChanges) == 48 &&
              offsetof(ProcessData, inputEvents) == 56 && offsetof(ProcessData, outputEvents) == 64 &&
              offsetof(ProcessData, processContext) == 72);

// The last field ends at 108, and the size is rounded up to 112 so that the 8-byte fields stay
// aligned in an array.
static_assert(sizeof(ProcessContext) == 112 && alignof(ProcessContext) == 8);
// The 4-byte state is followed by 4 bytes of padding before sampleRate. Near the end, the 4-byte
// chord at 88 and the 8-byte frame rate at 96 fix the positions of the fields after them.
static_assert(
    offsetof(ProcessContext, state) == 0 && offsetof(ProcessContext, sampleRate) == 8 &&
    offsetof(ProcessContext, projectTimeSamples) == 16 && offsetof(ProcessContext, systemTime) == 24 &&
    offsetof(ProcessContext, continousTimeSamples) == 32 &&
    offsetof(ProcessContext, projectTimeMusic) == 40 && offsetof(ProcessContext, barPositionMusic) == 48 &&
    offsetof(ProcessContext, cycleStartMusic) == 56 && offsetof(ProcessContext, cycleEndMusic) == 64 &&
    offsetof(ProcessContext, tempo) == 72 && offsetof(ProcessContext, timeSigNumerator) == 80 &&
    offsetof(ProcessContext, timeSigDenominator) == 84 && offsetof(ProcessContext, chord) == 88 &&
    offsetof(ProcessContext, smpteOffsetSubframes) == 92 && offsetof(ProcessContext, frameRate) == 96 &&
    offsetof(ProcessContext, samplesToNextClock) == 104);
// Two single bytes come before a 16-bit mask, so the whole chord fits in 4 bytes.
static_assert(offsetof(Chord, keyNote) == 0 && offsetof(Chord, rootNote) == 1 &&
              offsetof(Chord, chordMask) == 2);
static_assert(offsetof(FrameRate, framesPerSecond) == 0 && offsetof(FrameRate, flags) == 4);
// Many of these bits say whether a field of the context holds a usable value, so the bit has to be
// tested before the field is read. A state of 0x402, for example, means playing (0x2) with a valid
// tempo (0x400). The bits have gaps, such as the one from 0x8 to 0x100.
static_assert(ProcessContext::kPlaying == 0x2 && ProcessContext::kCycleActive == 0x4 &&
              ProcessContext::kRecording == 0x8 && ProcessContext::kSystemTimeValid == 0x100 &&
              ProcessContext::kProjectTimeMusicValid == 0x200 && ProcessContext::kTempoValid == 0x400 &&
              ProcessContext::kBarPositionValid == 0x800 && ProcessContext::kCycleValid == 0x1000 &&
              ProcessContext::kTimeSigValid == 0x2000 && ProcessContext::kSmpteValid == 0x4000 &&
              ProcessContext::kClockValid == 0x8000 && ProcessContext::kContTimeValid == 0x20000 &&
              ProcessContext::kChordValid == 0x40000);
// These request bits are a different set from the state bits above and must not be mixed with
// them: tempo is 0x40 here but 0x400 there, while 0x400 here asks for the transport state.
static_assert(ProcessContextNeeds::kNeedTempo == 0x40 && ProcessContextNeeds::kNeedTimeSignature == 0x80 &&
              ProcessContextNeeds::kNeedProjectTimeMusic == 0x4 &&
              ProcessContextNeeds::kNeedTransportState == 0x400);

// Three texts of 256 bytes follow the 4-byte id and end at 772. After stepCount the double falls
// on 776, a multiple of 8, so the record needs no padding and ends at 792.
static_assert(sizeof(ParameterInfo) == 792 && alignof(ParameterInfo) == 8);
static_assert(offsetof(ParameterInfo, id) == 0 && offsetof(ParameterInfo, title) == 4 &&
              offsetof(ParameterInfo, shortTitle) == 260 && offsetof(ParameterInfo, units) == 516 &&
              offsetof(ParameterInfo, stepCount) == 772 &&
              offsetof(ParameterInfo, defaultNormalizedValue) == 776 &&
              offsetof(ParameterInfo, unitId) == 784 && offsetof(ParameterInfo, flags) == 788);
// The first five flags are the low bits 1 to 16, then the values jump to 0x8000 and 0x10000, so
// neither of the last two follows from the one before it by doubling alone.
static_assert(ParameterInfo::kCanAutomate == 1 && ParameterInfo::kIsReadOnly == 2 &&
              ParameterInfo::kIsWrapAround == 4 && ParameterInfo::kIsList == 8 &&
              ParameterInfo::kIsHidden == 16 && ParameterInfo::kIsProgramChange == 0x8000 &&
              ParameterInfo::kIsBypass == 0x10000);

// 4 + 4 + 256 + 4 bytes give 268. Nothing in the record needs more than 4-byte alignment.
static_assert(sizeof(UnitInfo) == 268 && alignof(UnitInfo) == 4);
static_assert(offsetof(UnitInfo, id) == 0 && offsetof(UnitInfo, parentUnitId) == 4 &&
              offsetof(UnitInfo, name) == 8 && offsetof(UnitInfo, programListId) == 264);
static_assert(sizeof(ProgramListInfo) == 264 && alignof(ProgramListInfo) == 4);
static_assert(offsetof(ProgramListInfo, id) == 0 && offsetof(ProgramListInfo, name) == 4 &&
              offsetof(ProgramListInfo, programCount) == 260);

// The type ends at byte 20, and the shared part starts at 24 because it contains an 8-byte
// pointer. That leaves 24 bytes for the largest kind of event.
static_assert(sizeof(Event) == 48 && alignof(Event) == 8);
// The note, data and controller members share offset 24, so the type field must be checked before
// one of them is read.
static_assert(offsetof(Event, busIndex) == 0 && offsetof(Event, sampleOffset) == 4 &&
              offsetof(Event, ppqPosition) == 8 && offsetof(Event, flags) == 16 &&
              offsetof(Event, type) == 18 && offsetof(Event, noteOn) == 24 && offsetof(Event, data) == 24 &&
              offsetof(Event, midiCCOut) == 24);
// Channel and pitch are 16 bits each, and four 4-byte fields follow, which gives 20.
static_assert(sizeof(NoteOnEvent) == 20 && offsetof(NoteOnEvent, channel) == 0 &&
              offsetof(NoteOnEvent, pitch) == 2 && offsetof(NoteOnEvent, tuning) == 4 &&
              offsetof(NoteOnEvent, velocity) == 8 && offsetof(NoteOnEvent, length) == 12 &&
              offsetof(NoteOnEvent, noteId) == 16);
// The order differs from a note-on: velocity sits at 4, where a note-on keeps its tuning, and the
// tuning comes last. Reading one kind as the other would mix up these values.
static_assert(sizeof(NoteOffEvent) == 16 && offsetof(NoteOffEvent, pitch) == 2 &&
              offsetof(NoteOffEvent, velocity) == 4 && offsetof(NoteOffEvent, noteId) == 8 &&
              offsetof(NoteOffEvent, tuning) == 12);
// The last 8 bytes are a pointer, so the payload itself lies outside the event and size tells how
// long it is.
static_assert(sizeof(DataEvent) == 16 && offsetof(DataEvent, size) == 0 && offsetof(DataEvent, type) == 4 &&
              offsetof(DataEvent, bytes) == 8);
// Each of the four fields is one byte, so the record has no padding.
static_assert(sizeof(LegacyMIDICCOutEvent) == 4 && offsetof(LegacyMIDICCOutEvent, controlNumber) == 0 &&
              offsetof(LegacyMIDICCOutEvent, channel) == 1 && offsetof(LegacyMIDICCOutEvent, value) == 2 &&
              offsetof(LegacyMIDICCOutEvent, value2) == 3);
// 65535 needs all 16 bits of the type field, so that field has to be unsigned. kIsLive belongs to
// the flags field and is not an event type, although it shares its value with the note-off type.
static_assert(Event::kNoteOnEvent == 0 && Event::kNoteOffEvent == 1 && Event::kDataEvent == 2 &&
              Event::kPolyPressureEvent == 3 && Event::kNoteExpressionValueEvent == 4 &&
              Event::kNoteExpressionTextEvent == 5 && Event::kChordEvent == 6 && Event::kScaleEvent == 7 &&
              Event::kLegacyMIDICCOutEvent == 65535 && Event::kIsLive == 1);
// MIDI controllers use 0 to 127, and the extra sources continue from 128. The count is 130, so it
// covers numbers 0 to 129; kCtrlProgramChange has the same value and lies just outside a table of
// that many entries.
static_assert(ControllerNumbers::kAfterTouch == 128 && ControllerNumbers::kPitchBend == 129 &&
              ControllerNumbers::kCtrlProgramChange == 130 && ControllerNumbers::kCountCtrlNumber == 130);

// Left comes first here, then top, right and bottom. The VST 2 rectangle starts with top, so
// values must be copied by field and not by position.
static_assert(sizeof(ViewRect) == 16 && offsetof(ViewRect, top) == 4 && offsetof(ViewRect, right) == 8 &&
              offsetof(ViewRect, bottom) == 12);

// An arrangement is a set of speaker bits. Stereo is the two lowest bits, 1 + 2 = 3, while mono
// has its own bit 19 (0x80000), so it is not the same as the left speaker alone.
static_assert(SpeakerArr::kStereo == 3 && SpeakerArr::kMono == 0x80000 && SpeakerArr::kEmpty == 0);
// Media type, direction and bus type all use 0 and 1, so a swapped argument cannot be recognised
// from its number.
static_assert(kAudio == 0 && kEvent == 1 && kInput == 0 && kOutput == 1 && kMain == 0 && kAux == 1);
static_assert(kSample32 == 0 && kSample64 == 1 && kRealtime == 0 && kPrefetch == 1 && kOffline == 2);
// Success is zero and kResultFalse is one, so using a result directly as a condition reads it
// backwards; compare it with kResultOk or kResultTrue, which are equal. These small numbers are
// the set used outside Windows, where COM's error codes apply.
static_assert(kNoInterface == -1 && kResultOk == 0 && kResultTrue == 0 && kResultFalse == 1 &&
              kInvalidArgument == 2 && kNotImplemented == 3 && kInternalError == 4 && kNotInitialized == 5 &&
              kOutOfMemory == 6);
// These are separate bits, so several changes can be reported in one call: 4 + 16 = 20 means that
// both values and titles changed.
static_assert(RestartFlags::kReloadComponent == 1 && RestartFlags::kIoChanged == 2 &&
              RestartFlags::kParamValuesChanged == 4 && RestartFlags::kLatencyChanged == 8 &&
              RestartFlags::kParamTitlesChanged == 16 && RestartFlags::kParamIDMappingChanged == 2048);
// The infinite tail is the largest unsigned 32-bit number, so it must not pass through a signed
// type, where it would become -1.
static_assert(BusInfo::kDefaultActive == 1 && kNoTail == 0 && kInfiniteTail == 0xFFFFFFFF);
static_assert(KeyModifier::kShiftKey == 1 && KeyModifier::kAlternateKey == 2 &&
              KeyModifier::kCommandKey == 4 && KeyModifier::kControlKey == 8);

// -------------------------------------------------------------------------------------- vtable slots

template <class Member>
std::ptrdiff_t slotOf(Member member) {
    // A member pointer must be two words: one that identifies the function and one that adjusts
    // the object pointer. Only the first is used here. A first word of 25 gives (25 - 1) / 8 =
    // slot 3, and a non-virtual method gives -1. This fits targets such as x86-64; ARM keeps the
    // virtual mark in the second word.
    static_assert(sizeof(Member) == 2 * sizeof(std::ptrdiff_t));
    std::ptrdiff_t words[2];
    // The language offers no conversion from a member pointer to an integer, so the bytes are
    // copied; reading them through a cast pointer would break the aliasing rules.
    std::memcpy(words, &member, sizeof words);
    // A virtual member's pointer is odd: 1 + its byte offset in the vtable.
    return (words[0] & 1) == 1 ? (words[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*)) : -1;
}

// The name is a string literal, so storing the bare pointer is enough, and it lets a failure name
// the method.
struct SlotCase {
    const char* method;
    std::ptrdiff_t slot;
    std::ptrdiff_t expected;
};

// Adjacent literals join into one name, such as "IBStream::read". The address of the method is
// taken without a cast, so an overloaded method could not be used here.
#define SLOT(Interface, method, expected)                                                                    \
    SlotCase {                                                                                               \
#Interface "::" #method, slotOf(&Interface::method), expected                                        \
    }

TEST(Vst3Abi, EveryMethodSitsInItsSlot) {
    // FUnknown occupies slots 0 to 2, so an interface derived directly from it starts at 3.
    // IComponent and IEditController inherit two more slots from IPluginBase, so their own methods
    // start at 5, and the factory versions continue each other at 7 and 8. Inherited methods such
    // as IComponent::initialize keep the slot of their base. Inserting or moving a method shifts
    // the ones after it, so several rows failing together usually point to a single change.
    const SlotCase cases[] = {
        SLOT(FUnknown, queryInterface, 0),
        SLOT(FUnknown, addRef, 1),
        SLOT(FUnknown, release, 2),
        SLOT(IPluginBase, initialize, 3),
        SLOT(IPluginBase, terminate, 4),
        SLOT(IBStream, read, 3),
        SLOT(IBStream, write, 4),
        SLOT(IBStream, seek, 5),
        SLOT(IBStream, tell, 6),
        SLOT(ISizeableStream, getStreamSize, 3),
        SLOT(ISizeableStream, setStreamSize, 4),
        SLOT(IPluginFactory, getFactoryInfo, 3),
        SLOT(IPluginFactory, countClasses, 4),
        SLOT(IPluginFactory, getClassInfo, 5),
        SLOT(IPluginFactory, createInstance, 6),
        SLOT(IPluginFactory2, getClassInfo2, 7),
        SLOT(IPluginFactory3, getClassInfoUnicode, 8),
        SLOT(IPluginFactory3, setHostContext, 9),
        SLOT(IComponent, initialize, 3),
        SLOT(IComponent, getControllerClassId, 5),
        SLOT(IComponent, setIoMode, 6),
        SLOT(IComponent, getBusCount, 7),
        SLOT(IComponent, getBusInfo, 8),
        SLOT(IComponent, getRoutingInfo, 9),
        SLOT(IComponent, activateBus, 10),
        SLOT(IComponent, setActive, 11),
        SLOT(IComponent, setState, 12),
        SLOT(IComponent, getState, 13),
        SLOT(IAudioProcessor, setBusArrangements, 3),
        SLOT(IAudioProcessor, getBusArrangement, 4),
        SLOT(IAudioProcessor, canProcessSampleSize, 5),
        SLOT(IAudioProcessor, getLatencySamples, 6),
        SLOT(IAudioProcessor, setupProcessing, 7),
        SLOT(IAudioProcessor, setProcessing, 8),
        SLOT(IAudioProcessor, process, 9),
        SLOT(IAudioProcessor, getTailSamples, 10),
        SLOT(IProcessContextRequirements, getProcessContextRequirements, 3),
        SLOT(IAudioPresentationLatency, setAudioPresentationLatencySamples, 3),
        SLOT(IProgramListData, programDataSupported, 3),
        SLOT(IProgramListData, getProgramData, 4),
        SLOT(IProgramListData, setProgramData, 5),
        SLOT(IConnectionPoint, connect, 3),
        SLOT(IConnectionPoint, disconnect, 4),
        SLOT(IConnectionPoint, notify, 5),
        SLOT(IEditController, terminate, 4),
        SLOT(IEditController, setComponentState, 5),
        SLOT(IEditController, setState, 6),
        SLOT(IEditController, getState, 7),
        SLOT(IEditController, getParameterCount, 8),
        SLOT(IEditController, getParameterInfo, 9),
        SLOT(IEditController, getParamStringByValue, 10),
        SLOT(IEditController, getParamValueByString, 11),
        SLOT(IEditController, normalizedParamToPlain, 12),
        SLOT(IEditController, plainParamToNormalized, 13),
        SLOT(IEditController, getParamNormalized, 14),
        SLOT(IEditController, setParamNormalized, 15),
        SLOT(IEditController, setComponentHandler, 16),
        SLOT(IEditController, createView, 17),
        SLOT(IEditController2, setKnobMode, 3),
        SLOT(IEditController2, openHelp, 4),
        SLOT(IEditController2, openAboutBox, 5),
        SLOT(IMidiMapping, getMidiControllerAssignment, 3),
        SLOT(IUnitInfo, getUnitCount, 3),
        SLOT(IUnitInfo, getUnitInfo, 4),
        SLOT(IUnitInfo, getProgramListCount, 5),
        SLOT(IUnitInfo, getProgramListInfo, 6),
        SLOT(IUnitInfo, getProgramName, 7),
        SLOT(IUnitInfo, getProgramInfo, 8),
        SLOT(IUnitInfo, hasProgramPitchNames, 9),
        SLOT(IUnitInfo, getProgramPitchName, 10),
        SLOT(IUnitInfo, getSelectedUnit, 11),
        SLOT(IUnitInfo, selectUnit, 12),
        SLOT(IUnitInfo, getUnitByBus, 13),
        SLOT(IUnitInfo, setUnitProgramData, 14),
        SLOT(IEditControllerHostEditing, beginEditFromHost, 3),
        SLOT(IEditControllerHostEditing, endEditFromHost, 4),
        SLOT(IHostApplication, getName, 3),
        SLOT(IHostApplication, createInstance, 4),
        SLOT(IComponentHandler, beginEdit, 3),
        SLOT(IComponentHandler, performEdit, 4),
        SLOT(IComponentHandler, endEdit, 5),
        SLOT(IComponentHandler, restartComponent, 6),
        SLOT(IComponentHandler2, setDirty, 3),
        SLOT(IComponentHandler2, requestOpenEditor, 4),
        SLOT(IComponentHandler2, startGroupEdit, 5),
        SLOT(IComponentHandler2, finishGroupEdit, 6),
        SLOT(IUnitHandler, notifyUnitSelection, 3),
        SLOT(IUnitHandler, notifyProgramListChange, 4),
        SLOT(IMessage, getMessageID, 3),
        SLOT(IMessage, setMessageID, 4),
        SLOT(IMessage, getAttributes, 5),
        SLOT(IAttributeList, setInt, 3),
        SLOT(IAttributeList, getInt, 4),
        SLOT(IAttributeList, setFloat, 5),
        SLOT(IAttributeList, getFloat, 6),
        SLOT(IAttributeList, setString, 7),
        SLOT(IAttributeList, getString, 8),
        SLOT(IAttributeList, setBinary, 9),
        SLOT(IAttributeList, getBinary, 10),
        SLOT(IParamValueQueue, getParameterId, 3),
        SLOT(IParamValueQueue, getPointCount, 4),
        SLOT(IParamValueQueue, getPoint, 5),
        SLOT(IParamValueQueue, addPoint, 6),
        SLOT(IParameterChanges, getParameterCount, 3),
        SLOT(IParameterChanges, getParameterData, 4),
        SLOT(IParameterChanges, addParameterData, 5),
        SLOT(IEventList, getEventCount, 3),
        SLOT(IEventList, getEvent, 4),
        SLOT(IEventList, addEvent, 5),
        SLOT(IPlugInterfaceSupport, isPlugInterfaceSupported, 3),
        SLOT(IPlugView, isPlatformTypeSupported, 3),
        SLOT(IPlugView, attached, 4),
        SLOT(IPlugView, removed, 5),
        SLOT(IPlugView, onWheel, 6),
        SLOT(IPlugView, onKeyDown, 7),
        SLOT(IPlugView, onKeyUp, 8),
        SLOT(IPlugView, getSize, 9),
        SLOT(IPlugView, onSize, 10),
        SLOT(IPlugView, onFocus, 11),
        SLOT(IPlugView, setFrame, 12),
        SLOT(IPlugView, canResize, 13),
        SLOT(IPlugView, checkSizeConstraint, 14),
        SLOT(IPlugFrame, resizeView, 3),
        SLOT(IPlugViewContentScaleSupport, setContentScaleFactor, 3),
        SLOT(IRunLoop, registerEventHandler, 3),
        SLOT(IRunLoop, unregisterEventHandler, 4),
        SLOT(IRunLoop, registerTimer, 5),
        SLOT(IRunLoop, unregisterTimer, 6),
        SLOT(IEventHandler, onFDIsSet, 3),
        SLOT(ITimerHandler, onTimer, 3),
        SLOT(IParameterFinder, findParameter, 3),
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run lists each misplaced method.
    for (const SlotCase& c : cases)
        EXPECT_EQ(c.slot, c.expected) << c.method;
}

// The interfaces are pure slots: one vtable pointer, no data, no destructor slots.
TEST(Vst3Abi, InterfacesHoldOnlyTheirVtablePointer) {
    // A data member or a second polymorphic base would make an interface larger than one pointer.
    // A virtual destructor would not change the size, but it takes two slots in this ABI and would
    // push later methods back, which the slot test notices.
    EXPECT_EQ(sizeof(FUnknown), sizeof(void*));
    // This interface inherits through IPluginBase, so it also shows that a longer single chain
    // still shares one vtable pointer.
    EXPECT_EQ(sizeof(IComponent), sizeof(void*));
    EXPECT_EQ(sizeof(IEditController), sizeof(void*));
    EXPECT_EQ(sizeof(IPlugView), sizeof(void*));
}

} // namespace
