#include <AudioUnit/AudioUnit.h>
#include <PlatformStandIn.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

// The stand-in registry and host-side calls, driven against a tiny fake plug-in written the way a
// version 2 component is: a factory returning an interface record, Open/Close, a selector lookup. Each
// selector function logs its selector and arguments, so every host-side call is seen arriving at the
// right selector with its arguments in the right order.

namespace {

// Log shared by the selector functions and the tests, one entry per call in order of arrival;
// SetUp, openEffect and the check lambda empty it.
std::vector<std::string> calls;
// Status that open returns. A value other than noErr stays in force until SetUp puts it back.
OSStatus nextOpenStatus = noErr;
// Zero again once each fake made by factory has been through close.
int liveFakes = 0;
int tag = 0; // its address is the user data the host passes

// Does nothing when called; only its address matters, which nameOfListener compares.
void listener(void*, AudioUnit, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement) {}
OSStatus notify(void*, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32, AudioBufferList*) {
    return noErr;
}

// One plug-in instance, allocated by factory and deleted by close. Factory fills the first three
// fields by position, so their order must not change.
struct FakePlugIn {
    static constexpr unsigned kMark = 0xFA4E;

    AudioComponentPlugInInterface interface; // first: the record's address is the plug-in's address
    // Compared by fake before a selector function uses any other field.
    unsigned mark = kMark;
    // The pointer given to factory, not a copy, so the registry's description has to outlive the
    // instance.
    const AudioComponentDescription* description;
    // Set only when open succeeds.
    AudioComponentInstance instance = nullptr;
    // Zeroed at creation; a null sourceAudioUnit means unconnected, and render chooses its branch
    // by that.
    AudioUnitConnection connection{};
    // Filled from the source by setProperty when a connection is made.
    AudioStreamBasicDescription sourceFormat{};
    float addOnRender = 0.5f; // what this unit adds to what it pulls from its source
};

// Joins its parts with single spaces, as in "reset 1 2". The stream prints integers in decimal and
// short fractions plainly, so 0.25f reads 0.25.
template <class... Parts>
void log(Parts... parts) {
    std::ostringstream line;
    ((line << parts << ' '), ...);
    std::string text = line.str();
    // The fold leaves a space after the last part too. At least one part is needed, since pop_back
    // must not run on an empty string.
    text.pop_back();
    calls.push_back(text);
}

// What each selector function does first: find the fake behind self, refusing anything else.
FakePlugIn* fake(void* self) {
    // Works because interface is the first member: the record address the host holds is also the
    // address of the whole object.
    auto* plugIn = static_cast<FakePlugIn*>(self);
    // The null test comes first so that mark is not read through a null pointer.
    if (plugIn == nullptr || plugIn->mark != FakePlugIn::kMark) {
        log("bad self");
        return nullptr;
    }
    return plugIn;
}

// Puts a word in the log instead of an address, which could change from run to run. Another
// function logs as "?" and fails the text comparison.
const char* nameOfListener(AudioUnitPropertyListenerProc proc) {
    return proc == listener ? "listener" : "?";
}
const char* nameOfNotify(AURenderCallback proc) {
    return proc == notify ? "notify" : "?";
}
// Compares the address of tag, not its value, so the pointer must arrive unchanged to be logged as
// "tag".
const char* nameOfUserData(void* data) {
    return data == &tag ? "tag" : "?";
}

// The comma expression logs, then yields noErr. With a bad self the log gets only "bad self" and
// the result is -1.
OSStatus initialize(void* self) {
    return fake(self) != nullptr ? (log("initialize"), noErr) : -1;
}
OSStatus uninitialize(void* self) {
    return fake(self) != nullptr ? (log("uninitialize"), noErr) : -1;
}

// Gives the same answer for each property id; the id, scope and element only reach the log. Both
// output pointers must be valid.
OSStatus getPropertyInfo(void* self, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                         UInt32* size, Boolean* writable) {
    if (fake(self) == nullptr) return -1;
    log("getPropertyInfo", id, scope, element);
    *size = sizeof(AudioStreamBasicDescription);
    *writable = true;
    return noErr;
}

// Answers the output stream format: element n of this fake has n + 1 channels at 48 kHz.
OSStatus getProperty(void* self, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                     void* data, UInt32* size) {
    if (fake(self) == nullptr) return -1;
    // Logged before the size is overwritten and before a refusal, so the line shows the capacity
    // the caller passed, 40 for a stream format.
    log("getProperty", id, scope, element, *size);
    if (id != kAudioUnitProperty_StreamFormat || scope != kAudioUnitScope_Output)
        return kAudioUnitErr_InvalidProperty;
    AudioStreamBasicDescription format{};
    format.mSampleRate = 48000;
    format.mFormatID = kAudioFormatLinearPCM;
    format.mChannelsPerFrame = element + 1;
    *static_cast<AudioStreamBasicDescription*>(data) = format;
    *size = sizeof format;
    return noErr;
}

// A connection asks the source for its format through the source's own selector table.
OSStatus setProperty(void* self, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                     const void* data, UInt32 size) {
    FakePlugIn* plugIn = fake(self);
    if (plugIn == nullptr) return -1;
    log("setProperty", id, scope, element, size);
    // Other properties are accepted with only a log line; their data is neither read nor kept.
    if (id != kAudioUnitProperty_MakeConnection) return noErr;
    // Copied by value, so the caller's record may go away after the call. The source unit is only
    // pointed at and has to stay open for as long as render pulls from it.
    plugIn->connection = *static_cast<const AudioUnitConnection*>(data);
    // Goes in as the capacity of sourceFormat and comes back as the number of bytes the source
    // wrote.
    UInt32 formatSize = sizeof plugIn->sourceFormat;
    return AudioUnitGetProperty(plugIn->connection.sourceAudioUnit, kAudioUnitProperty_StreamFormat,
                                kAudioUnitScope_Output, plugIn->connection.sourceOutputNumber,
                                &plugIn->sourceFormat, &formatSize);
}

// Reports 0.75 for each parameter. Float holds that value exactly, so a test can compare with
// plain equality.
OSStatus getParameter(void* self, AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                      AudioUnitParameterValue* value) {
    if (fake(self) == nullptr) return -1;
    log("getParameter", id, scope, element);
    *value = 0.75f;
    return noErr;
}

// Keeps nothing, so getParameter still reports 0.75 after a set.
OSStatus setParameter(void* self, AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                      AudioUnitParameterValue value, UInt32 offset) {
    if (fake(self) == nullptr) return -1;
    log("setParameter", id, scope, element, value, offset);
    return noErr;
}

// The dispatch test passes scope 1 and element 2, so swapped arguments would show in the log.
OSStatus reset(void* self, AudioUnitScope scope, AudioUnitElement element) {
    if (fake(self) == nullptr) return -1;
    log("reset", scope, element);
    return noErr;
}

// Stores no listener; the log line is the only effect, as in the other add and remove functions
// below.
OSStatus addPropertyListener(void* self, AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc,
                             void* data) {
    if (fake(self) == nullptr) return -1;
    log("addPropertyListener", id, nameOfListener(proc), nameOfUserData(data));
    return noErr;
}

OSStatus removePropertyListener(void* self, AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc) {
    if (fake(self) == nullptr) return -1;
    log("removePropertyListener", id, nameOfListener(proc));
    return noErr;
}

// Takes one argument more than removePropertyListener, so it needs a selector of its own.
OSStatus removePropertyListenerWithUserData(void* self, AudioUnitPropertyID id,
                                            AudioUnitPropertyListenerProc proc, void* data) {
    if (fake(self) == nullptr) return -1;
    log("removePropertyListenerWithUserData", id, nameOfListener(proc), nameOfUserData(data));
    return noErr;
}

OSStatus addRenderNotify(void* self, AURenderCallback proc, void* data) {
    if (fake(self) == nullptr) return -1;
    log("addRenderNotify", nameOfNotify(proc), nameOfUserData(data));
    return noErr;
}

OSStatus removeRenderNotify(void* self, AURenderCallback proc, void* data) {
    if (fake(self) == nullptr) return -1;
    log("removeRenderNotify", nameOfNotify(proc), nameOfUserData(data));
    return noErr;
}

// Logging the last event shows that both the array and its count arrived. The count must be at
// least 1, because count - 1 wraps around for an unsigned zero.
OSStatus scheduleParameters(void* self, const AudioUnitParameterEvent* events, UInt32 count) {
    if (fake(self) == nullptr) return -1;
    log("scheduleParameters", count, events[count - 1].parameter);
    return noErr;
}

// Unconnected: writes sample time + frame index into every buffer. Connected: pulls the source's output
// into the caller's buffers, then adds addOnRender.
OSStatus render(void* self, AudioUnitRenderActionFlags* flags, const AudioTimeStamp* time, UInt32 bus,
                UInt32 frames, AudioBufferList* list) {
    FakePlugIn* plugIn = fake(self);
    if (plugIn == nullptr) return -1;
    // Reads through flags, time and list, so all three must be valid. The line is written before
    // any pull, which puts this unit ahead of its source in the log.
    log("render", *flags, time->mSampleTime, bus, frames, list->mNumberBuffers);
    // The source renders straight into the caller's list. Flags and time pass through unchanged,
    // while the bus becomes the source's output number.
    if (plugIn->connection.sourceAudioUnit != nullptr) {
        const OSStatus status = AudioUnitRender(plugIn->connection.sourceAudioUnit, flags, time,
                                                plugIn->connection.sourceOutputNumber, frames, list);
        // After a failed pull the buffers may not hold the source's samples, so nothing is added
        // to them.
        if (status != noErr) return status;
    }
    // The array is declared with a single entry, so further buffers are reached through a pointer.
    AudioBuffer* buffers = list->mBuffers; // really mNumberBuffers entries
    // Each mData must hold at least the requested number of floats. At sample time 100, frame 3
    // becomes 103 when unconnected; with an unconnected source of the same kind behind it, 103 +
    // 0.5 = 103.5.
    for (UInt32 b = 0; b < list->mNumberBuffers; ++b) {
        auto* samples = static_cast<float*>(buffers[b].mData);
        for (UInt32 i = 0; i < frames; ++i)
            samples[i] = plugIn->connection.sourceAudioUnit != nullptr
                             ? samples[i] + plugIn->addOnRender
                             : static_cast<float>(time->mSampleTime) + static_cast<float>(i);
    }
    return noErr;
}

OSStatus midiEvent(void* self, UInt32 status, UInt32 data1, UInt32 data2, UInt32 offset) {
    if (fake(self) == nullptr) return -1;
    log("midiEvent", status, data1, data2, offset);
    return noErr;
}

// Erases the function's signature so that functions of different shapes fit one return type; the
// caller must cast back to the true type before calling. The step through void (*)(void) avoids
// compiler warnings about casting between unlike function types.
template <class Proc>
AudioComponentMethod method(Proc proc) {
    return reinterpret_cast<AudioComponentMethod>(reinterpret_cast<void (*)(void)>(proc));
}

// No MusicDeviceSysEx: the host-side call must report the missing selector.
AudioComponentMethod lookup(SInt16 selector) {
    switch (selector) {
    case kAudioUnitInitializeSelect:
        return method(initialize);
    case kAudioUnitUninitializeSelect:
        return method(uninitialize);
    case kAudioUnitGetPropertyInfoSelect:
        return method(getPropertyInfo);
    case kAudioUnitGetPropertySelect:
        return method(getProperty);
    case kAudioUnitSetPropertySelect:
        return method(setProperty);
    case kAudioUnitGetParameterSelect:
        return method(getParameter);
    case kAudioUnitSetParameterSelect:
        return method(setParameter);
    case kAudioUnitResetSelect:
        return method(reset);
    case kAudioUnitAddPropertyListenerSelect:
        return method(addPropertyListener);
    case kAudioUnitRemovePropertyListenerSelect:
        return method(removePropertyListener);
    case kAudioUnitRenderSelect:
        return method(render);
    case kAudioUnitAddRenderNotifySelect:
        return method(addRenderNotify);
    case kAudioUnitRemoveRenderNotifySelect:
        return method(removeRenderNotify);
    case kAudioUnitScheduleParametersSelect:
        return method(scheduleParameters);
    case kAudioUnitRemovePropertyListenerWithUserDataSelect:
        return method(removePropertyListenerWithUserData);
    case kMusicDeviceMIDIEventSelect:
        return method(midiEvent);
    // Null tells the host side that the selector is not offered, which it reports as
    // badComponentSelector.
    default:
        return nullptr;
    }
}

OSStatus open(void* self, AudioComponentInstance instance) {
    FakePlugIn* plugIn = fake(self);
    if (plugIn == nullptr) return -1;
    log("open");
    // Fails after logging and without freeing the object, because the host side is expected to
    // follow a failed open with close.
    if (nextOpenStatus != noErr) return nextOpenStatus;
    plugIn->instance = instance;
    return noErr;
}

// The only place a fake is freed. The interface record lies inside the object, so the caller must
// not touch it after this returns.
OSStatus close(void* self) {
    FakePlugIn* plugIn = fake(self);
    if (plugIn == nullptr) return -1;
    log("close");
    delete plugIn;
    --liveFakes;
    return noErr;
}

// Description pointer from the latest factory call, kept so that a test can compare the pointers
// given to two instances.
const AudioComponentDescription* lastFactoryDescription = nullptr;

AudioComponentPlugInInterface* factory(const AudioComponentDescription* description) {
    lastFactoryDescription = description;
    ++liveFakes;
    // Fields after description keep their default values, so a new fake is unconnected and has no
    // instance yet.
    auto* plugIn = new FakePlugIn{{open, close, lookup, nullptr}, FakePlugIn::kMark, description};
    // Points at the first member, and so at the object itself; whoever receives it must call close
    // to free it.
    return &plugIn->interface;
}

// Same maker but different type and subtype in the two descriptions, so a search by maker finds
// both and a full description finds one.
constexpr AudioComponentDescription kEffect{kAudioUnitType_Effect, 'Cvq1', 'Qmrk', 0, 0};
constexpr AudioComponentDescription kInstrument{kAudioUnitType_MusicDevice, 'Cvq2', 'Qmrk', 0, 0};

// Registers the effect and then the instrument before each test; the search test depends on that
// order.
class AudioComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        nextOpenStatus = noErr;
        AudioComponentDescription copy = kEffect; // the registry must keep its own copy
        effect = AudioComponentRegister(&copy, CFSTR("Quillmark: Calvane"), 0x10000, factory);
        // Spoils the local description, so a registry that had kept its address would now report
        // type 0.
        copy.componentType = 0;
        instrument = AudioComponentRegister(&kInstrument, nullptr, 2, factory);
    }

    // The reset comes last because it refuses while instances are open, and it must succeed so
    // that the next SetUp does not add to old registrations.
    void TearDown() override {
        EXPECT_EQ(liveFakes, 0);
        EXPECT_EQ(PlatformStandIn::openAudioComponentInstanceCount(), 0u);
        EXPECT_TRUE(PlatformStandIn::resetAudioComponents());
    }

    // Opens an effect for the caller to dispose. It empties the whole log, not just the open line,
    // so call it before the calls a test wants to see.
    AudioUnit openEffect() {
        AudioUnit unit = nullptr;
        EXPECT_EQ(AudioComponentInstanceNew(effect, &unit), noErr);
        calls.clear();
        return unit;
    }

    // Separates entries with " | ", giving "open | close" for two calls and an empty text for
    // none.
    static std::string joined() {
        std::string text;
        for (const std::string& call : calls)
            text += (text.empty() ? "" : " | ") + call;
        return text;
    }

    AudioComponent effect = nullptr;
    AudioComponent instrument = nullptr;
};

