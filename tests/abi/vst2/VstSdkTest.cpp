/*
 * Stub classes write the calls they receive into a shared log, while a recording callback plays
 * the host for calls going the other way. Tests send opcodes through the C record, then compare
 * the log, the return values and the filled buffers with what the stubs are known to produce. Both
 * logs are globals that outlive a test, so the fixture empties them before it builds a new effect.
 * The fixture's effect is freed by the close opcode, sent by the test itself or by TearDown, and
 * its record must not be touched after that.
 */
#include "AEffEditor.h"
#include "AudioEffectX.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// Drives our VST 2.4 base classes through the AEffect record exactly as a host does, and checks that
// every opcode the adapter relies on reaches its virtual operation with the right arguments.

namespace {

// Tests compare this log as a whole vector, so a wrong order or an extra call fails as surely as a
// missing one.
std::vector<std::string> calls;

// Building a std::string from a null pointer is undefined behaviour, so null becomes visible text
// and shows up in a failed comparison.
std::string str(const char* text) {
    return text != nullptr ? text : "(null)";
}

// The base open and close still run inside the overrides, because isOpen(), which the editor test
// checks, is not overridden here.
class StubEditor : public AEffEditor {
public:
    explicit StubEditor(AudioEffect* effect) : AEffEditor(effect) {}
    // Hands out the address of a member, so the caller must not free it and may use it only while
    // the editor exists.
    bool getRect(ERect** rect) override {
        calls.push_back("getRect");
        *rect = &area;
        return true;
    }
    bool open(void* window) override {
        AEffEditor::open(window);
        // The handle is logged as a decimal number: 0x2a00007 becomes "editOpen 44040199".
        calls.push_back("editOpen " + std::to_string(reinterpret_cast<std::uintptr_t>(window)));
        return true;
    }
    void close() override {
        calls.push_back("editClose");
        AEffEditor::close();
    }
    void idle() override { calls.push_back("editIdle"); }
    // The third value is the bottom edge and the fourth the right edge, so the area is 752 wide
    // and 464 high.
    ERect area{0, 0, 464, 752};
};

class StubEffect : public AudioEffectX {
public:
    // One program and 39 parameters make program 0 and parameters 0 to 38 the valid indices; the
    // boundary tests with 38, 39 and program 7 depend on these counts. The editor is built but not
    // attached, so opcodes can also be tried without one.
    explicit StubEffect(audioMasterCallback master) : AudioEffectX(master, 1, 39), editorObject(this) {}
    // Logging the destructor lets a test see that the object was really deleted, and at what
    // point.
    ~StubEffect() override { calls.push_back("destroyed"); }

    // The editor is a member, not a heap object, so nothing may delete it through this pointer.
    // Members are destroyed before the base destructor runs, so a test that attaches the editor
    // detaches it before the effect is closed.
    void attachEditor() { setEditor(&editorObject); }
    void detachEditor() { setEditor(nullptr); }

