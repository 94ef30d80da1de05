/*
 * Declares the data and pure virtual interfaces of the audio side; nothing is implemented here.
 * The host configures a component's buses and processing setup, activates it, then calls process
 * once per block with a ProcessData that points to audio buffers, parameter changes, events and
 * transport information. Unscoped enums supply the values, while records and methods use plain
 * int32 types so that their size is fixed. The structs are shared memory layouts and the method
 * order fixes the vtable slots, so neither may be rearranged.
 */
#pragma once

// The VST 3 binary interface, part 3: the processor side (component, audio processor and what a process
// call carries: buffers, parameter changes, events, the process context).
//
// Index: enumerations · bus records · process records · events · parameter changes and event lists ·
//        component · audio processor · optional processor interfaces

#include "Vst3Base.h"

#include <cstddef>

namespace vst3 {

// ---------------------------------------------------------------------------------------- enumerations

enum MediaTypes : int32 { kAudio = 0, kEvent = 1, kNumMediaTypes = 2 };
// Enumerators such as kInput and kSimple land directly in namespace vst3, so another constant
// there cannot reuse their names.
enum BusDirections : int32 { kInput = 0, kOutput = 1 };
enum BusTypes : int32 { kMain = 0, kAux = 1 };
enum IoModes : int32 { kSimple = 0, kAdvanced = 1, kOfflineProcessing = 2 };
// Selects the live member of the AudioBusBuffers union: kSample32 for channelBuffers32, kSample64
// for channelBuffers64.
enum SymbolicSampleSizes : int32 { kSample32 = 0, kSample64 = 1 };
enum ProcessModes : int32 { kRealtime = 0, kPrefetch = 1, kOffline = 2 };

namespace SpeakerArr {
inline constexpr SpeakerArrangement kEmpty = 0;
// Mono has a speaker bit of its own and is not the left bit alone. The channel count is the number
// of set bits: 1 here, 2 for kStereo, 0 for kEmpty.
inline constexpr SpeakerArrangement kMono = 1 << 19;
inline constexpr SpeakerArrangement kStereo = 0x3; // L and R; channel index = rank of the speaker bit
} // namespace SpeakerArr

inline constexpr uint32 kNoTail = 0;
// A marker, not a length: test for it before doing arithmetic, since adding even 1 wraps a uint32
// to 0.
inline constexpr uint32 kInfiniteTail = 0xFFFFFFFF;

// ---------------------------------------------------------------------------------------- bus records

struct BusInfo {
    // kDefaultActive is only a suggestion to the host; the actual state comes through activateBus.
    enum BusFlags : uint32 { kDefaultActive = 1 << 0, kIsControlVoltage = 1 << 1 };
    MediaType mediaType;
    BusDirection direction;
    int32 channelCount; // event buses: MIDI channels
    String128 name;
    BusType busType;
    uint32 flags;
};

struct RoutingInfo {
    MediaType mediaType;
    int32 busIndex;
    int32 channel; // -1: all
};

// ------------------------------------------------------------------------------------ process records

struct ProcessSetup {
    // Holds from one setupProcessing call to the next, which comes only while the component is
    // inactive, so buffers can be sized from it before processing starts.
    int32 processMode;
    int32 symbolicSampleSize;
    // An upper bound, not the block length: ProcessData::numSamples may be smaller and may differ
    // from block to block.
    int32 maxSamplesPerBlock;
    SampleRate sampleRate;
};

struct AudioBusBuffers {
    int32 numChannels;
    // Two silent stereo channels give 0x3. The flag is a hint beside the samples: a plug-in that
    // sets it must still write the zeros.
    uint64 silenceFlags; // bit n: channel n is all zeros
    // Both members share the same 8 bytes. Reading the one that does not match symbolicSampleSize
    // treats floats as doubles or the reverse, and runs past the buffer in the first case.
    union {
        Sample32** channelBuffers32;
        Sample64** channelBuffers64;
    };
};

struct Chord {
    uint8 keyNote;
    uint8 rootNote;
    int16 chordMask;
};

struct FrameRate {
    // The pull-down bit divides the nominal rate by 1.001: framesPerSecond 30 with this bit means
    // about 29.97.
    enum FrameRateFlags : uint32 { kPullDownRate = 1 << 0, kDropRate = 1 << 1 };
    uint32 framesPerSecond;
    uint32 flags;
};

struct ProcessContext {
    // The first three bits are transport states; the names ending in Valid tell which fields below
    // were filled. A field whose bit is clear holds nothing usable.
    enum StatesAndFlags : uint32 {
        kPlaying = 1 << 1,
        kCycleActive = 1 << 2,
        kRecording = 1 << 3,
        kSystemTimeValid = 1 << 8,
        kProjectTimeMusicValid = 1 << 9,
        kTempoValid = 1 << 10,
        kBarPositionValid = 1 << 11,
        kCycleValid = 1 << 12,
        kTimeSigValid = 1 << 13,
        kSmpteValid = 1 << 14,
        kClockValid = 1 << 15,
        kContTimeValid = 1 << 17,
        kChordValid = 1 << 18,
    };
    // For example 0x402 is kTempoValid | kPlaying: the transport runs and tempo may be read, but
    // not the time signature.
    uint32 state;
    SampleRate sampleRate;          // always valid
    TSamples projectTimeSamples;    // always valid
    int64 systemTime;               // nanoseconds
    // Runs on when the project position jumps back at a cycle end; read it only with
    // kContTimeValid set.
    TSamples continousTimeSamples;  // spelled as the interface spells it
    TQuarterNotes projectTimeMusic; // quarter notes
    // Subtract it from projectTimeMusic to get the place in the bar, with both valid bits set: 9.5
    // - 8 = 1.5 quarter notes.
    TQuarterNotes barPositionMusic; // quarter notes at the last bar's start
    TQuarterNotes cycleStartMusic;
    TQuarterNotes cycleEndMusic;
    // Samples per quarter note are sampleRate * 60 / tempo: 48000 * 60 / 120 = 24000. Without
    // kTempoValid this could divide by zero.
    double tempo; // beats per minute
    // A bar lasts numerator * 4 / denominator quarter notes, so 6/8 gives 3.
    int32 timeSigNumerator;
    int32 timeSigDenominator;
    Chord chord;
    int32 smpteOffsetSubframes; // 1/80 frame
    FrameRate frameRate;
    // At 48000 Hz and 120 beats per minute the clocks lie 24000 / 24 = 1000 samples apart.
    int32 samplesToNextClock; // MIDI clock, 24 per quarter note
};

// IProcessContextRequirements bits.
namespace ProcessContextNeeds {
// These positions differ from those in ProcessContext::state: tempo is bit 6 here and bit 10
// there. Asking does not guarantee delivery, so the valid bits still need checking.
inline constexpr uint32 kNeedSystemTime = 1 << 0;
inline constexpr uint32 kNeedContinousTimeSamples = 1 << 1;
inline constexpr uint32 kNeedProjectTimeMusic = 1 << 2;
inline constexpr uint32 kNeedBarPositionMusic = 1 << 3;
inline constexpr uint32 kNeedCycleMusic = 1 << 4;
inline constexpr uint32 kNeedSamplesToNextClock = 1 << 5;
inline constexpr uint32 kNeedTempo = 1 << 6;
inline constexpr uint32 kNeedTimeSignature = 1 << 7;
inline constexpr uint32 kNeedChord = 1 << 8;
inline constexpr uint32 kNeedFrameRate = 1 << 9;
inline constexpr uint32 kNeedTransportState = 1 << 10;
} // namespace ProcessContextNeeds

class IParameterChanges;
class IEventList;

// Belongs to the host and is meant for one process call; do not keep it or the pointers in it.
struct ProcessData {
    int32 processMode;
    int32 symbolicSampleSize;
    // May be 0 when the host only delivers parameter changes; those must still be applied, with no
    // audio buffer touched.
    int32 numSamples;
    int32 numInputs;  // audio input buses
    int32 numOutputs; // audio output buses
    // Input and output channel pointers may be the same memory, so read an input sample before
    // writing the output at that position.
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges; // may be null
    IEventList* inputEvents;                   // may be null
    IEventList* outputEvents;                  // may be null
    ProcessContext* processContext;            // may be null
};

// --------------------------------------------------------------------------------------------- events

struct NoteOnEvent {
    // NoteOffEvent orders its fields differently: velocity is at byte 8 here and at byte 4 there,
    // so read the union member that type names.
    int16 channel;
    int16 pitch;
    float tuning;
    float velocity;
    int32 length;
    int32 noteId;
};

struct NoteOffEvent {
    int16 channel;
    int16 pitch;
    float velocity;
    int32 noteId;
    float tuning;
};

struct DataEvent {
    enum DataTypes : uint32 { kMidiSysEx = 0 };
    uint32 size;
    uint32 type;
    // Only the pointer travels in the event. Copy the size bytes if they are needed after the
    // block.
    const uint8* bytes;
};

struct LegacyMIDICCOutEvent {
    uint8 controlNumber; // ControllerNumbers
    int8 channel;
    int8 value;
    // A second data byte, for messages that need two values, such as pitch bend and poly pressure.
    int8 value2;
};

struct Event {
    enum EventFlags : uint16 { kIsLive = 1 << 0 };
    enum EventTypes : uint16 {
        kNoteOnEvent = 0,
        kNoteOffEvent = 1,
        kDataEvent = 2,
        kPolyPressureEvent = 3,
        kNoteExpressionValueEvent = 4,
        kNoteExpressionTextEvent = 5,
        kChordEvent = 6,
        kScaleEvent = 7,
        kLegacyMIDICCOutEvent = 65535,
    };
    int32 busIndex; // an event bus
    // Counted in samples from the start of the current block.
    int32 sampleOffset;
    TQuarterNotes ppqPosition;
    uint16 flags;
    uint16 type;
    // The type field selects the member. The union starts at byte 24, after 4 bytes of padding,
    // and payload keeps it 24 bytes long, so an Event is 48 bytes.
    union {
        NoteOnEvent noteOn;
        NoteOffEvent noteOff;
        DataEvent data;
        LegacyMIDICCOutEvent midiCCOut;
        // The payloads this layer does not spell out (poly pressure, note expressions, chords, scales)
        // fit in these bytes.
        uint64 payload[3];
    };
};

// Controller numbers of IMidiMapping and LegacyMIDICCOutEvent. Program change, poly pressure and quarter
// frame (130 and above) exist only for output events.
namespace ControllerNumbers {
inline constexpr int kCtrlModWheel = 1;
inline constexpr int kCtrlVolume = 7;
inline constexpr int kCtrlExpression = 11;
// Numbers 0 to 127 are ordinary MIDI controllers, so aftertouch and pitch bend follow from 128.
inline constexpr int kAfterTouch = 128;
inline constexpr int kPitchBend = 129;
// An exclusive bound for mapping loops, covering 0 to 129. It equals kCtrlProgramChange, which
// such a loop therefore leaves out.
inline constexpr int kCountCtrlNumber = 130;
inline constexpr int kCtrlProgramChange = 130;
inline constexpr int kCtrlPolyPressure = 131;
inline constexpr int kCtrlQuarterFrame = 132;
} // namespace ControllerNumbers

// ---------------------------------------------------------------------- parameter changes, event lists

// One parameter's points in a block, sorted by sample offset; a parameter appears once per block.
class IParamValueQueue : public FUnknown {
public:
    static constexpr Uid iid = makeUid(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);

