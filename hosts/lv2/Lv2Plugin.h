#pragma once

#include "HostPluginInterface.h"
#include "Lv2MidiEventList.h"
#include "Lv2PanelMessages.h"
#include "Lv2PortLayout.h"
#include "Lv2Transport.h"

#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <string_view>

class DspEngine;
class MeteringData;
class PluginCore;
class PluginFactory;
class Program;

// One plug-in instance as an LV2 plug-in: control ports in as host automation, MIDI and time:Position
// from the two event ports in as the engine frame's event list and timed or untimed blocks, the state
// interface through the core's chunk functions. Owns nothing of the instance but the factory pointer;
// destroying the adapter ends the instance (PluginCore::shutdown).
//
// Index: creation · ports · processing · panel · state · HostPluginInterface
//
// The host owns the control ports' values and saves them with its project; the plug-in cannot set them.
// The current program (its name, category and values) is the core's, and the state holds it. A port
// reaches the core only when its value changes and the engine would read it differently from the
// program's value, so a MIDI program change keeps the new program's values while the host's ports still
// hold the old ones (the panel, when open, writes them). The state also keeps the port values the
// plug-in had taken when it was saved: after restoring it, the first block leaves alone every port that
// still holds that value (the state already holds what came of it, perhaps a program change since) and
// takes every other (a value the host set after the plug-in last ran), whichever order the host restores
// ports and state in. A restore of a program without those values (a factory preset named by category
// and name, a state of an earlier version) or of none (a preset of port values only) sends every port.
// The panel hears of every program it did not choose itself through kPanelOut; the two lines' levels go
// to the meter ports after every block.
class Lv2Plugin : public HostPluginInterface {
public:
    // [main-thread] Null when the host lacks urid:map or the instance cannot be built.
    static Lv2Plugin* create(double sampleRate, const char* bundlePath, const LV2_Feature* const* features);
    ~Lv2Plugin() override;
    Lv2Plugin(const Lv2Plugin&) = delete;
    Lv2Plugin& operator=(const Lv2Plugin&) = delete;

    // [audio-thread] as LV2 allows (any time, also while running).
    void connectPort(std::uint32_t port, void* data);
    // [main-thread]
    void activate();
    void deactivate();
    // [audio-thread] No allocation, lock or system call.
    void run(std::uint32_t frames);

    // [main-thread] save may run beside run(), as LV2 allows; restore never does.
    LV2_State_Status save(LV2_State_Store_Function store, LV2_State_Handle handle);
    LV2_State_Status restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

    // HostPluginInterface: LV2 has no notifications from a plug-in to its host for control inputs, and
    // this plug-in shows no editor, so every one is silent but a MIDI program change, which the panel
    // hears of.
    void automate(int, float) override {}
    void beginGesture(int) override {}
    void endGesture(int) override {}
    void refreshDisplay() override {}
    void valuesReloaded() override {}
    // [audio-thread]
    void valuesChangedInBlock() override { tellPanelAfterBlock = true; }
    bool canResizeEditor() override { return false; }
    bool resizeEditor(int, int) override { return false; }
    void connectEditor(EditorCore&) override {}
    void detachEditor() override {}

private:
    struct Uris {
        LV2_URID atomBlank, atomObject, atomFloat, atomDouble, atomInt, atomLong, atomString, atomSequence;
        LV2_URID midiEvent;
        LV2_URID timePosition, timeSpeed, timeBeatsPerMinute, timeBeatUnit, timeBeatsPerBar, timeBar,
            timeBarBeat, timeBeat;
        LV2_URID programState, categoryState, presetNameState, portsState;
    };

    Lv2Plugin(PluginFactory& factory, const LV2_URID_Map& map, double sampleRate);

    // All: every port, not only those whose value changed since the last block.
    void sendControls(bool all);
    // A finite port value, unless the engine would read it as it reads the program's.
    void takeControl(std::uint32_t index, float raw, const Program* program);
    // The first block after a restore with the ports' saved values.
    void takeControlsAfterState();
    void process(std::uint32_t frames);
    void readEvents(const void* port, std::uint32_t frames, bool takeMidi);
    void readPanelMessages();
    void writePanelMessages();
    void publishLevels(std::uint32_t frames);
    // [main-thread] A preset of the plug-in's own list, as the host's choice of it.
    bool selectListedProgram(std::string_view category, std::string_view name);
    // withPorts: restoredPorts holds the ports' saved values.
    void takeControlsAfterRestore(bool withPorts);
    bool readSavedPorts(std::string_view text);
    // jalv writes port values with eight decimals; every other difference is a move.
    static constexpr float kSavedPortTolerance = 1e-6f;
    // The preset document's six significant digits: half a unit of the sixth, relative.
    static constexpr float kDocumentPrecision = 5e-6f;
    Lv2Transport::Position readPosition(const void* object) const;
    double numberOf(const void* atom) const;

    PluginCore* core;
    DspEngine* engine;
    MeteringData* meter;
    Uris uris;
    Lv2PanelMessages::Uris panelUris;
    LV2_Atom_Forge forge;
    double sampleRate;

    std::array<const float*, Lv2PortLayout::kControlCount> controls{};
    // The bits of each control's value as last seen, so a NaN the host keeps sending counts once.
    // kUnseen until the first block reads the port. Atomic: save reads them beside run().
    static constexpr std::uint32_t kUnseen = 0x7fc0dead; // a NaN, which the core never takes anyway
    std::array<std::atomic<std::uint32_t>, Lv2PortLayout::kControlCount> lastControlBits;
    // The ports' saved values (NaN: not known), written by restore, read by the next run.
    std::array<float, Lv2PortLayout::kControlCount> restoredPorts{};
    // Set by restore (main thread, never beside run), taken by the next run.
    std::atomic<bool> sendAllControls{true};
    std::atomic<bool> takeAfterStateNext{false};
    std::atomic<bool> tellPanelNext{false};
    // [audio-thread] The program changed inside this block, or the panel asked: tell it after the block.
    bool tellPanelAfterBlock = false;
    const float* inputs[2] = {nullptr, nullptr};
    float* outputs[2] = {nullptr, nullptr};
    const void* events = nullptr;
    const void* transportEvents = nullptr;
    const void* panelIn = nullptr;
    void* panelOut = nullptr;
    float* meterPorts[2] = {nullptr, nullptr};
    // The last pair the engine published, held until the next poll, kLevelsPerSecond times a second.
    static constexpr double kLevelsPerSecond = 30.0;
    float levels[2] = {0.0f, 0.0f};
    double framesSinceLevels = 0.0;

    Lv2MidiEventList midi;
    Lv2Transport transport;
};