    void open() override { calls.push_back("open"); }
    void close() override { calls.push_back("close"); }
    void suspend() override { calls.push_back("suspend"); }
    void resume() override { calls.push_back("resume"); }
    // std::to_string prints a float with six decimals, so a rate of 48000 is logged as
    // "setSampleRate 48000.000000".
    void setSampleRate(float rate) override {
        AudioEffectX::setSampleRate(rate);
        calls.push_back("setSampleRate " + std::to_string(rate));
    }
    void setBlockSize(VstInt32 size) override {
        AudioEffectX::setBlockSize(size);
        calls.push_back("setBlockSize " + std::to_string(size));
    }
    // Only the first channel is written, and doubling it tells processed output from a plain copy
    // or an untouched buffer.
    void processReplacing(float** in, float** out, VstInt32 frames) override {
        calls.push_back("processReplacing " + std::to_string(frames));
        for (VstInt32 i = 0; i < frames; ++i)
            out[0][i] = in[0][i] * 2.0f;
    }
    // A null list is logged as -1, which keeps it apart from a real list with no events, logged as
    // 0.
    VstInt32 processEvents(VstEvents* events) override {
        calls.push_back("processEvents " + std::to_string(events != nullptr ? events->numEvents : -1));
        return 1;
    }
    // The value is logged but not stored, so getParameter does not reflect it.
    void setParameter(VstInt32 index, float value) override {
        calls.push_back("setParameter " + std::to_string(index) + " " + std::to_string(value));
    }
    // The answer depends only on the index: 10 gives 0.1 and 39 would give 0.39. A zero for index
    // 39 therefore proves that the call was stopped before it got here.
    float getParameter(VstInt32 index) override { return 0.01f * static_cast<float>(index); }
    void setProgram(VstInt32 program) override { calls.push_back("setProgram " + std::to_string(program)); }
    void setProgramName(char* name) override { calls.push_back("setProgramName " + str(name)); }
    void getProgramName(char* name) override { std::strcpy(name, "Current"); }
    // Both numbers go into the text, so swapped arguments would show.
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override {
        std::strcpy(text, ("cat" + std::to_string(category) + " idx" + std::to_string(index)).c_str());
        return true;
    }
    // Returns false even though the call is logged, which is why the copyProgram case expects a
    // result of 0.
    bool copyProgram(VstInt32 destination) override {
        calls.push_back("copyProgram " + std::to_string(destination));
        return false;
    }
    void getParameterName(VstInt32 index, char* text) override {
        std::strcpy(text, ("name" + std::to_string(index)).c_str());
    }
    void getParameterLabel(VstInt32 index, char* text) override {
        std::strcpy(text, ("lab" + std::to_string(index)).c_str());
    }
    void getParameterDisplay(VstInt32 index, char* text) override {
        std::strcpy(text, ("dis" + std::to_string(index)).c_str());
    }
    // Gives out the effect's own buffer without copying, so the pointer is good only while the
    // effect lives. The size 5 leaves out the terminating zero of "hello".
    VstInt32 getChunk(void** data, bool isPreset) override {
        calls.push_back(std::string("getChunk ") + (isPreset ? "preset" : "bank"));
        *data = chunk;
        return 5;
    }
    // The text is built from an explicit length, so the data needs no terminator. A negative size
    // would turn into a huge length and make the string constructor throw, so it has to be refused
    // before this call.
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override {
        calls.push_back("setChunk " + std::string(static_cast<char*>(data), byteSize) +
                        (isPreset ? " preset" : " bank"));
        return 1;
    }
    bool getEffectName(char* name) override {
        std::strcpy(name, "Effect");
        return true;
    }
    bool getVendorString(char* text) override {
        std::strcpy(text, "Vendor");
        return true;
    }
    bool getProductString(char* text) override {
        std::strcpy(text, "Product");
        return true;
    }
    VstInt32 getVendorVersion() override { return 1; }
    // The log helper accepts null but strcmp does not, so a null query must be stopped earlier.
    // The answers are 1 for yes and -1 for no.
    VstInt32 canDo(char* text) override {
        calls.push_back("canDo " + str(text));
        return std::strcmp(text, "receiveVstEvents") == 0 ? 1 : -1;
    }
    VstInt32 getNumMidiInputChannels() override { return 1; }
    // Pins 0 and 1 get both the active and the stereo bit (3), pins 2 to 5 only the active bit
    // (1), and anything above 5 is refused with the record left as it was.
    bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override {
        if (index > 5) return false;
        properties->flags = index <= 1 ? 3 : 1;
        std::strcpy(properties->label, "Out");
        return true;
    }
    VstInt32 startProcess() override {
        calls.push_back("startProcess");
        return 0;
    }
    VstInt32 stopProcess() override {
        calls.push_back("stopProcess");
        return 0;
    }

    char chunk[6] = "hello";
    StubEditor editorObject;
};

// One call from the effect to the host. The meaning of the pointer argument depends on the opcode,
// so its text is kept only for the canDo query.
struct HostCall {
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    float opt;
    std::string text;
};
std::vector<HostCall> hostCalls;
// Static storage keeps the address valid after the callback returns. SetUp does not reset it, so a
// test has to set the fields it reads.
VstTimeInfo hostTime{};

// Records first and answers second, so opcodes that fall through to the default 0 are logged too.
// A canDo call must bring a real string, since strcmp reads it.
VstIntPtr recordingHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    hostCalls.push_back(
        {opcode, index, value, opt, opcode == audioMasterCanDo ? str(static_cast<char*>(ptr)) : ""});
    switch (opcode) {
    case audioMasterVersion:
        return 2400;
    case audioMasterGetTime:
        return reinterpret_cast<VstIntPtr>(&hostTime);
    case audioMasterCanDo:
        return std::strcmp(static_cast<char*>(ptr), "sizeWindow") == 0 ? 1 : 0;
    case audioMasterSizeWindow:
        return 1;
    default:
        return 0;
    }
}