TEST_F(AudioComponentTest, FindNextMatchesWithWildcardsInRegistrationOrder) {
    // Zero fields match anything, which leaves the maker as the only condition.
    const AudioComponentDescription byMaker{0, 0, 'Qmrk', 0, 0};
    EXPECT_EQ(AudioComponentFindNext(nullptr, &byMaker), effect);
    // Passing the previous result resumes the search after it; null marks the end.
    EXPECT_EQ(AudioComponentFindNext(effect, &byMaker), instrument);
    EXPECT_EQ(AudioComponentFindNext(instrument, &byMaker), nullptr);
    EXPECT_EQ(AudioComponentFindNext(nullptr, &kInstrument), instrument);
    const AudioComponentDescription other{kAudioUnitType_Effect, 'none', 'Qmrk', 0, 0};
    EXPECT_EQ(AudioComponentFindNext(nullptr, &other), nullptr);
    // A null description matches as well, so the first registration is returned.
    EXPECT_EQ(AudioComponentFindNext(nullptr, nullptr), effect);

    AudioComponentDescription description{};
    ASSERT_EQ(AudioComponentGetDescription(effect, &description), noErr);
    EXPECT_EQ(description.componentType, kAudioUnitType_Effect);
    EXPECT_EQ(description.componentSubType, static_cast<OSType>('Cvq1'));
    UInt32 version = 0;
    ASSERT_EQ(AudioComponentGetVersion(effect, &version), noErr);
    EXPECT_EQ(version, 0x10000u);
    CFStringRef name = nullptr;
    ASSERT_EQ(AudioComponentCopyName(effect, &name), noErr);
    EXPECT_TRUE(CFEqual(name, CFSTR("Quillmark: Calvane")));
    // A Copy function hands over a reference, so the caller has to release the name.
    CFRelease(name);
}

