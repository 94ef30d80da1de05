#pragma once

#include "DspToEditor.h"
#include "DspToPlugin.h"
#include "EditorToPluginCoreInterface.h"
#include "HostPluginInterface.h"
#include "Logger.h"
#include "ParameterIdMap.h"
#include "PluginProperties.h"
#include "PresetManager.h"
#include "ProgramFactory.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

class DspEngine;
class EditorCore;
class Parameters;
class PluginFactory;
class Program;

// The hub of one plug-in instance: owns the message log, program factory and preset manager, and routes
// every parameter and program change between host, engine and editor according to where it came from.
//
// Index: routing table · construction and wiring · routing · editor requests · state chunks
class PluginCore : public EditorToPluginCoreInterface {
public:
    enum ParamValueSource {
        HostAutomation = 0,
        ProgramSelect = 1,
        HostChunk = 2,
        EditorProgramChange = 3,
        EditorEdit = 4,
        MidiProgramChange = 5,
        ReloadProgram = 6,
        // The A/B compare switched the current program between its saved and edited values.
        CompareValueSet = 7,
        // The randomiser's new values, one by one.
        Randomise = 8,
        // The host chose a preset from its own list (a program list, a preset browser).
        HostPresetSelect = 9,
    };

    // What the host hears of a change.
    enum class HostNotice : std::uint8_t {
        None,          // the host made the change itself, or only the engine needs it
        Edit,          // each value before it is routed: automate
        ProgramSwitch, // after every value: refreshDisplay, then automate of each value
        InBlockSwitch, // after every value, on the audio thread: valuesChangedInBlock
        StateReload,   // after every value: valuesReloaded
    };

    // Who hears about a change, by its source; the only place that decides it. The engine always receives
    // the value; a program-wide source first gives it the handleNewProgram hook when newProgram is set.
    struct Routing {
        bool storeInProgram;
        bool refreshEditor;
        bool tellEditorProgramChanged;
        bool newProgram;
        HostNotice host;
    };
    static constexpr Routing kRouting[] = {
        /* HostAutomation      */ {true, true, false, false, HostNotice::None},
        /* ProgramSelect       */ {false, true, true, true, HostNotice::None},
        /* HostChunk           */ {false, true, true, true, HostNotice::StateReload},
        /* EditorProgramChange */ {false, true, false, true, HostNotice::ProgramSwitch},
        /* EditorEdit          */ {true, false, false, false, HostNotice::Edit},
        /* MidiProgramChange   */ {false, true, true, true, HostNotice::InBlockSwitch},
        /* ReloadProgram       */ {false, false, false, true, HostNotice::None},
        /* CompareValueSet     */ {false, true, false, false, HostNotice::ProgramSwitch},
        /* Randomise           */ {true, false, false, false, HostNotice::Edit},
        /* HostPresetSelect    */ {false, true, true, true, HostNotice::ProgramSwitch},
    };
    static constexpr int kSourceCount = static_cast<int>(std::size(kRouting));

    // Host chunks beyond this are not preset documents of ours; refusing them keeps a corrupt project
    // from making the instance parse megabytes on the host's main thread.
    static constexpr std::int32_t kMaxChunkBytes = 1 << 20;

    // Connects and initialises the engine, loads every preset and selects the first program; the values
    // reach the engine only in connectHostAdapter.
    PluginCore(const PluginProperties& properties, Parameters& parameters, DspEngine& engine,
               PluginFactory* factory);
    ~PluginCore() override;
    PluginCore(const PluginCore&) = delete;
    PluginCore& operator=(const PluginCore&) = delete;

    static PluginFactory* entry();

    virtual EditorCore* getEditor() = 0;
    // Hook for programs converted from an old bank, before they are saved.
    virtual void adjustConvertedProgram(Program* /*program*/) {}

