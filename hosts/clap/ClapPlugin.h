#pragma once

#include "ClapAbi.h"
#include "ClapGui.h"
#include "ClapHost.h"
#include "ClapMidiEventList.h"
#include "ClapOutputQueue.h"
#include "ClapParameterMap.h"
#include "HostPluginInterface.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

class DspEngine;
class PluginCore;
class PluginFactory;

// One plug-in instance as a CLAP plug-in: the host's calls in (the plug-in record and its extension
// tables: params, state, audio-ports, note-ports, latency, tail, render, gui, timer-support, preset-load),
// core and engine calls out, and the core's notices back to the host as CLAP has them. Owns nothing of the
// instance but the factory pointer; destroy ends the instance (PluginCore::shutdown).
//
// Index: creation · plug-in record · processing · params · state · ports, latency, tail, render ·
//        preset-load · HostPluginInterface
//
// Threads, as the interface tags them: [main-thread] for the life cycle, params (but flush), state, ports,
// gui and preset-load; [audio-thread] for start/stop, reset, process and an active instance's flush.
// In CLAP the editor runs on the main thread, so the core's [ui-thread] notices arrive there too.
//
// Values the plug-in changes itself (an edit in the editor with its gesture, a program from the toolbar,
// compare, randomise, a preset the host chose) wait in a lock-free queue from the main thread and reach
// the host as output events of the next process or flush; while nothing processes the host is asked to
// flush. A MIDI program change inside process is reported in that same process, from the sample it came
// at; a state load asks the host to read every value again (params rescan).
class ClapPlugin : public HostPluginInterface {
public:
    static const clap_plugin_descriptor kDescriptor;

    // [main-thread] From the factory: no host call and no instance yet (that is init's work). Null when
    // out of memory.
    static const clap_plugin* create(const clap_host* host);

    // HostPluginInterface, in CLAP's terms
    void automate(int index, float value) override;
    void beginGesture(int index) override;
    void endGesture(int index) override;
    void refreshDisplay() override;
    void valuesReloaded() override;
    void valuesChangedInBlock() override { changedInBlock = true; }
    bool canResizeEditor() override { return gui.canRequestResize(); }
    bool resizeEditor(int width, int height) override { return gui.requestResize(width, height); }
    void connectEditor(EditorCore& editor) override { gui.attach(&editor); }
    void detachEditor() override { gui.attach(nullptr); }

private:
    explicit ClapPlugin(const clap_host* hostRecord);
    ~ClapPlugin() override;
    ClapPlugin(const ClapPlugin&) = delete;
    ClapPlugin& operator=(const ClapPlugin&) = delete;

    static ClapPlugin& of(const clap_plugin* plugin) {
        return *static_cast<ClapPlugin*>(plugin->plugin_data);
    }

    // The plug-in record
    bool init();
    void destroy();
    bool activate(double rate, std::uint32_t minFrames, std::uint32_t maxFrames);
    void deactivate();
    bool startProcessing();
    void stopProcessing();
    void reset();
    std::int32_t process(const clap_process& block);
    const void* extension(const char* id) const;

    // Processing
    struct Transport {
        bool tempoKnown = false;
        bool playing = false;
        double tempo = 120.0;
        double tempoPerSample = 0.0;
        double beats = 0.0; // quarter notes at `frame`
        std::uint32_t frame = 0;
    };
    void readTransport(const clap_event_transport& transport, std::uint32_t frame);
    void applyEvent(const clap_event_header& event);
    void runEngine(float** in, float** out, std::uint32_t start, std::uint32_t frames);
    void sendPending(const clap_output_events* out);
    bool sendValue(const clap_output_events* out, std::uint32_t index, float value, std::uint32_t time,
                   std::uint32_t flags);
    bool sendChange(const clap_output_events* out, const ClapOutputQueue::Change& change);
    void sendAllValues(const clap_output_events* out, std::uint32_t time, std::uint32_t flags);
    void updateTail();
    void askForFlush();

    // params
    bool paramInfo(std::uint32_t index, clap_param_info* info) const;
    bool paramValue(clap_id id, double* value) const;
    bool valueToText(clap_id id, double value, char* text, std::uint32_t size) const;
    bool textToValue(clap_id id, const char* text, double* value) const;
    void flush(const clap_input_events* in, const clap_output_events* out);
    float currentValue(std::uint32_t index) const;

    // state
    bool saveState(const clap_ostream* stream);
    bool loadState(const clap_istream* stream);

    // preset-load
    bool loadPreset(std::uint32_t kind, const char* location, const char* loadKey);

    // The record and every extension table, pointing at the thunks in the .cpp file.
    static const clap_plugin_params kParams;
    static const clap_plugin_state kState;
    static const clap_plugin_audio_ports kAudioPorts;
    static const clap_plugin_note_ports kNotePorts;
    static const clap_plugin_latency kLatency;
    static const clap_plugin_tail kTail;
    static const clap_plugin_render kRender;
    static const clap_plugin_preset_load kPresetLoad;
    friend struct ClapPluginThunks;

    clap_plugin record{};
    ClapHost host;
    PluginFactory* factory = nullptr;
    PluginCore* core = nullptr;
    DspEngine* engine = nullptr;
    ClapGui gui;
    // Where a fresh instance starts: the values its parameters describe as their defaults.
    std::array<float, ClapParameterMap::kCount> startValues{};

    // [main-thread] life cycle
    bool active = false;
    double sampleRate = 44100.0;
    // [audio-thread, main-thread while inactive]
    std::atomic<bool> processing{false};
    std::atomic<std::int32_t> renderMode{CLAP_RENDER_REALTIME};
    std::atomic<std::uint32_t> tailSamples{0};

    // [audio-thread]
    ClapOutputQueue outputQueue;
    // A change the host's output list could not take, sent first next time.
    bool heldChange = false;
    ClapOutputQueue::Change held{};
    ClapMidiEventList midi;
    Transport transport;
    double lastTimedTempo = -1.0;
    static constexpr double kTailIntervalSeconds = 0.1;
    double framesSinceTail = 0.0;
    bool changedInBlock = false;
    // Channels the host did not give: silence in, and somewhere for output nobody hears.
    std::vector<float> silence;
    std::vector<float> discard;
};
