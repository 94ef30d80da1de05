#pragma once

// A small VST 2.4 host for tests: loads a plug-in module with dlopen exactly as a host does, creates
// instances through the exported entry, answers the host callback and records every call.

#include "VstAbi.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vsthost {

struct HostCall {
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    float opt;
    std::string text; // the text argument of canDo
};

class Module {
public:
    // Null with a reason in `error` when the file cannot be loaded or exports no entry.
    static std::shared_ptr<Module> load(const std::string& path, std::string& error);
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    using Entry = AEffect* (*)(audioMasterCallback);
    Entry entry() const { return vstPluginMain; }
    Entry legacyEntry() const { return legacyMain; }

private:
    Module() = default;
    void* handle = nullptr;
    Entry vstPluginMain = nullptr;
    Entry legacyMain = nullptr;
};

class Instance {
public:
    // Calls the module's entry with this host's callback; null effect when the plug-in refused.
    explicit Instance(std::shared_ptr<Module> module, bool useLegacyEntry = false);
    ~Instance(); // closes the effect if the test did not
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    AEffect* effect() const { return aeffect; }
    bool valid() const { return aeffect != nullptr; }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f);
    // Text answer of a string opcode, read from a buffer pre-filled with a marker so overruns show.
    std::string text(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0);
    void close();

    void setParameter(VstInt32 index, float value) { aeffect->setParameter(aeffect, index, value); }
    float getParameter(VstInt32 index) { return aeffect->getParameter(aeffect, index); }
    std::string parameterName(VstInt32 index) { return text(effGetParamName, index); }
    std::string parameterLabel(VstInt32 index) { return text(effGetParamLabel, index); }
    std::string parameterDisplay(VstInt32 index) { return text(effGetParamDisplay, index); }

    // The usual start: sample rate, block size, resume.
    void start(float sampleRate, VstInt32 blockSize);

    // Processes one block in place-separated buffers (left/right in, left/right out).
    void process(float* inL, float* inR, float* outL, float* outR, VstInt32 frames);
    // Sends MIDI short messages as one event list before the next block: {delta, status, data1, data2}.
    struct Midi {
        VstInt32 delta;
        unsigned char status, data1, data2;
    };
    void sendMidi(const std::vector<Midi>& messages);

    std::string getChunk(bool isPreset = false);
    VstIntPtr setChunk(const std::string& data, bool isPreset = false);

    // Host behaviour the plug-in sees.
    VstIntPtr versionAnswer = 2400;
    bool provideTime = true;
    VstTimeInfo timeInfo{};
    std::map<std::string, VstIntPtr> canDoAnswers{{"sizeWindow", 1}};
    VstIntPtr sizeWindowAnswer = 1;
    std::vector<HostCall> calls;
    std::vector<VstInt32> timeFilters; // the filter of every getTime call

    std::vector<HostCall> callsWith(VstInt32 opcode) const;

    static VstIntPtr callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                              float opt);

private:
    VstIntPtr answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

    std::shared_ptr<Module> module;
    AEffect* aeffect = nullptr;
    std::vector<VstMidiEvent> midiEvents;
    std::vector<unsigned char> eventList;
};

// Helper for tests: sets the transport in `timeInfo` to playing at a tempo.
void setPlaying(VstTimeInfo& info, double tempo, double ppqPos, double sampleRate);

} // namespace vsthost