    // [main-thread] Attaches a host adapter of any format: presents the editor to it, pushes the current
    // program to engine and editor, then routes host notifications to it.
    void connectHostAdapter(HostPluginInterface* adapter);
    // [main-thread] The VST 2.4 adapter's way in; the other formats' adapters call connectHostAdapter.
    void connectVst2Plugin(HostPluginInterface* adapter) { connectHostAdapter(adapter); }
    void shutdown();

    // Every value of the program, routed by the source's row; then the editor and the host hear of it.
    void setActiveProgram(Program* program, ParamValueSource source);
    // One value, routed by the source's row.
    void notifyParameterChange(unsigned long index, float value, ParamValueSource source);
    // [any-thread] as the host chooses; often the audio thread.
    void setParameterFromHost(unsigned long index, float value);
    void setProgramFromHost(unsigned long program);
    void selectFactoryProgramByIndex(unsigned long index);
    // [main-thread] A preset the host chose from the list the adapter gave it (categories and programs in
    // the toolbar's order); as the toolbar's choice, and the editor and the host hear of it. False when
    // there is no such program (nothing changes then).
    bool selectProgramFromHost(unsigned long category, unsigned long program);
    // [any-thread] Selects the program of that category and name, as a program select; false when there is
    // none (nothing changes then). No allocation, lock or I/O, so another instance of the same preset set can
    // name the program it shows from any thread, the audio thread included.
    bool selectProgramByName(std::string_view category, std::string_view name);
    // [audio-thread] inside a block.
    void midiProgramChange(unsigned long program);
    void reloadCurrentProgram();
    Program* getProgramForProjectSave();

    // [main-thread] host state.
    std::int32_t getChunk(void** data, bool isPreset);
    std::int32_t setChunk(void* data, std::int32_t byteSize, bool isPreset);
    Program* loadYamlChunk(const std::string& text);

    // [ui-thread] The randomiser's new value for one parameter.
    void randomisedValueChanged(unsigned long index, float value);

    // EditorToPluginCoreInterface
    void programChanged() override;
    void paramValueSetChanged() override;
    void paramValueChanged(unsigned long index, float value) override;
    bool notifySizeChange(unsigned int width, unsigned int height) override;
    void notifyBeginEdit(unsigned long index) override;
    void notifyEndEdit(unsigned long index) override;
    void requestPresetsFileConversion(const char* path, Platform::Logger& log) override;
    void requestForFormattedParameterString(int index, char* text, unsigned long maxLen) override;
    float requestDefaultValue(int index) override;

    // Access for the host adapters and the instance's own parts.
    const PluginProperties& getProperties() const { return *properties; }
    Parameters& getParameters() const { return *parameters; }
    DspEngine& getEngine() const { return *engine; }
    PresetManager& getPresetManager() { return presetManager; }
    ProgramFactory& getProgramFactory() { return programFactory; }
    Platform::Logger& getLogger() { return messageLog; }
    ParameterIdMap& getParameterIdMap() { return parameterIdMap; }
    EditorCore* getEditorCore() const { return editorCore; }
    void setEditorCore(EditorCore* editor) { editorCore = editor; }
    HostPluginInterface* getHostPlugin() const { return hostPlugin; }

private:
    friend class DspToEditor;

    // An edit from the editor's side (a control, the randomiser): needs an adapter to tell.
    void routeEdit(unsigned long index, float value, ParamValueSource source);
    void tellHost(HostNotice notice, const Program* program);

    const PluginProperties* properties;
    Parameters* parameters;
    std::uint64_t parameterCount;
    Platform::Logger messageLog;
    ProgramFactory programFactory;
    PresetManager presetManager;
    std::string chunkText;
    EditorCore* editorCore = nullptr;
    ParameterIdMap parameterIdMap;
    DspToPlugin dspToPlugin;
    DspToEditor dspToEditor;
    DspEngine* engine;
    HostPluginInterface* hostPlugin = nullptr;
    PluginFactory* factory;
};
