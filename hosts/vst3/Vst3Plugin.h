#pragma once

#include "HostPluginInterface.h"
#include "Vst3Controller.h"
#include "Vst3MidiInput.h"
#include "Vst3ParameterInput.h"
#include "Vst3Processor.h"
#include "Vst3ProgramList.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

class DspEngine;
class EditorCore;
class PluginCore;
class PluginFactory;
class Vst3EditorView;

// IComponent and IEditController both have getState and setState with one signature: these two halves
// give each interface functions of its own, so the component's state (the preset document) and the
// controller's (nothing) stay apart.
class Vst3ComponentSide : public vst3::IComponent {
public:
    vst3::tresult setState(vst3::IBStream* state) final { return setComponentSideState(state); }
    vst3::tresult getState(vst3::IBStream* state) final { return getComponentSideState(state); }
    virtual vst3::tresult setComponentSideState(vst3::IBStream* state) = 0;
    virtual vst3::tresult getComponentSideState(vst3::IBStream* state) = 0;

protected:
    ~Vst3ComponentSide() = default;
};

class Vst3ControllerSide : public vst3::IEditController {
public:
    vst3::tresult setState(vst3::IBStream* state) final { return setControllerSideState(state); }
    vst3::tresult getState(vst3::IBStream* state) final { return getControllerSideState(state); }
    virtual vst3::tresult setControllerSideState(vst3::IBStream* state) = 0;
    virtual vst3::tresult getControllerSideState(vst3::IBStream* state) = 0;

protected:
    ~Vst3ControllerSide() = default;
};

