#pragma once

#include "HostPluginInterface.h"
#include "Lv2MidiEventList.h"
#include "Lv2PortLayout.h"
#include "Lv2Transport.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <array>
#include <atomic>
#include <cstdint>

class DspEngine;
class PluginCore;
class PluginFactory;

// One plug-in instance as an LV2 plug-in: control ports in as host automation, MIDI and time:Position
// from the two event ports in as the engine frame's event list and timed or untimed blocks, the state
// interface through the core's chunk functions. Owns nothing of the instance but the factory pointer;
// destroying the adapter ends the instance (PluginCore::shutdown).
//
// Index: creation · ports · processing · state · HostPluginInterface
//
// The host owns the control ports' values and saves them with its project. A port reaches the core only
// when its value changes, so a MIDI program change keeps the program's values until the host moves a
// port; after a state restore every port is sent again, because the host restores ports and state in
// an order of its own and its ports are what it shows and saves.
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
    // this plug-in shows no editor, so every one is silent.
    void automate(int, float) override {}
    void beginGesture(int) override {}
    void endGesture(int) override {}
    void refreshDisplay() override {}
    void valuesReloaded() override {}
    void valuesChangedInBlock() override {}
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
        LV2_URID programState;
    };

    Lv2Plugin(PluginFactory& factory, const LV2_URID_Map& map, double sampleRate);

    void sendChangedControls();
    void readEvents(const void* port, std::uint32_t frames, bool takeMidi);
    Lv2Transport::Position readPosition(const void* object) const;
    double numberOf(const void* atom) const;

    PluginCore* core;
    DspEngine* engine;
    Uris uris;
    double sampleRate;

    std::array<const float*, Lv2PortLayout::kControlCount> controls{};
    // The bits of each control's value as last seen, so a NaN the host keeps sending counts once.
    std::array<std::uint32_t, Lv2PortLayout::kControlCount> lastControlBits{};
    // Set by restore (main thread, never beside run), taken by the next run.
    std::atomic<bool> sendAllControls{true};
    const float* inputs[2] = {nullptr, nullptr};
    float* outputs[2] = {nullptr, nullptr};
    const void* events = nullptr;
    const void* transportEvents = nullptr;

    Lv2MidiEventList midi;
    Lv2Transport transport;
};
