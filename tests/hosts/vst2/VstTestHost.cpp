#include "VstTestHost.h"

#include <cstring>
#include <dlfcn.h>

namespace vsthost {

namespace {
// The entry's first call arrives before the host knows the effect record: it belongs to the instance
// being created on this thread.
thread_local Instance* instanceBeingCreated = nullptr;
} // namespace

std::shared_ptr<Module> Module::load(const std::string& path, std::string& error) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        error = reason != nullptr ? reason : "dlopen failed";
        return nullptr;
    }
    std::shared_ptr<Module> module(new Module());
    module->handle = handle;
    module->vstPluginMain = reinterpret_cast<Entry>(dlsym(handle, "VSTPluginMain"));
    module->legacyMain = reinterpret_cast<Entry>(dlsym(handle, "main"));
    if (module->vstPluginMain == nullptr && module->legacyMain == nullptr) {
        error = "no VSTPluginMain or main exported";
        return nullptr;
    }
    return module;
}

Module::~Module() {
    if (handle != nullptr) dlclose(handle);
}

Instance::Instance(std::shared_ptr<Module> moduleToUse, bool useLegacyEntry)
    : module(std::move(moduleToUse)) {
    Module::Entry entry = useLegacyEntry ? module->legacyEntry() : module->entry();
    if (entry == nullptr) return;
    instanceBeingCreated = this;
    aeffect = entry(&Instance::callback);
    instanceBeingCreated = nullptr;
    if (aeffect != nullptr) aeffect->resvd1 = reinterpret_cast<VstIntPtr>(this);
}

Instance::~Instance() {
    close();
}

void Instance::close() {
    if (aeffect == nullptr) return;
    AEffect* closing = aeffect;
    closing->dispatcher(closing, effClose, 0, 0, nullptr, 0.0f);
    aeffect = nullptr;
}

VstIntPtr Instance::callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                             float opt) {
    Instance* self = effect != nullptr && effect->resvd1 != 0 ? reinterpret_cast<Instance*>(effect->resvd1)
                                                              : instanceBeingCreated;
    if (self == nullptr) return 0;
    return self->answer(opcode, index, value, ptr, opt);
}

VstIntPtr Instance::answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    HostCall call{opcode, index, value, opt, {}};
    if (opcode == audioMasterCanDo && ptr != nullptr) call.text = static_cast<const char*>(ptr);
    calls.push_back(call);
    switch (opcode) {
    case audioMasterVersion:
        return versionAnswer;
    case audioMasterGetTime:
        timeFilters.push_back(static_cast<VstInt32>(value));
        return provideTime ? reinterpret_cast<VstIntPtr>(&timeInfo) : 0;
    case audioMasterCanDo: {
        const auto found = canDoAnswers.find(call.text);
        return found != canDoAnswers.end() ? found->second : 0;
    }
    case audioMasterSizeWindow:
        return sizeWindowAnswer;
    case audioMasterWantMidi:
    case audioMasterAutomate:
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
    case audioMasterUpdateDisplay:
        return 1;
    default:
        return 0;
    }
}

VstIntPtr Instance::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    const VstIntPtr result = aeffect->dispatcher(aeffect, opcode, index, value, ptr, opt);
    if (opcode == effClose) aeffect = nullptr;
    return result;
}

std::string Instance::text(VstInt32 opcode, VstInt32 index, VstIntPtr value) {
    char buffer[512];
    std::memset(buffer, 0x7F, sizeof buffer);
    buffer[sizeof buffer - 1] = 0;
    dispatch(opcode, index, value, buffer);
    return buffer;
}

void Instance::start(float sampleRate, VstInt32 blockSize) {
    dispatch(effOpen);
    dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate);
    dispatch(effSetBlockSize, 0, blockSize);
    dispatch(effMainsChanged, 0, 1);
    dispatch(effStartProcess);
}

void Instance::process(float* inL, float* inR, float* outL, float* outR, VstInt32 frames) {
    float* inputs[2] = {inL, inR};
    float* outputs[2] = {outL, outR};
    aeffect->processReplacing(aeffect, inputs, outputs, frames);
}

void Instance::sendMidi(const std::vector<Midi>& messages) {
    midiEvents.assign(messages.size(), VstMidiEvent{});
    eventList.assign(sizeof(VstEvents) + sizeof(VstEvent*) * (messages.size() + 2), 0);
    auto* list = reinterpret_cast<VstEvents*>(eventList.data());
    list->numEvents = static_cast<VstInt32>(messages.size());
    auto** entries = reinterpret_cast<VstEvent**>(eventList.data() + offsetof(VstEvents, events));
    for (std::size_t i = 0; i < messages.size(); ++i) {
        VstMidiEvent& e = midiEvents[i];
        e.type = kVstMidiType;
        e.byteSize = sizeof(VstMidiEvent) - 8;
        e.deltaFrames = messages[i].delta;
        e.midiData[0] = static_cast<char>(messages[i].status);
        e.midiData[1] = static_cast<char>(messages[i].data1);
        e.midiData[2] = static_cast<char>(messages[i].data2);
        entries[i] = reinterpret_cast<VstEvent*>(&e);
    }
    dispatch(effProcessEvents, 0, 0, list);
}

std::string Instance::getChunk(bool isPreset) {
    void* data = nullptr;
    const VstIntPtr size = dispatch(effGetChunk, isPreset ? 1 : 0, 0, &data);
    if (data == nullptr || size <= 0) return {};
    return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

VstIntPtr Instance::setChunk(const std::string& data, bool isPreset) {
    std::vector<char> copy(data.begin(), data.end());
    copy.push_back(0);
    return dispatch(effSetChunk, isPreset ? 1 : 0, static_cast<VstIntPtr>(data.size()), copy.data());
}

std::vector<HostCall> Instance::callsWith(VstInt32 opcode) const {
    std::vector<HostCall> found;
    for (const HostCall& call : calls)
        if (call.opcode == opcode) found.push_back(call);
    return found;
}

void setPlaying(VstTimeInfo& info, double tempo, double ppqPos, double sampleRate) {
    info = VstTimeInfo{};
    info.tempo = tempo;
    info.ppqPos = ppqPos;
    info.sampleRate = sampleRate;
    info.timeSigNumerator = 4;
    info.timeSigDenominator = 4;
    info.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid;
}

} // namespace vsthost