// One plug-in instance as a VST 3 single-component effect: one object is the component, the audio
// processor and the edit controller over one core, so the host's two views of the plug-in can never
// disagree and no message passes between halves. Host calls in as core and engine calls; the core's
// notices out through the host's component handler.
//
// Index: creation · FUnknown · IPluginBase · IComponent · IAudioProcessor · processing · IEditController ·
//        IUnitInfo · HostPluginInterface · the editor's view
//
// Threads: process runs on the host's audio thread [audio-thread]; everything else on its UI thread
// [ui-thread], which is also where the component handler is called. setProcessing may come from either.
//
// Parameters: ids 0..38 are the table's indexes; id 39 is the program-change parameter over the program
// list (IUnitInfo). A value the host sets reaches the core through process at its sample offset (the
// block is split there); setParamNormalized applies it only while nothing processes, since the host sends
// the same value to process as well. The host's own echo of a value the editor is still dragging is left
// out, so the knob under the mouse does not jump back.
class Vst3Plugin final : public Vst3ComponentSide,
                         public vst3::IAudioProcessor,
                         public vst3::IProcessContextRequirements,
                         public Vst3ControllerSide,
                         public vst3::IUnitInfo,
                         public HostPluginInterface {
public:
    static constexpr vst3::ParamID kProgramParameterId = 39;
    static constexpr vst3::ProgramListID kProgramListId = 1;
    static constexpr std::uint64_t kUiTickMs = 33; // the editor's idle and the UI-thread notices, 30 Hz
    // Host values closer than this to the current one are the same value (well inside the six significant
    // digits the state keeps).
    static constexpr double kSameValue = 1e-6;

    // [ui-thread] A new instance with one reference; throws what building the core throws.
    static Vst3Plugin* create();

    // FUnknown (every interface's first three slots)
    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::uint32 addRef() override;
    vst3::uint32 release() override;

    // IPluginBase (of both halves): tolerates repeats (hosts initialise the component and the controller)
    vst3::tresult initialize(vst3::FUnknown* context) override;
    vst3::tresult terminate() override;

    // IComponent
    vst3::tresult getControllerClassId(vst3::TUID classId) override;
    vst3::tresult setIoMode(vst3::IoMode mode) override;
    vst3::int32 getBusCount(vst3::MediaType type, vst3::BusDirection dir) override;
    vst3::tresult getBusInfo(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                             vst3::BusInfo& bus) override;
    vst3::tresult getRoutingInfo(vst3::RoutingInfo& inInfo, vst3::RoutingInfo& outInfo) override;
    vst3::tresult activateBus(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                              vst3::TBool state) override;
    vst3::tresult setActive(vst3::TBool state) override;
    vst3::tresult setComponentSideState(vst3::IBStream* state) override;
    vst3::tresult getComponentSideState(vst3::IBStream* state) override;

    // IAudioProcessor
    vst3::tresult setBusArrangements(vst3::SpeakerArrangement* inputs, vst3::int32 numIns,
                                     vst3::SpeakerArrangement* outputs, vst3::int32 numOuts) override;
    vst3::tresult getBusArrangement(vst3::BusDirection dir, vst3::int32 index,
                                    vst3::SpeakerArrangement& arrangement) override;
    vst3::tresult canProcessSampleSize(vst3::int32 symbolicSampleSize) override;
    vst3::uint32 getLatencySamples() override { return 0; }
    vst3::tresult setupProcessing(vst3::ProcessSetup& setup) override;
    vst3::tresult setProcessing(vst3::TBool state) override;
    // [audio-thread] No allocation, lock or system call.
    vst3::tresult process(vst3::ProcessData& data) override;
    // The echo's repeats may go on for ever.
    vst3::uint32 getTailSamples() override { return vst3::kInfiniteTail; }

    // IProcessContextRequirements
    vst3::uint32 getProcessContextRequirements() override;

    // IEditController
    vst3::tresult setComponentState(vst3::IBStream* state) override;
    vst3::tresult setControllerSideState(vst3::IBStream* state) override;
    vst3::tresult getControllerSideState(vst3::IBStream* state) override;
    vst3::int32 getParameterCount() override;
    vst3::tresult getParameterInfo(vst3::int32 paramIndex, vst3::ParameterInfo& info) override;
    vst3::tresult getParamStringByValue(vst3::ParamID id, vst3::ParamValue valueNormalized,
                                        vst3::String128 string) override;
    vst3::tresult getParamValueByString(vst3::ParamID id, vst3::TChar* string,
                                        vst3::ParamValue& valueNormalized) override;
    vst3::ParamValue normalizedParamToPlain(vst3::ParamID id, vst3::ParamValue valueNormalized) override;
    vst3::ParamValue plainParamToNormalized(vst3::ParamID id, vst3::ParamValue plainValue) override;
    vst3::ParamValue getParamNormalized(vst3::ParamID id) override;
    vst3::tresult setParamNormalized(vst3::ParamID id, vst3::ParamValue value) override;
    vst3::tresult setComponentHandler(vst3::IComponentHandler* handler) override;
    vst3::IPlugView* createView(vst3::FIDString name) override;

    // IUnitInfo: one root unit holding the program list.
    vst3::int32 getUnitCount() override { return 1; }
    vst3::tresult getUnitInfo(vst3::int32 unitIndex, vst3::UnitInfo& info) override;
    vst3::int32 getProgramListCount() override { return 1; }
    vst3::tresult getProgramListInfo(vst3::int32 listIndex, vst3::ProgramListInfo& info) override;
    vst3::tresult getProgramName(vst3::ProgramListID listId, vst3::int32 programIndex,
                                 vst3::String128 name) override;
    vst3::tresult getProgramInfo(vst3::ProgramListID, vst3::int32, vst3::CString, vst3::String128) override {
        return vst3::kResultFalse;
    }
    vst3::tresult hasProgramPitchNames(vst3::ProgramListID, vst3::int32) override {
        return vst3::kResultFalse;
    }
    vst3::tresult getProgramPitchName(vst3::ProgramListID, vst3::int32, vst3::int16,
                                      vst3::String128) override {
        return vst3::kResultFalse;
    }
    vst3::UnitID getSelectedUnit() override { return vst3::kRootUnitId; }
    vst3::tresult selectUnit(vst3::UnitID unitId) override;
    vst3::tresult getUnitByBus(vst3::MediaType type, vst3::int32 dir, vst3::int32 busIndex,
                               vst3::int32 channel, vst3::UnitID& unitId) override;
    vst3::tresult setUnitProgramData(vst3::int32, vst3::int32, vst3::IBStream*) override {
        return vst3::kNotImplemented;
    }

    // HostPluginInterface, in VST 3's calls: edits as begin/perform/end edit, program-wide changes as a
    // value-change restart followed by each value; a change inside a block waits for the UI thread.
    void automate(int index, float value) override;
    void beginGesture(int index) override;
    void endGesture(int index) override;
    void refreshDisplay() override;
    // The host reads every value after it has loaded the state (setComponentState), as VST 3 loads go.
    void valuesReloaded() override {}
    void valuesChangedInBlock() override { valuesChangedPending.store(true, std::memory_order_release); }
    bool canResizeEditor() override;
    bool resizeEditor(int width, int height) override;
    void connectEditor(EditorCore& editorCore) override { editor = &editorCore; }
    void detachEditor() override { editor = nullptr; }

    // [ui-thread] The view's timer: what waits for the UI thread is told now.
    void uiTick();
    // [ui-thread] The view goes (its destructor).
    void viewGone(Vst3EditorView* gone);
    // [ui-thread] The factory's host context, where a host may offer its run loop.
    vst3::FUnknown* getHostContext() const { return hostContext; }

private:
    explicit Vst3Plugin(PluginFactory& factory);
    ~Vst3Plugin() override;

    bool isParameter(vst3::ParamID id) const;
    float currentValue(int index) const;
    // [audio-thread] one stretch of a block, and one host value inside it.
    void processStretch(float* const in[2], float* const out[2], std::int32_t from, std::int32_t to,
                        bool timed, double ppq, double beatsPerSample, double tempo);
    void applyHostValue(vst3::ParamID id, double value);
    vst3::tresult selectListEntry(int index);
    // [ui-thread] a value-change restart, then each value as an edit of its own.
    void tellEveryValue();
    void releaseHostObjects();

    std::atomic<vst3::uint32> references{1};
    PluginCore* core;
    DspEngine* engine;
    EditorCore* editor = nullptr;
    Vst3EditorView* view = nullptr;
    vst3::FUnknown* hostContext = nullptr;
    vst3::IComponentHandler* handler = nullptr;
    int initializations = 0;

    // Buses: stereo in (mono when the host asks), stereo out, one MIDI input.
    bool monoInput = false;
    // Switched by the host on its UI thread, read by process.
    std::array<std::atomic<bool>, 3> busActive{true, true, true};
    std::atomic<bool> processing{false};

    // [ui-thread] parameters inside an editor gesture, and their copy for the audio thread.
    std::array<bool, 39> gestureOpen{};
    std::array<std::atomic<bool>, 39> heldByEditor{};
    std::atomic<bool> valuesChangedPending{false};

    Vst3ProgramList programList;
    std::atomic<int> lastProgramEntry{0};
    // A list entry the host chose on another thread than its UI thread; -1 when none waits.
    std::atomic<int> pendingProgramEntry{-1};
    std::thread::id uiThread;
    // [ui-thread] while a program the host chose from the list is being selected.
    bool hostSelectingProgram = false;

    // [audio-thread] the block being processed.
    Vst3ParameterInput parameterInput;
    Vst3MidiInput midiInput;
    double lastTempo = 0.0;
    double lastProjectMusic = 0.0;
};