TEST_F(AudioComponentTest, InstanceOpensThroughTheFactoryAndClosesOnDispose) {
    AudioUnit first = nullptr;
    AudioUnit second = nullptr;
    ASSERT_EQ(AudioComponentInstanceNew(effect, &first), noErr);
    // Saved now because the next factory call overwrites the global.
    const AudioComponentDescription* firstDescription = lastFactoryDescription;
    ASSERT_EQ(AudioComponentInstanceNew(effect, &second), noErr);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(lastFactoryDescription, firstDescription); // one description per registration, kept
    // Still the effect type, although SetUp zeroed that field in its own copy.
    EXPECT_EQ(firstDescription->componentType, kAudioUnitType_Effect);
    EXPECT_EQ(firstDescription->componentManufacturer, static_cast<OSType>('Qmrk'));
    EXPECT_EQ(AudioComponentInstanceGetComponent(first), effect);
    EXPECT_EQ(PlatformStandIn::openAudioComponentInstanceCount(), 2u);
    EXPECT_FALSE(PlatformStandIn::resetAudioComponents()); // instances still point at the description

    EXPECT_EQ(AudioComponentInstanceDispose(first), noErr);
    EXPECT_EQ(AudioComponentInstanceDispose(second), noErr);
    EXPECT_EQ(joined(), "open | open | close | close");
}