class VstSdk : public testing::Test {
protected:
    void SetUp() override {
        // Clearing comes before construction, so any host call made by a constructor would stay in
        // the log and upset the exact count in the host helper test.
        calls.clear();
        hostCalls.clear();
        // No smart pointer holds the effect, because the close opcode deletes it and a second
        // owner would free it twice.
        effect = new StubEffect(recordingHost);
        aeffect = effect->getAeffect();
    }
    void TearDown() override {
        // A test that has already closed the effect leaves this pointer null, which prevents a
        // second close.
        if (effect != nullptr) dispatch(effClose);
    }
    // Calls through the function pointer in the record, the same path a host takes. After a close
    // the effect pointer is cleared, but the record pointer keeps its old value and must not be
    // used again.
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f) {
        const VstIntPtr result = aeffect->dispatcher(aeffect, opcode, index, value, ptr, opt);
        if (opcode == effClose) effect = nullptr;
        return result;
    }
    // The buffer starts full of 'x', so an opcode that writes nothing returns 255 of them and not
    // an empty string. An expected "" thus proves that a terminator was written, and the zero in
    // the last byte bounds the read.
    std::string text(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0) {
        char buffer[256];
        std::memset(buffer, 'x', sizeof buffer);
        buffer[255] = 0;
        dispatch(opcode, index, value, buffer);
        return buffer;
    }

    StubEffect* effect = nullptr;
    AEffect* aeffect = nullptr;
};

TEST_F(VstSdk, RecordIsFilledForTheHost) {
    EXPECT_EQ(aeffect->magic, kEffectMagic);
    EXPECT_EQ(aeffect->numPrograms, 1);
    EXPECT_EQ(aeffect->numParams, 39);
    EXPECT_EQ(aeffect->object, effect);
    EXPECT_NE(aeffect->processReplacing, nullptr);
    EXPECT_NE(aeffect->process, nullptr);
    EXPECT_NE(aeffect->setParameter, nullptr);
    EXPECT_NE(aeffect->getParameter, nullptr);
    EXPECT_FLOAT_EQ(aeffect->ioRatio, 1.0f);

    effect->setNumInputs(2);
    effect->setNumOutputs(2);
    // The first character lands in the top byte: 'C', 'v', 'q', 't' are 0x43, 0x76, 0x71, 0x74,
    // giving 0x43767174.
    effect->setUniqueID(vstFourCC('C', 'v', 'q', 't'));
    effect->programsAreChunks(true);
    effect->canProcessReplacing(true);
    effect->isSynth(false);
    EXPECT_EQ(aeffect->numInputs, 2);
    EXPECT_EQ(aeffect->numOutputs, 2);
    EXPECT_EQ(aeffect->uniqueID, 0x43767174);
    // Exact equality also proves that neither the synth flag nor the editor flag is set at this
    // point.
    EXPECT_EQ(aeffect->flags, effFlagsProgramChunks | effFlagsCanReplacing);
    effect->attachEditor();
    EXPECT_NE(aeffect->flags & effFlagsHasEditor, 0);
    effect->detachEditor();
    EXPECT_EQ(aeffect->flags & effFlagsHasEditor, 0);
}

// One row holds the arguments to send, the expected return value and the full expected log. The
// pointer argument is null in each case.
struct OpcodeCase {
    const char* name;
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    float opt;
    VstIntPtr result;
    std::vector<std::string> calls;
};

// GoogleTest uses this to print the parameter of a failing case by name; without it the raw bytes
// would be shown.
std::ostream& operator<<(std::ostream& out, const OpcodeCase& c) {
    return out << c.name;
}

class VstSdkOpcodes : public VstSdk, public testing::WithParamInterface<OpcodeCase> {};

TEST_P(VstSdkOpcodes, ReachesItsOperation) {
    const OpcodeCase& c = GetParam();
    EXPECT_EQ(dispatch(c.opcode, c.index, c.value, nullptr, c.opt), c.result);
    EXPECT_EQ(calls, c.calls);
}

