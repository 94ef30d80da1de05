#pragma once

// A VST 2.4 host that allocates nothing once an instance is open: it loads a module with dlopen, opens
// instances through the exported entry, answers the version and time requests from plain fields and
// counts automation notifications instead of recording them. For measurements of what the plug-in does
// (allocation counting, soak runs), where a recording host would disturb the figures. Header-only, so
// benchmarks can use it without the test libraries.

#include "VstAbi.h"

#include <array>
#include <cstddef>
#include <dlfcn.h>
#include <string>

namespace leanhost {

class LeanModule {
public:
    explicit LeanModule(const std::string& path) {
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* reason = dlerror();
            error = reason != nullptr ? reason : "dlopen failed";
            return;
        }
        entry = reinterpret_cast<Entry>(dlsym(handle, "VSTPluginMain"));
        if (entry == nullptr) error = "no VSTPluginMain exported";
    }
    ~LeanModule() {
        if (handle != nullptr) dlclose(handle);
    }
    LeanModule(const LeanModule&) = delete;
    LeanModule& operator=(const LeanModule&) = delete;

    bool valid() const { return entry != nullptr; }
    const std::string& getError() const { return error; }

    using Entry = AEffect* (*)(audioMasterCallback);
    Entry entry = nullptr;

private:
    void* handle = nullptr;
    std::string error;
};

class LeanInstance {
public:
    explicit LeanInstance(const LeanModule& module) {
        if (!module.valid()) return;
        beingOpened() = this;
        effect = module.entry(&LeanInstance::callback);
        beingOpened() = nullptr;
        if (effect != nullptr) effect->resvd1 = reinterpret_cast<VstIntPtr>(this);
        timeInfo.sampleRate = 48000.0;
        timeInfo.tempo = 120.0;
        timeInfo.timeSigNumerator = 4;
        timeInfo.timeSigDenominator = 4;
        timeInfo.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid;
    }
    ~LeanInstance() {
        if (effect != nullptr) dispatch(effClose);
    }
    LeanInstance(const LeanInstance&) = delete;
    LeanInstance& operator=(const LeanInstance&) = delete;

    bool valid() const { return effect != nullptr; }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f) {
        const VstIntPtr result = effect->dispatcher(effect, opcode, index, value, ptr, opt);
        if (opcode == effClose) effect = nullptr;
        return result;
    }
    // Sample rate, block size, processing on: what a host does before the first block.
    void start(float sampleRate, VstInt32 maxBlockFrames) {
        dispatch(effOpen);
        dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate);
        dispatch(effSetBlockSize, 0, maxBlockFrames);
        dispatch(effMainsChanged, 0, 1);
        dispatch(effStartProcess);
        timeInfo.sampleRate = sampleRate;
    }
    void setSampleRate(float sampleRate) {
        dispatch(effStopProcess);
        dispatch(effMainsChanged, 0, 0);
        dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate);
        dispatch(effMainsChanged, 0, 1);
        dispatch(effStartProcess);
        timeInfo.sampleRate = sampleRate;
    }
    void setParameter(VstInt32 index, float value) { effect->setParameter(effect, index, value); }
    float getParameter(VstInt32 index) { return effect->getParameter(effect, index); }
    void process(float** inputs, float** outputs, VstInt32 frames) {
        effect->processReplacing(effect, inputs, outputs, frames);
    }

    VstTimeInfo timeInfo{};
    bool provideTime = true;
    long automateCalls = 0;
    AEffect* effect = nullptr;

private:
    static LeanInstance*& beingOpened() {
        static thread_local LeanInstance* instance = nullptr;
        return instance;
    }
    static VstIntPtr callback(AEffect* effect, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
        LeanInstance* self = effect != nullptr && effect->resvd1 != 0
                                 ? reinterpret_cast<LeanInstance*>(effect->resvd1)
                                 : beingOpened();
        switch (opcode) {
        case audioMasterVersion:
            return kVstVersion;
        case audioMasterGetTime:
            return self != nullptr && self->provideTime ? reinterpret_cast<VstIntPtr>(&self->timeInfo) : 0;
        case audioMasterAutomate:
            if (self != nullptr) ++self->automateCalls;
            return 1;
        default:
            return 0;
        }
    }
};

// A host's MIDI event list of fixed capacity: filling it for a block allocates nothing.
template <std::size_t Capacity>
class MidiEventList {
public:
    void clear() { header.numEvents = 0; }
    bool add(VstInt32 deltaFrames, unsigned char status, unsigned char data1, unsigned char data2) {
        if (static_cast<std::size_t>(header.numEvents) >= Capacity) return false;
        VstMidiEvent& event = events[static_cast<std::size_t>(header.numEvents)];
        event = VstMidiEvent{};
        event.type = kVstMidiType;
        event.byteSize = static_cast<VstInt32>(sizeof(VstMidiEvent) - 8);
        event.deltaFrames = deltaFrames;
        event.midiData[0] = static_cast<char>(status);
        event.midiData[1] = static_cast<char>(data1);
        event.midiData[2] = static_cast<char>(data2);
        pointers[static_cast<std::size_t>(header.numEvents)] = reinterpret_cast<VstEvent*>(&event);
        ++header.numEvents;
        return true;
    }
    VstEvents* list() { return reinterpret_cast<VstEvents*>(&header); }

private:
    // Laid out as VstEvents with a longer pointer array.
    struct Header {
        VstInt32 numEvents = 0;
        VstIntPtr reserved = 0;
    } header;
    static_assert(sizeof(Header) == offsetof(VstEvents, events), "the pointers follow the header");
    std::array<VstEvent*, Capacity> pointers{};
    std::array<VstMidiEvent, Capacity> events{};
};

} // namespace leanhost