TEST_F(AudioComponentTest, FailedOpenIsClosedAndLeavesNoInstance) {
    nextOpenStatus = kAudioUnitErr_Uninitialized;
    // Starts as a non-null value, so the null check below shows that the failed call wrote to it.
    AudioUnit unit = reinterpret_cast<AudioUnit>(&tag);
    EXPECT_EQ(AudioComponentInstanceNew(effect, &unit), kAudioUnitErr_Uninitialized);
    EXPECT_EQ(unit, nullptr);
    // The close line matters for ownership too: it is what frees the fake, and without it
    // liveFakes would stay at 1.
    EXPECT_EQ(joined(), "open | close");
    EXPECT_EQ(PlatformStandIn::openAudioComponentInstanceCount(), 0u);
}

// Each host-side call reaches the selector of the published table with its arguments in order.
TEST_F(AudioComponentTest, HostCallsReachTheirSelectorsWithTheirArguments) {
    AudioUnit unit = openEffect();
    UInt32 size = 0;
    Boolean writable = false;
    AudioStreamBasicDescription format{};
    UInt32 frames = 1024;
    AudioUnitParameterValue value = 0;
    AudioUnitParameterEvent events[2]{};
    // Only the second event gets a parameter, so a logged 5 means the fake read events[1].
    events[1].parameter = 5;
    float left[64];
    AudioBufferList list{1, {{1, sizeof left, left}}};
    AudioTimeStamp time{};
    time.mSampleTime = 512;
    AudioUnitRenderActionFlags flags = kAudioUnitRenderAction_PreRender;

    struct Case {
        const char* call;
        OSStatus status;
        const char* expected;
    };
    std::vector<std::pair<Case, std::string>> results;
    // The status argument is evaluated before the lambda body runs, so the call has already logged
    // when joined reads the log. Clearing afterwards keeps each record to a single call.
    auto check = [&](const char* call, OSStatus status, const char* expected) {
        results.emplace_back(Case{call, status, expected}, joined());
        calls.clear();
    };
    check("Initialize", AudioUnitInitialize(unit), "initialize");
    check("Uninitialize", AudioUnitUninitialize(unit), "uninitialize");
    check("GetPropertyInfo", AudioUnitGetPropertyInfo(unit, 8, 2, 1, &size, &writable),
          "getPropertyInfo 8 2 1");
    // Set again so that the logged 40 is the caller's capacity and does not depend on what
    // GetPropertyInfo wrote.
    size = sizeof format;
    check("GetProperty", AudioUnitGetProperty(unit, 8, 2, 1, &format, &size), "getProperty 8 2 1 40");
    check("SetProperty", AudioUnitSetProperty(unit, 14, 0, 0, &frames, 4), "setProperty 14 0 0 4");
    check("GetParameter", AudioUnitGetParameter(unit, 3, 0, 0, &value), "getParameter 3 0 0");
    check("SetParameter", AudioUnitSetParameter(unit, 3, 0, 0, 0.25f, 7), "setParameter 3 0 0 0.25 7");
    check("Reset", AudioUnitReset(unit, 1, 2), "reset 1 2");
    check("AddPropertyListener", AudioUnitAddPropertyListener(unit, 28, listener, &tag),
          "addPropertyListener 28 listener tag");
    check("RemovePropertyListener", AudioUnitRemovePropertyListener(unit, 28, listener),
          "removePropertyListener 28 listener");
    check("RemovePropertyListenerWithUserData",
          AudioUnitRemovePropertyListenerWithUserData(unit, 36, listener, &tag),
          "removePropertyListenerWithUserData 36 listener tag");
    // Asks for 64 frames, exactly what left can hold. The leading 4 is the PreRender flag as a
    // number.
    check("Render", AudioUnitRender(unit, &flags, &time, 1, 64, &list), "render 4 512 1 64 1");
    check("AddRenderNotify", AudioUnitAddRenderNotify(unit, notify, &tag), "addRenderNotify notify tag");
    check("RemoveRenderNotify", AudioUnitRemoveRenderNotify(unit, notify, &tag),
          "removeRenderNotify notify tag");
    check("ScheduleParameters", AudioUnitScheduleParameters(unit, events, 2), "scheduleParameters 2 5");
    check("MIDIEvent", MusicDeviceMIDIEvent(unit, 0x90, 60, 100, 12), "midiEvent 144 60 100 12");

    for (const auto& [c, log] : results) {
        EXPECT_EQ(c.status, noErr) << c.call;
        EXPECT_EQ(log, c.expected) << c.call;
    }
    // The outputs are checked as well as the log: element 1 reports 1 + 1 = 2 channels.
    EXPECT_EQ(format.mChannelsPerFrame, 2u);
    EXPECT_EQ(value, 0.75f);
    // Unconnected, frame 3 gets 512 + 3 = 515.
    EXPECT_EQ(left[3], 515.0f);
    EXPECT_EQ(AudioComponentInstanceDispose(unit), noErr);
}