// The value argument picks resume (1) or suspend (0) for the mains opcode. Program 7 with a single
// program must be dropped, so its log is empty. Parameter 38 is the last one and can be automated,
// while 39 cannot. A null event list still reaches the effect and is logged as -1. Row names
// become test names, so they must be unique and contain only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Plain, VstSdkOpcodes,
    testing::Values(OpcodeCase{"open", effOpen, 0, 0, 0.0f, 0, {"open"}},
                    OpcodeCase{"resume", effMainsChanged, 0, 1, 0.0f, 0, {"resume"}},
                    OpcodeCase{"suspend", effMainsChanged, 0, 0, 0.0f, 0, {"suspend"}},
                    OpcodeCase{
                        "sampleRate", effSetSampleRate, 0, 0, 48000.0f, 0, {"setSampleRate 48000.000000"}},
                    OpcodeCase{"blockSize", effSetBlockSize, 0, 256, 0.0f, 0, {"setBlockSize 256"}},
                    OpcodeCase{"setProgram", effSetProgram, 0, 0, 0.0f, 0, {"setProgram 0"}},
                    OpcodeCase{"setProgramBeyondCount", effSetProgram, 0, 7, 0.0f, 0, {}},
                    OpcodeCase{"getProgram", effGetProgram, 0, 0, 0.0f, 0, {}},
                    OpcodeCase{"copyProgram", effCopyProgram, 3, 0, 0.0f, 0, {"copyProgram 3"}},
                    OpcodeCase{"vendorVersion", effGetVendorVersion, 0, 0, 0.0f, 1, {}},
                    OpcodeCase{"midiIn", effGetNumMidiInputChannels, 0, 0, 0.0f, 1, {}},
                    OpcodeCase{"midiOut", effGetNumMidiOutputChannels, 0, 0, 0.0f, 0, {}},
                    OpcodeCase{"startProcess", effStartProcess, 0, 0, 0.0f, 0, {"startProcess"}},
                    OpcodeCase{"stopProcess", effStopProcess, 0, 0, 0.0f, 0, {"stopProcess"}},
                    OpcodeCase{"vstVersion", effGetVstVersion, 0, 0, 0.0f, 2400, {}},
                    OpcodeCase{"plugCategory", effGetPlugCategory, 0, 0, 0.0f, kPlugCategUnknown, {}},
                    OpcodeCase{"tailSize", effGetTailSize, 0, 0, 0.0f, 0, {}},
                    OpcodeCase{"bypass", effSetBypass, 0, 1, 0.0f, 0, {}},
                    OpcodeCase{"automatable", effCanBeAutomated, 38, 0, 0.0f, 1, {}},
                    OpcodeCase{"automatableOutOfRange", effCanBeAutomated, 39, 0, 0.0f, 0, {}},
                    OpcodeCase{"nullEvents", effProcessEvents, 0, 0, 0.0f, 1, {"processEvents -1"}},
                    OpcodeCase{"editorRectWithoutEditor", effEditGetRect, 0, 0, 0.0f, 0, {}},
                    OpcodeCase{"editorOpenWithoutEditor", effEditOpen, 0, 0, 0.0f, 0, {}},
                    OpcodeCase{"unknownOpcode", 9999, 0, 0, 0.0f, 0, {}}),
    [](const testing::TestParamInfo<OpcodeCase>& info) { return info.param.name; });

TEST_F(VstSdk, TextQueriesFillTheHostBuffer) {
    EXPECT_EQ(text(effGetParamName, 3), "name3");
    EXPECT_EQ(text(effGetParamLabel, 5), "lab5");
    EXPECT_EQ(text(effGetParamDisplay, 38), "dis38");
    EXPECT_EQ(text(effGetProgramName), "Current");
    // The category travels in the value argument and the program number in the index, hence
    // category 2 and index 4.
    EXPECT_EQ(text(effGetProgramNameIndexed, 4, 2), "cat2 idx4");
    EXPECT_EQ(text(effGetEffectName), "Effect");
    EXPECT_EQ(text(effGetVendorString), "Vendor");
    EXPECT_EQ(text(effGetProductString), "Product");
}

TEST_F(VstSdk, ParameterIndexOutsideTheSetIsHarmless) {
    // These are the neighbours just outside 0 to 38 and one index far beyond.
    for (VstInt32 index : {-1, 39, 1000}) {
        EXPECT_EQ(text(effGetParamName, index), "") << index;
        EXPECT_EQ(text(effGetParamLabel, index), "") << index;
        EXPECT_EQ(text(effGetParamDisplay, index), "") << index;
        aeffect->setParameter(aeffect, index, 0.5f);
        EXPECT_EQ(aeffect->getParameter(aeffect, index), 0.0f) << index;
    }
    EXPECT_TRUE(calls.empty());
    aeffect->setParameter(aeffect, 38, 0.25f);
    EXPECT_FLOAT_EQ(aeffect->getParameter(aeffect, 10), 0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"setParameter 38 0.250000"}));
}

