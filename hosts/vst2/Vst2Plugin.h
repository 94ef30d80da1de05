#pragma once

#include "AudioEffectX.h"
#include "HostPluginInterface.h"
#include "PluginProperties.h"

#include <memory>

class DspEngine;
class Parameters;
class PluginCore;
class PresetManager;
class VstEditor;

// One plug-in instance as a VST 2.4 effect: translates the host's opcodes into core, preset manager,
// parameter set and engine calls, and the core's notifications into host callbacks. Owns nothing of
// the instance; its destruction ends the instance (PluginCore::shutdown).
class Vst2Plugin : public AudioEffectX, public HostPluginInterface {
public:
    Vst2Plugin(const PluginProperties& properties, PluginCore& core, DspEngine& engine,
               PresetManager& presetManager);
    ~Vst2Plugin() override;

    // [main-thread] attaches the host callback; nothing reaches the host before this.
    void connectHost(audioMasterCallback hostCallback) { audioMaster = hostCallback; }

    // HostPluginInterface, in VST 2.4's calls
    void connectEditor(EditorCore& editor) override;
    void detachEditor() override;
    void automate(int index, float value) override { setParameterAutomated(index, value); }
    void beginGesture(int index) override { beginEdit(index); }
    void endGesture(int index) override { endEdit(index); }
    void refreshDisplay() override { updateDisplay(); }
    // VST 2.4 hosts read every parameter back after effSetChunk; there is nothing to announce.
    void valuesReloaded() override {}
    // audioMasterAutomate is the editor's call, never one to make inside processReplacing: the host reads
    // the new values when it next asks for them.
    void valuesChangedInBlock() override {}
    // The answer to the capability query "sizeWindow": any non-zero answer counts as yes.
    bool canResizeEditor() override;
    bool resizeEditor(int width, int height) override { return sizeWindow(width, height); }

    // Only tells the host; the core has already routed the value.
    void setParameterAutomated(VstInt32 index, float value) override;

    // AudioEffectX
    void open() override {}
    void suspend() override;
    void resume() override;
    void setSampleRate(float rate) override;
    void setBlockSize(VstInt32 size) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 frames) override;
    VstInt32 processEvents(VstEvents* events) override;
    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void setProgram(VstInt32 program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
    bool copyProgram(VstInt32 destination) override;
    void getParameterName(VstInt32 index, char* text) override;
    void getParameterLabel(VstInt32 index, char* label) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    VstInt32 getChunk(void** data, bool isPreset) override;
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;
    bool getEffectName(char* name) override;
    bool getProductString(char* text) override;
    bool getVendorString(char* text) override;
    VstInt32 getVendorVersion() override { return 1; }
    VstInt32 canDo(char* text) override;
    VstInt32 getNumMidiInputChannels() override { return 1; }
    VstInt32 getNumMidiOutputChannels() override { return 0; }
    bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override;
    // Hosts file a plug-in that answers "unknown" apart from their effects (Ardour under "Unknown").
    VstInt32 getPlugCategory() override { return kPlugCategEffect; }
    VstInt32 startProcess() override { return 0; }
    VstInt32 stopProcess() override { return 0; }

    static constexpr const char* kVendor = "quillmark.com";

private:
    PluginProperties properties;
    Parameters* parameters;
    PluginCore* core;
    DspEngine* engine;
    PresetManager* presetManager;
    std::unique_ptr<VstEditor> vstEditor;
};

// Applies the plug-in's identity to the effect record, in the order hosts have always seen it.
void vstSetup(AudioEffectX* effect, const PluginProperties& properties);