// What a component does with a connection: read the source's format and pull its audio, both through
// the source's own selector table.
TEST_F(AudioComponentTest, ComponentPullsAudioFromAConnectedComponent) {
    AudioUnit source = openEffect();
    AudioUnit destination = openEffect();
    // Joins output 1 of the source to input 0 of the destination.
    const AudioUnitConnection connection{source, 1, 0};
    ASSERT_EQ(AudioUnitSetProperty(destination, kAudioUnitProperty_MakeConnection, kAudioUnitScope_Input, 0,
                                   &connection, sizeof connection),
              noErr);
    // The first entry is the connection itself, 16 bytes with 8-byte pointers; the second is the
    // format request made from inside it, for the source's output 1.
    EXPECT_EQ(joined(), "setProperty 1 1 0 16 | getProperty 8 2 1 40");
    calls.clear();

    float left[4] = {};
    float right[4] = {};
    // The declared list has room for one buffer, so storage for two is measured by hand: the
    // offset of mBuffers plus two entries, with the list's own alignment.
    alignas(
        AudioBufferList) unsigned char storage[offsetof(AudioBufferList, mBuffers) + 2 * sizeof(AudioBuffer)];
    auto* list = reinterpret_cast<AudioBufferList*>(storage);
    list->mNumberBuffers = 2;
    AudioBuffer* buffers = list->mBuffers;
    buffers[0] = AudioBuffer{1, sizeof left, left};
    buffers[1] = AudioBuffer{1, sizeof right, right};
    AudioTimeStamp time{};
    time.mSampleTime = 100;
    time.mFlags = kAudioTimeStampSampleTimeValid;
    AudioUnitRenderActionFlags flags = 0;
    ASSERT_EQ(AudioUnitRender(destination, &flags, &time, 0, 4, list), noErr);
    // The destination is asked for bus 0, then asks the source for bus 1, the output named in the
    // connection.
    EXPECT_EQ(joined(), "render 0 100 0 4 2 | render 0 100 1 4 2");
    for (int i = 0; i < 4; ++i) {
        // The source writes 100 + i and the destination adds 0.5. These values are exact in float,
        // so equality holds.
        EXPECT_EQ(left[i], 100.5f + static_cast<float>(i));
        EXPECT_EQ(right[i], 100.5f + static_cast<float>(i));
    }
    // The destination goes first because it still points at the source.
    EXPECT_EQ(AudioComponentInstanceDispose(destination), noErr);
    EXPECT_EQ(AudioComponentInstanceDispose(source), noErr);
}

