#include "Vst2Plugin.h"

#include "DspEngine.h"
#include "Parameters.h"
#include "PluginCore.h"
#include "PresetManager.h"
#include "Program.h"
#include "VstEditor.h"

#include <cstring>
#include <string>

// Index: construction · host notifications · processing · parameters and programs · names and capabilities

namespace {

// Copies at most maxChars characters and always terminates; `text` holds maxChars + 1 bytes.
void copyText(char* text, const char* source, std::size_t maxChars) {
    std::size_t n = 0;
    for (; n < maxChars && source[n] != 0; ++n)
        text[n] = source[n];
    text[n] = 0;
}

} // namespace

void vstSetup(AudioEffectX* effect, const PluginProperties& properties) {
    effect->programsAreChunks(true);
    effect->setNumInputs(properties.numInputs);
    effect->setNumOutputs(properties.numOutputs);
    effect->canProcessReplacing(true);
    if (properties.isSynth) effect->isSynth(true);
    effect->setUniqueID(properties.uniqueId);
    effect->canMono(true);
}

Vst2Plugin::Vst2Plugin(const PluginProperties& properties, PluginCore& core, DspEngine& engine,
                       PresetManager& presetManager)
    : AudioEffectX(nullptr, properties.numPrograms, properties.numParams), properties(properties),
      parameters(&core.getParameters()), core(&core), engine(&engine), presetManager(&presetManager) {
    vstSetup(this, properties);
}

// The core goes first: shutdown detaches the editor and destroys the whole instance, while this object's
// base is still intact.
Vst2Plugin::~Vst2Plugin() {
    core->shutdown();
}

void Vst2Plugin::connectEditor(EditorCore& editor) {
    vstEditor = std::make_unique<VstEditor>(this, editor);
    setEditor(vstEditor.get());
}

void Vst2Plugin::detachEditor() {
    setEditor(nullptr);
}

void Vst2Plugin::setParameterAutomated(VstInt32 index, float value) {
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

bool Vst2Plugin::canResizeEditor() {
    char capability[] = "sizeWindow";
    return canHostDo(capability) != 0;
}

void Vst2Plugin::suspend() {
    engine->suspend();
}

void Vst2Plugin::resume() {
    wantEvents(1);
    engine->resume();
}

void Vst2Plugin::setSampleRate(float rate) {
    AudioEffectX::setSampleRate(rate);
    engine->setSampleRate(rate);
}

void Vst2Plugin::setBlockSize(VstInt32 size) {
    AudioEffectX::setBlockSize(size);
}

void Vst2Plugin::processReplacing(float** inputs, float** outputs, VstInt32 frames) {
    const VstTimeInfo* time = getTimeInfo(kVstTransportChanged | kVstTransportPlaying);
    if (time != nullptr && (time->flags & (kVstTransportChanged | kVstTransportPlaying)) != 0) {
        time = getTimeInfo(kVstPpqPosValid | kVstTempoValid);
        if (time != nullptr) {
            engine->processReplacing(inputs, outputs, frames, time->ppqPos, time->tempo);
            return;
        }
    }
    engine->processReplacing(inputs, outputs, frames);
}

VstInt32 Vst2Plugin::processEvents(VstEvents* events) {
    return engine->processEvents(events);
}

void Vst2Plugin::setParameter(VstInt32 index, float value) {
    core->setParameterFromHost(static_cast<unsigned long>(index), value);
}

float Vst2Plugin::getParameter(VstInt32 index) {
    Program* current = presetManager->getCurrentProgram();
    return current != nullptr ? current->getParameterValue(static_cast<std::size_t>(index)) : 0.0f;
}

void Vst2Plugin::setProgram(VstInt32 program) {
    core->setProgramFromHost(static_cast<unsigned long>(program));
}

void Vst2Plugin::setProgramName(char*) {}

void Vst2Plugin::getProgramName(char* name) {
    copyText(name, presetManager->getCurrentProgramName().c_str(), kVstMaxProgNameLen - 1);
}

bool Vst2Plugin::getProgramNameIndexed(VstInt32, VstInt32, char* text) {
    getProgramName(text);
    return true;
}

bool Vst2Plugin::copyProgram(VstInt32) {
    return false;
}

void Vst2Plugin::getParameterName(VstInt32 index, char* text) {
    copyText(text, parameters->getShortName(static_cast<std::size_t>(index)).c_str(), kVstMaxProgNameLen - 1);
}

void Vst2Plugin::getParameterLabel(VstInt32 index, char* label) {
    label[0] = 0;
    const auto i = static_cast<std::size_t>(index);
    if (!parameters->hasLabel(i)) return;
    if (parameters->labelIsDynamic(i))
        engine->getParameterLabel(index, label, kVstMaxParamStrLen);
    else
        copyText(label, parameters->getLabel(i).c_str(), kVstMaxProgNameLen - 1);
}

void Vst2Plugin::getParameterDisplay(VstInt32 index, char* text) {
    text[0] = 0;
    engine->getParameterDisplay(index, text, kVstMaxParamStrLen);
}

VstInt32 Vst2Plugin::getChunk(void** data, bool isPreset) {
    return core->getChunk(data, isPreset);
}

VstInt32 Vst2Plugin::setChunk(void* data, VstInt32 byteSize, bool isPreset) {
    return core->setChunk(data, byteSize, isPreset);
}

// Names stay inside the host's buffers (32 and 64 bytes, terminator included).
bool Vst2Plugin::getEffectName(char* name) {
    copyText(name, properties.pluginName, kVstMaxEffectNameLen - 1);
    return true;
}

bool Vst2Plugin::getProductString(char* text) {
    copyText(text, properties.pluginName, kVstMaxProductStrLen - 1);
    return true;
}

bool Vst2Plugin::getVendorString(char* text) {
    copyText(text, kVendor, kVstMaxVendorStrLen - 1);
    return true;
}

VstInt32 Vst2Plugin::canDo(char* text) {
    for (const char* supported : {"receiveVstEvents", "receiveVstMidiEvent", "receiveVstTimeInfo"})
        if (std::strcmp(text, supported) == 0) return 1;
    return -1;
}

bool Vst2Plugin::getOutputProperties(VstInt32 index, VstPinProperties* pin) {
    if (index > 5) return false;
    pin->flags = index <= 1 ? (kVstPinIsActive | kVstPinIsStereo) : kVstPinIsActive;
    copyText(pin->label, properties.shortCode, kVstMaxLabelLen - 1);
    return true;
}