    virtual ParamID getParameterId() = 0;
    virtual int32 getPointCount() = 0;
    // Points describe straight lines between them: from 0.2 at sample 0 to 0.7 at sample 100,
    // sample 50 has 0.45.
    virtual tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
    virtual tresult addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;
};

class IParameterChanges : public FUnknown {
public:
    static constexpr Uid iid = makeUid(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);

    virtual int32 getParameterCount() = 0;
    virtual IParamValueQueue* getParameterData(int32 index) = 0;
    // There is no result code, so check the returned queue for null before adding points to it.
    virtual IParamValueQueue* addParameterData(const ParamID& id, int32& index) = 0;
};

class IEventList : public FUnknown {
public:
    static constexpr Uid iid = makeUid(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);

    virtual int32 getEventCount() = 0;
    // Fills the caller's Event, but a data event's bytes pointer still refers to memory outside
    // it.
    virtual tresult getEvent(int32 index, Event& event) = 0;
    virtual tresult addEvent(Event& event) = 0;
};

// ------------------------------------------------------------------------------------------ component

class IComponent : public IPluginBase {
public:
    static constexpr Uid iid = makeUid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);

    // Writes 16 raw bytes, with no terminator, naming the controller class the host then creates
    // through the factory.
    virtual tresult getControllerClassId(TUID classId) = 0;
    virtual tresult setIoMode(IoMode mode) = 0;
    virtual int32 getBusCount(MediaType type, BusDirection dir) = 0;
    virtual tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) = 0;
    virtual tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
    virtual tresult activateBus(MediaType type, BusDirection dir, int32 index, TBool state) = 0;
    // Comes after setupProcessing when switching on, which makes it the place to allocate; process
    // must not do so.
    virtual tresult setActive(TBool state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    // The same bytes later reach both setState and the controller's setComponentState, so a format
    // change affects both readers.
    virtual tresult getState(IBStream* state) = 0;
};