TEST_F(AudioComponentTest, CallsThatCannotReachAPlugInSaySo) {
    AudioUnit unit = openEffect();
    // Looks nothing like an open instance: the mark is missing.
    alignas(16) unsigned char notAnInstance[64] = {};
    auto* stranger = reinterpret_cast<AudioUnit>(notAnInstance);
    // These bytes do not reach the fake, since its lookup has no entry for the SysEx selector.
    const UInt8 sysEx[] = {0xF0, 0xF7};
    struct Case {
        const char* what;
        OSStatus status;
        OSStatus expected;
    };
    // The calls run while the array is being initialised, in the order listed; the loop only
    // compares their results.
    const Case cases[] = {
        {"null unit", AudioUnitInitialize(nullptr), kAudio_ParamError},
        {"not an instance", AudioUnitInitialize(stranger), badComponentInstance},
        {"selector not offered", MusicDeviceSysEx(unit, sysEx, 2), badComponentSelector},
        {"dispose null", AudioComponentInstanceDispose(nullptr), kAudio_ParamError},
        {"dispose stranger", AudioComponentInstanceDispose(stranger), badComponentInstance},
        {"new without component", AudioComponentInstanceNew(nullptr, &unit), kAudio_ParamError},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.status, c.expected) << c.what;
    // This call has no status to return, so it reports an unknown unit as null.
    EXPECT_EQ(AudioComponentInstanceGetComponent(stranger), nullptr);
    // Relies on the rejected AudioComponentInstanceNew above leaving unit as it was, unlike a
    // failed open, which sets the output to null.
    EXPECT_EQ(AudioComponentInstanceDispose(unit), noErr);
}

} // namespace
