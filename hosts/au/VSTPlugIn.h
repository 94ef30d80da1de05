#pragma once

#include "VstAbi.h"

#include <cstddef>
#include <cstdint>

class DspEngine;
class PluginCore;
class VSTHost;
struct PluginProperties;

// The in-process VST 2.4 effect of one Audio Unit instance, seen from the host side: builds the
// plug-in's Vst2Plugin around the core, decodes the effect's host callback for its VSTHost, and wraps
// the effect's dispatcher and process entries so that no exception from the effect reaches the caller.
// Also the reader of VST program and bank data (FXP/FXB) handed in by older Audio Unit presets.
//
// Index: life cycle · host callback · effect calls · editor · FXP/FXB data
//
// Threads: [main-thread] unless tagged. The effect record's first reserved field (resvd1) points back at
// this holder once open() has finished; tempPlugInPointer stands in while the effect is being built, so
// two components must not be opened on two threads at the same time.
class VSTPlugIn {
public:
    static constexpr VstInt32 kHostVersion = 2300;

    VSTPlugIn(VSTHost& host, float sampleRate, int blockSize);
    // Closes the editor (when open) and the effect, which destroys the whole plug-in instance.
    ~VSTPlugIn();
    VSTPlugIn(const VSTPlugIn&) = delete;
    VSTPlugIn& operator=(const VSTPlugIn&) = delete;

    // ---- life cycle

    // Builds the Vst2Plugin around the core, connects it, and opens it through the dispatcher. From the
    // moment the Vst2Plugin exists it owns the instance (hasTakenInstance): closing the effect, or a
    // failure later in open, destroys the factory. Throws AmbrelException.
    void open(const PluginProperties& properties, DspEngine& engine, PluginCore& core);
    bool hasTakenInstance() const { return instanceTaken; }

    // The holder being opened; set during open() only.
    static VSTPlugIn* tempPlugInPointer;

    // ---- host callback

    // [any-thread] the callback handed to the effect. Finds the holder through effect->resvd1, else
    // tempPlugInPointer; never lets an exception out (answers 0 instead).
    static VstIntPtr staticAudioMasterCallback(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                               VstIntPtr value, void* ptr, float opt);

    // ---- effect calls (each answers 0 when there is no effect or the effect throws)

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f);
    // [audio-thread]
    void processReplacing(float** inputs, float** outputs, VstInt32 frames);
    // [any-thread] normalised values.
    float getParameter(VstInt32 index);
    void setParameter(VstInt32 index, float value);

    void resume();
    void suspend();
    void setSampleRate(float rate);
    void setBlockSize(int size);
    // The effect takes MIDI: it says so through effCanDo, or, when it does not know, it asked for MIDI.
    bool wantsMidi();
    // [audio-thread]
    VstIntPtr processEvents(VstEvents* events);
    VstInt32 getTailSize();
    bool setBypass(bool on);
    bool getInputProperties(VstInt32 pin, VstPinProperties* properties);
    bool getOutputProperties(VstInt32 pin, VstPinProperties* properties);
    // The effect's idle, then the editor's while one is open.
    void idle();

    // ---- editor (the Cocoa view hands its view to the effect's editor as the parent window)

    // Marks the editor open and opens it on `parent`; then asks its size again and reports it to the host
    // (resizeWindow), so the view follows an editor that chose its size while opening. Throws
    // AmbrelException "VST could not open editor" when the effect refuses; the editor then stays marked
    // open until closeEditor.
    void openEditor(void* parent);
    // Closes the editor if it is marked open.
    void closeEditor();
    // The editor's rectangle as the effect reports it; both 0 when it reports none.
    void getEditorDimensions(int& width, int& height);

    AEffect* getAEffect() const { return effect; }
    bool isOpen() const { return open_; }
    bool isResumed() const { return resumed; }
    bool isEditorOpen() const { return editorOpen; }
    bool effectAskedForMidi() const { return effectWantsMidi; }
    float getSampleRate() const { return sampleRate; }
    int getBlockSize() const { return blockSize; }
    VstInt32 getUniqueId() const { return effect != nullptr ? effect->uniqueID : 0; }
    VstInt32 getNumParams() const { return effect != nullptr ? effect->numParams : 0; }
    VstInt32 getNumPrograms() const { return effect != nullptr ? effect->numPrograms : 0; }
    VstInt32 getNumInputs() const { return effect != nullptr ? effect->numInputs : 0; }
    VstInt32 getNumOutputs() const { return effect != nullptr ? effect->numOutputs : 0; }
    VstInt32 getFlags() const { return effect != nullptr ? effect->flags : 0; }
    VstInt32 getInitialDelay() const { return effect != nullptr ? effect->initialDelay : 0; }

    // ---- FXP/FXB data (big-endian, from project files; every length and offset is checked)

    // Loads a program ('FxCk', 'FPCh') or bank ('FxBk', 'FBCh') into the effect. True when every count
    // matched and every value was inside 0..1 (mismatches are loaded as well as they can be). Throws
    // FormatException "Invalid format of FXP / FXB data" for a foreign or malformed header,
    // EOFException for data that ends early. A fuzz target may call this with any bytes.
    bool loadFXPOrFXB(std::size_t size, const void* bytes);
    // Reads one 'FxCk' record starting at position and sets its values; returns the position after the
    // last value read. Values outside 0..1, and values that are not numbers, clear allMatched and are
    // loaded as the nearest end of the range (0 for a non-number). A record that ends early changes no
    // value.
    const std::uint8_t* readFxCk(const std::uint8_t* position, const std::uint8_t* end, bool& allMatched);

private:
    VstIntPtr audioMasterCallback(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
    void setProgramName(const std::uint8_t* nameField);

    VSTHost& host;
    AEffect* effect = nullptr;
    bool open_ = false;
    bool openedBefore = false;
    bool instanceTaken = false;
    bool resumed = false;
    bool editorOpen = false;
    bool effectWantsMidi = false;
    float sampleRate;
    int blockSize;
};
