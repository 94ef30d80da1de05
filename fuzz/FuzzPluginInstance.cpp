#include "FuzzPluginInstance.h"

#include "DspEngine.h"
#include "FuzzCheck.h"
#include "PluginCore.h"
#include "PluginFactory.h"
#include "Vst2Plugin.h"

namespace fuzzing {

namespace {
// The adapter calls the host before the effect record knows its instance (the version query).
thread_local FuzzPluginInstance* instanceBeingBuilt = nullptr;
} // namespace

FuzzPluginInstance::FuzzPluginInstance() {
    instanceBeingBuilt = this;
    PluginFactory* factory = PluginCore::entry();
    dspEngine = &factory->getDspEngine();
    pluginCore = factory->getPluginInstance();
    auto* adapter =
        new Vst2Plugin(factory->getProperties(), *pluginCore, *dspEngine, pluginCore->getPresetManager());
    pluginCore->connectVst2Plugin(adapter);
    adapter->connectHost(&FuzzPluginInstance::hostCallback);
    aeffect = adapter->getAeffect();
    aeffect->resvd1 = reinterpret_cast<VstIntPtr>(this);
    instanceBeingBuilt = nullptr;

    dispatch(effOpen);
    dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    dispatch(effSetBlockSize, 0, 4096);
    dispatch(effMainsChanged, 0, 1);
    dispatch(effStartProcess);
    timeInfo.sampleRate = 48000.0;
    timeInfo.tempo = 120.0;
    timeInfo.timeSigNumerator = 4;
    timeInfo.timeSigDenominator = 4;
    timeInfo.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid;
}

FuzzPluginInstance::~FuzzPluginInstance() {
    dispatch(effStopProcess);
    dispatch(effMainsChanged, 0, 0);
    dispatch(effClose);
}

VstIntPtr FuzzPluginInstance::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                       float opt) {
    return aeffect->dispatcher(aeffect, opcode, index, value, ptr, opt);
}

void FuzzPluginInstance::process(float** inputs, float** outputs, VstInt32 frames) {
    aeffect->processReplacing(aeffect, inputs, outputs, frames);
}

VstIntPtr FuzzPluginInstance::hostCallback(AEffect* effect, VstInt32 opcode, VstInt32, VstIntPtr, void*,
                                           float) {
    FuzzPluginInstance* self = effect != nullptr && effect->resvd1 != 0
                                   ? reinterpret_cast<FuzzPluginInstance*>(effect->resvd1)
                                   : instanceBeingBuilt;
    switch (opcode) {
    case audioMasterVersion:
        return kVstVersion;
    case audioMasterGetTime:
        return self != nullptr && self->provideTime ? reinterpret_cast<VstIntPtr>(&self->timeInfo) : 0;
    default:
        return 0;
    }
}

} // namespace fuzzing
