#include "AudioEffect.h"

#include "AEffEditor.h"

#include <cstring>
#include <limits>

// Index: C entry thunks · construction · dispatcher · host callback helpers

namespace {

// The thunks are the only code a host calls directly; nothing may unwind through them.
VstIntPtr dispatchEffectClass(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                              float opt) {
    AudioEffect* object = AudioEffect::fromEffect(effect);
    if (object == nullptr) return 0;
    try {
        return object->dispatcher(opcode, index, value, ptr, opt);
    } catch (...) {
        return 0;
    }
}

void silence(AEffect* effect, float** outputs, VstInt32 sampleFrames) {
    if (outputs == nullptr || sampleFrames <= 0) return;
    for (VstInt32 c = 0; c < effect->numOutputs; ++c)
        if (outputs[c] != nullptr)
            std::memset(outputs[c], 0, sizeof(float) * static_cast<size_t>(sampleFrames));
}

void processReplacingClass(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames) {
    AudioEffect* object = AudioEffect::fromEffect(effect);
    if (object == nullptr || inputs == nullptr || outputs == nullptr || sampleFrames < 0) return;
    try {
        object->processReplacing(inputs, outputs, sampleFrames);
    } catch (...) {
        silence(effect, outputs, sampleFrames);
    }
}

// The old accumulating entry: hosts that still call it clear their outputs first, so replacing is what
// they hear.
void processClass(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames) {
    processReplacingClass(effect, inputs, outputs, sampleFrames);
}

void processDoubleReplacingClass(AEffect* effect, double** inputs, double** outputs, VstInt32 sampleFrames) {
    AudioEffect* object = AudioEffect::fromEffect(effect);
    if (object == nullptr || inputs == nullptr || outputs == nullptr || sampleFrames < 0) return;
    try {
        object->processDoubleReplacing(inputs, outputs, sampleFrames);
    } catch (...) {
    }
}

void setParameterClass(AEffect* effect, VstInt32 index, float value) {
    AudioEffect* object = AudioEffect::fromEffect(effect);
    if (object == nullptr || index < 0 || index >= object->getNumParams()) return;
    try {
        object->setParameter(index, value);
    } catch (...) {
    }
}

float getParameterClass(AEffect* effect, VstInt32 index) {
    AudioEffect* object = AudioEffect::fromEffect(effect);
    if (object == nullptr || index < 0 || index >= object->getNumParams()) return 0.0f;
    try {
        return object->getParameter(index);
    } catch (...) {
        return 0.0f;
    }
}

} // namespace

AudioEffect::AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : numPrograms(numPrograms), numParams(numParams), audioMaster(audioMaster) {
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchEffectClass;
    cEffect.process = processClass;
    cEffect.setParameter = setParameterClass;
    cEffect.getParameter = getParameterClass;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 1;
    cEffect.flags = 0;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    cEffect.uniqueID = 0;
    cEffect.version = 1;
    cEffect.processReplacing = processReplacingClass;
    cEffect.processDoubleReplacing = processDoubleReplacingClass;
}

// The editor belongs to the subclass that made it; the base only keeps the pointer for dispatching.
AudioEffect::~AudioEffect() {
    cEffect.object = nullptr;
}

AudioEffect* AudioEffect::fromEffect(AEffect* effect) {
    if (effect == nullptr || effect->magic != kEffectMagic) return nullptr;
    return static_cast<AudioEffect*>(effect->object);
}

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    switch (opcode) {
    case effOpen:
        open();
        return 0;
    case effClose:
        close();
        delete this;
        return 1;
    case effSetProgram:
        if (value >= 0 && value < numPrograms) setProgram(static_cast<VstInt32>(value));
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        if (ptr != nullptr) setProgramName(static_cast<char*>(ptr));
        return 0;
    case effGetProgramName:
        if (ptr != nullptr) getProgramName(static_cast<char*>(ptr));
        return 0;
    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetParamName: {
        if (ptr == nullptr) return 0;
        char* text = static_cast<char*>(ptr);
        text[0] = 0;
        if (!isParameterIndex(index)) return 0;
        if (opcode == effGetParamLabel)
            getParameterLabel(index, text);
        else if (opcode == effGetParamDisplay)
            getParameterDisplay(index, text);
        else
            getParameterName(index, text);
        return 0;
    }
    case effGetVu:
        return static_cast<VstIntPtr>(getVu() * 32767.0f);
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize(static_cast<VstInt32>(value));
        return 0;
    case effMainsChanged:
        if (value != 0)
            resume();
        else
            suspend();
        return 0;
    case effEditGetRect:
        if (editor == nullptr || ptr == nullptr) return 0;
        return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
    case effEditOpen:
        if (editor == nullptr) return 0;
        return editor->open(ptr) ? 1 : 0;
    case effEditClose:
        if (editor != nullptr) editor->close();
        return 0;
    case effEditIdle:
        if (editor != nullptr) editor->idle();
        return 0;
    case effIdentify:
        return vstFourCC('N', 'v', 'E', 'f');
    case effGetChunk:
        if (ptr == nullptr) return 0;
        return getChunk(static_cast<void**>(ptr), index != 0);
    case effSetChunk:
        // A size that does not fit the interface's 32-bit count cannot be a chunk of ours.
        if (ptr == nullptr || value < 0 || value > std::numeric_limits<VstInt32>::max()) return 0;
        return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
    default:
        return 0;
    }
}

void AudioEffect::setParameterAutomated(VstInt32 index, float value) {
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

void AudioEffect::setEditor(AEffEditor* newEditor) {
    editor = newEditor;
    setFlag(effFlagsHasEditor, newEditor != nullptr);
}

VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    if (audioMaster == nullptr) return 0;
    return audioMaster(&cEffect, opcode, index, value, ptr, opt);
}

VstInt32 AudioEffect::getMasterVersion() {
    return static_cast<VstInt32>(callHost(audioMasterVersion));
}

VstInt32 AudioEffect::getCurrentUniqueId() {
    return static_cast<VstInt32>(callHost(audioMasterCurrentId));
}

void AudioEffect::masterIdle() {
    callHost(audioMasterIdle);
}