// ------------------------------------------------------------------------------------ audio processor

class IAudioProcessor : public FUnknown {
public:
    static constexpr Uid iid = makeUid(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);

    // On a refusal the host can ask getBusArrangement for what the plug-in would use instead.
    virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                       int32 numOuts) = 0;
    virtual tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arrangement) = 0;
    virtual tresult canProcessSampleSize(int32 symbolicSampleSize) = 0;
    // A changed value has to be announced with kLatencyChanged, or the host keeps compensating by
    // the old one.
    virtual uint32 getLatencySamples() = 0;
    virtual tresult setupProcessing(ProcessSetup& setup) = 0;
    // Comes while the component is active and may arrive on the audio thread, so it must not
    // allocate or block.
    virtual tresult setProcessing(TBool state) = 0;
    virtual tresult process(ProcessData& data) = 0;
    virtual uint32 getTailSamples() = 0;
};

// -------------------------------------------------------------------------- optional processor interfaces

class IProcessContextRequirements : public FUnknown {
public:
    static constexpr Uid iid = makeUid(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);

    virtual uint32 getProcessContextRequirements() = 0;
};

class IAudioPresentationLatency : public FUnknown {
public:
    static constexpr Uid iid = makeUid(0x309ECE78, 0xEB7D4FAE, 0x8B2225D9, 0x09FD08B6);

    virtual tresult setAudioPresentationLatencySamples(BusDirection dir, int32 busIndex, uint32 samples) = 0;
};

class IProgramListData : public FUnknown {
public:
    static constexpr Uid iid = makeUid(0x8683B01F, 0x7B354F70, 0xA2651DEC, 0x353AF4FF);

    // Returns a result code, so support is kResultTrue, which is 0.
    virtual tresult programDataSupported(ProgramListID listId) = 0;
    virtual tresult getProgramData(ProgramListID listId, int32 programIndex, IBStream* data) = 0;
    virtual tresult setProgramData(ProgramListID listId, int32 programIndex, IBStream* data) = 0;
};

// Only pointers to it are used here; its definition is in Vst3Controller.h.
class IMessage;

class IConnectionPoint : public FUnknown {
public:
    static constexpr Uid iid = makeUid(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);

    // Links processor and controller when they are separate objects; disconnect gets the same
    // peer, and a stored pointer must not be used afterwards.
    virtual tresult connect(IConnectionPoint* other) = 0;
    virtual tresult disconnect(IConnectionPoint* other) = 0;
    virtual tresult notify(IMessage* message) = 0;
};

} // namespace vst3