TEST_F(VstSdk, NullPointersNeverReachTheEffect) {
    // The value 4 is a plausible byte size for the set-chunk opcode, so only the null pointer can
    // be the reason for refusal.
    for (VstInt32 opcode :
         {effGetParamName, effGetParamLabel, effGetParamDisplay, effGetProgramName, effSetProgramName,
          effGetChunk, effSetChunk, effGetProgramNameIndexed, effGetEffectName, effGetVendorString,
          effGetProductString, effCanDo, effGetOutputProperties, effGetInputProperties, effString2Parameter})
        EXPECT_EQ(dispatch(opcode, 0, 4, nullptr), 0) << opcode;
    EXPECT_TRUE(calls.empty());
}

TEST_F(VstSdk, ProgramNameAndCanDoCarryTheirText) {
    // The texts are writable arrays because the opcode's pointer argument is a plain void*, which
    // does not accept a string literal.
    char name[] = "New name";
    dispatch(effSetProgramName, 0, 0, name);
    char query[] = "receiveVstEvents";
    EXPECT_EQ(dispatch(effCanDo, 0, 0, query), 1);
    char other[] = "sendVstMidiEvent";
    EXPECT_EQ(dispatch(effCanDo, 0, 0, other), -1);
    EXPECT_EQ(calls, (std::vector<std::string>{"setProgramName New name", "canDo receiveVstEvents",
                                               "canDo sendVstMidiEvent"}));
}

TEST_F(VstSdk, ChunksPassDataSizeAndKind) {
    void* data = nullptr;
    // A nonzero index asks for the preset and zero for the whole bank, as the two log entries
    // below show.
    EXPECT_EQ(dispatch(effGetChunk, 1, 0, &data), 5);
    EXPECT_EQ(data, effect->chunk);
    char incoming[] = "---abc";
    EXPECT_EQ(dispatch(effSetChunk, 0, 6, incoming), 1);
    // A size the interface's 32-bit count cannot hold, or a negative one, is not a chunk.
    EXPECT_EQ(dispatch(effSetChunk, 0, -1, incoming), 0);
    // The low 32 bits of 1 << 40 are all zero, so a plain narrowing cast would pass on an empty
    // chunk and return 1.
    EXPECT_EQ(dispatch(effSetChunk, 0, VstIntPtr{1} << 40, incoming), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"getChunk preset", "setChunk ---abc bank"}));
}

TEST_F(VstSdk, EventsAndOutputPins) {
    VstEvents events{};
    events.numEvents = 0;
    EXPECT_EQ(dispatch(effProcessEvents, 0, 0, &events), 1);
    VstPinProperties pin{};
    EXPECT_EQ(dispatch(effGetOutputProperties, 1, 0, &pin), 1);
    EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinIsStereo);
    EXPECT_STREQ(pin.label, "Out");
    EXPECT_EQ(dispatch(effGetOutputProperties, 4, 0, &pin), 1);
    EXPECT_EQ(pin.flags, kVstPinIsActive);
    EXPECT_EQ(dispatch(effGetOutputProperties, 6, 0, &pin), 0);
    // The stub does not override the input query, so this checks the answer of the base class.
    EXPECT_EQ(dispatch(effGetInputProperties, 0, 0, &pin), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"processEvents 0"}));
}

TEST_F(VstSdk, ProcessingThroughTheRecord) {
    float inL[4] = {1, 2, 3, 4};
    float inR[4] = {0, 0, 0, 0};
    float outL[4] = {};
    float outR[4] = {};
    float* in[2] = {inL, inR};
    float* out[2] = {outL, outR};
    aeffect->processReplacing(aeffect, in, out, 4);
    EXPECT_FLOAT_EQ(outL[3], 8.0f);
    // The older process entry is expected to end up in processReplacing too, with its own frame
    // count of 2.
    aeffect->process(aeffect, in, out, 2);
    aeffect->processReplacing(aeffect, in, out, -5); // a negative count is not a block
    EXPECT_EQ(calls, (std::vector<std::string>{"processReplacing 4", "processReplacing 2"}));
}

TEST_F(VstSdk, EditorOpcodesReachTheEditor) {
    effect->attachEditor();
    ERect* rect = nullptr;
    EXPECT_EQ(dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right, 752);
    EXPECT_EQ(rect->bottom, 464);
    // The handle is an arbitrary number to compare in the log, not a real window.
    EXPECT_EQ(dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(std::uintptr_t{0x2a00007})), 1);
    EXPECT_TRUE(effect->editorObject.isOpen());
    dispatch(effEditIdle);
    dispatch(effEditClose);
    EXPECT_FALSE(effect->editorObject.isOpen());
    EXPECT_EQ(calls, (std::vector<std::string>{"getRect", "editOpen " + std::to_string(0x2a00007), "editIdle",
                                               "editClose"}));
    effect->detachEditor();
}

TEST_F(VstSdk, CloseRunsCloseThenDeletes) {
    // The result has to survive the deletion of the object that produced it. The log then shows
    // close() running while the effect still exists.
    EXPECT_EQ(dispatch(effClose), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"close", "destroyed"}));
}

TEST_F(VstSdk, HostHelpersSendTheirOpcodes) {
    hostTime.tempo = 97.0;
    EXPECT_TRUE(effect->getMasterVersion() == 2400);
    effect->wantEvents(1);
    // The two flags combine to 0x200 | 0x400 = 0x600, the value checked below. 97.0 is exact in
    // binary, so a plain comparison is enough.
    EXPECT_EQ(effect->getTimeInfo(kVstPpqPosValid | kVstTempoValid)->tempo, 97.0);
    char sizeWindow[] = "sizeWindow";
    EXPECT_EQ(effect->canHostDo(sizeWindow), 1);
    EXPECT_TRUE(effect->sizeWindow(900, 600));
    effect->updateDisplay();
    effect->beginEdit(8);
    // This one call must do two things: set the effect's own parameter, seen in calls, and tell
    // the host, seen as entry 7 of hostCalls.
    effect->setParameterAutomated(8, 0.75f);
    effect->endEdit(8);

    // This stops the test on a mismatch, because the lines below index the vector and would read
    // past a shorter one.
    ASSERT_EQ(hostCalls.size(), 9u);
    EXPECT_EQ(hostCalls[0].opcode, audioMasterVersion);
    EXPECT_EQ(hostCalls[1].opcode, audioMasterWantMidi);
    EXPECT_EQ(hostCalls[1].value, 1);
    EXPECT_EQ(hostCalls[2].opcode, audioMasterGetTime);
    EXPECT_EQ(hostCalls[2].value, 0x600);
    EXPECT_EQ(hostCalls[3].opcode, audioMasterCanDo);
    EXPECT_EQ(hostCalls[3].text, "sizeWindow");
    EXPECT_EQ(hostCalls[4].opcode, audioMasterSizeWindow);
    EXPECT_EQ(hostCalls[4].index, 900);
    EXPECT_EQ(hostCalls[4].value, 600);
    EXPECT_EQ(hostCalls[5].opcode, audioMasterUpdateDisplay);
    EXPECT_EQ(hostCalls[6].opcode, audioMasterBeginEdit);
    EXPECT_EQ(hostCalls[6].index, 8);
    EXPECT_EQ(hostCalls[7].opcode, audioMasterAutomate);
    EXPECT_EQ(hostCalls[7].index, 8);
    EXPECT_FLOAT_EQ(hostCalls[7].opt, 0.75f);
    EXPECT_EQ(hostCalls[8].opcode, audioMasterEndEdit);
    EXPECT_EQ(hostCalls[8].index, 8);
    EXPECT_EQ(calls, (std::vector<std::string>{"setParameter 8 0.750000"}));
}

// A null callback stands for the missing host, and the helpers must answer with zero, null or
// false. The effect lives on the stack, so the close opcode must not be sent to it: that would
// delete it.
TEST(VstSdkWithoutHost, HelpersAreSilentBeforeAHostIsAttached) {
    calls.clear();
    StubEffect effect(nullptr);
    char text[] = "sizeWindow";
    EXPECT_EQ(effect.getMasterVersion(), 0);
    EXPECT_EQ(effect.getTimeInfo(3), nullptr);
    EXPECT_EQ(effect.canHostDo(text), 0);
    EXPECT_FALSE(effect.sizeWindow(1, 1));
    EXPECT_FALSE(effect.updateDisplay());
    EXPECT_FALSE(effect.beginEdit(0));
    EXPECT_FALSE(effect.endEdit(0));
    effect.setParameterAutomated(1, 0.5f);
}

// A zeroed record has no object pointer, so the lookup must return null and not treat the record
// as one of our effects.
TEST(VstSdkRecord, ForeignRecordIsNotOurs) {
    AEffect foreign{};
    EXPECT_EQ(AudioEffect::fromEffect(&foreign), nullptr);
    EXPECT_EQ(AudioEffect::fromEffect(nullptr), nullptr);
}

} // namespace
