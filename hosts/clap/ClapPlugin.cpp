#include "ClapPlugin.h"

#include "DspEngine.h"
#include "EchoParameters.h"
#include "PluginCore.h"
#include "PluginFactory.h"
#include "PresetManager.h"
#include "Program.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <string_view>

// Index: descriptor · thunks and tables · creation · plug-in record · processing · output events · params ·
//        state · preset-load · HostPluginInterface

namespace {

constexpr const char* kFeatures[] = {CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, CLAP_PLUGIN_FEATURE_DELAY,
                                     CLAP_PLUGIN_FEATURE_STEREO, nullptr};

// Exceptions never cross into the host: a call that throws answers as a failed one.
template <class Result, class Call>
Result guarded(Result failure, Call&& call) noexcept {
    try {
        return call();
    } catch (...) {
        return failure;
    }
}

template <class Call>
void guarded(Call&& call) noexcept {
    try {
        call();
    } catch (...) {
    }
}

// Lengths of the host's buffers for names and texts, terminator included.
void copyText(char* text, std::size_t size, std::string_view source) {
    if (text == nullptr || size == 0) return;
    const std::size_t n = std::min(size - 1, source.size());
    std::memcpy(text, source.data(), n);
    text[n] = 0;
}

clap_event_header headerOf(std::uint32_t size, std::uint16_t type, std::uint32_t time, std::uint32_t flags) {
    return {size, time, CLAP_CORE_EVENT_SPACE_ID, type, flags};
}

} // namespace

// ------------------------------------------------------------------------------------------- descriptor

const clap_plugin_descriptor ClapPlugin::kDescriptor = {
    CLAP_VERSION,
    "com.quillmark.calvane",
    "Calvane",
    "Quillmark",
    "https://quillmark.com/calvane",
    "https://quillmark.com/calvane/manual",
    "https://quillmark.com/support",
    CALVANE_VERSION,
    "Stereo echo: two tempo-synced delay lines with filtered, saturated and pitch-shifted feedback",
    kFeatures,
};

// ---------------------------------------------------------------------------------- thunks and tables

// The C entry points of the record and the tables: each finds its instance and keeps exceptions inside.
struct ClapPluginThunks {
    static bool init(const clap_plugin* p) {
        return guarded(false, [&] { return ClapPlugin::of(p).init(); });
    }
    static void destroy(const clap_plugin* p) {
        guarded([&] { ClapPlugin::of(p).destroy(); });
    }
    static bool activate(const clap_plugin* p, double rate, std::uint32_t minFrames,
                         std::uint32_t maxFrames) {
        return guarded(false, [&] { return ClapPlugin::of(p).activate(rate, minFrames, maxFrames); });
    }
    static void deactivate(const clap_plugin* p) {
        guarded([&] { ClapPlugin::of(p).deactivate(); });
    }
    static bool startProcessing(const clap_plugin* p) { return ClapPlugin::of(p).startProcessing(); }
    static void stopProcessing(const clap_plugin* p) { ClapPlugin::of(p).stopProcessing(); }
    static void reset(const clap_plugin* p) { ClapPlugin::of(p).reset(); }
    static std::int32_t process(const clap_plugin* p, const clap_process* block) {
        if (block == nullptr) return CLAP_PROCESS_ERROR;
        return guarded(static_cast<std::int32_t>(CLAP_PROCESS_ERROR),
                       [&] { return ClapPlugin::of(p).process(*block); });
    }
    static const void* extension(const clap_plugin* p, const char* id) {
        return id != nullptr ? ClapPlugin::of(p).extension(id) : nullptr;
    }
    // Nothing is ever asked for (request_callback is not used); the host still needs the function.
    static void onMainThread(const clap_plugin*) {}

    static std::uint32_t paramsCount(const clap_plugin*) { return ClapParameterMap::kCount; }
    static bool paramsInfo(const clap_plugin* p, std::uint32_t index, clap_param_info* info) {
        return ClapPlugin::of(p).paramInfo(index, info);
    }
    static bool paramsValue(const clap_plugin* p, clap_id id, double* value) {
        return ClapPlugin::of(p).paramValue(id, value);
    }
    static bool valueToText(const clap_plugin* p, clap_id id, double value, char* text, std::uint32_t size) {
        return ClapPlugin::of(p).valueToText(id, value, text, size);
    }
    static bool textToValue(const clap_plugin* p, clap_id id, const char* text, double* value) {
        return ClapPlugin::of(p).textToValue(id, text, value);
    }
    static void flush(const clap_plugin* p, const clap_input_events* in, const clap_output_events* out) {
        guarded([&] { ClapPlugin::of(p).flush(in, out); });
    }

    static bool saveState(const clap_plugin* p, const clap_ostream* stream) {
        return guarded(false, [&] { return ClapPlugin::of(p).saveState(stream); });
    }
    static bool loadState(const clap_plugin* p, const clap_istream* stream) {
        return guarded(false, [&] { return ClapPlugin::of(p).loadState(stream); });
    }

    // One stereo main port each way, a pair the host may give one buffer for.
    static std::uint32_t audioPortCount(const clap_plugin*, bool) { return 1; }
    static bool audioPort(const clap_plugin*, std::uint32_t index, bool isInput, clap_audio_port_info* info) {
        if (index != 0 || info == nullptr) return false;
        *info = {};
        info->id = 0;
        copyText(info->name, sizeof info->name, isInput ? "Stereo In" : "Stereo Out");
        info->flags = CLAP_AUDIO_PORT_IS_MAIN;
        info->channel_count = 2;
        info->port_type = CLAP_PORT_STEREO;
        info->in_place_pair = 0;
        return true;
    }
    // One MIDI input: the engine hears program changes.
    static std::uint32_t notePortCount(const clap_plugin*, bool isInput) { return isInput ? 1 : 0; }
    static bool notePort(const clap_plugin*, std::uint32_t index, bool isInput, clap_note_port_info* info) {
        if (index != 0 || !isInput || info == nullptr) return false;
        *info = {};
        info->id = 0;
        info->supported_dialects = CLAP_NOTE_DIALECT_MIDI;
        info->preferred_dialect = CLAP_NOTE_DIALECT_MIDI;
        copyText(info->name, sizeof info->name, "MIDI In");
        return true;
    }

    static std::uint32_t latency(const clap_plugin*) { return 0; }
    static std::uint32_t tail(const clap_plugin* p) {
        return ClapPlugin::of(p).tailSamples.load(std::memory_order_relaxed);
    }
    static bool hardRealtime(const clap_plugin*) { return false; }
    static bool setRenderMode(const clap_plugin* p, std::int32_t mode) {
        if (mode != CLAP_RENDER_REALTIME && mode != CLAP_RENDER_OFFLINE) return false;
        ClapPlugin::of(p).renderMode.store(mode, std::memory_order_relaxed);
        return true;
    }

    static bool loadPreset(const clap_plugin* p, std::uint32_t kind, const char* location, const char* key) {
        return guarded(false, [&] { return ClapPlugin::of(p).loadPreset(kind, location, key); });
    }

    static bool guiApiSupported(const clap_plugin* p, const char* api, bool floating) {
        return ClapPlugin::of(p).gui.isApiSupported(api, floating);
    }
    static bool guiPreferredApi(const clap_plugin* p, const char** api, bool* floating) {
        return ClapPlugin::of(p).gui.preferredApi(api, floating);
    }
    static bool guiCreate(const clap_plugin* p, const char* api, bool floating) {
        return ClapPlugin::of(p).gui.create(api, floating);
    }
    static void guiDestroy(const clap_plugin* p) {
        guarded([&] { ClapPlugin::of(p).gui.destroy(); });
    }
    // The editor's zoom steps are its own scale.
    static bool guiSetScale(const clap_plugin*, double) { return false; }
    static bool guiGetSize(const clap_plugin* p, std::uint32_t* width, std::uint32_t* height) {
        return ClapPlugin::of(p).gui.getSize(width, height);
    }
    static bool guiCanResize(const clap_plugin*) { return false; }
    static bool guiResizeHints(const clap_plugin* p, clap_gui_resize_hints* hints) {
        return ClapPlugin::of(p).gui.resizeHints(hints);
    }
    static bool guiAdjustSize(const clap_plugin* p, std::uint32_t* width, std::uint32_t* height) {
        return ClapPlugin::of(p).gui.adjustSize(width, height);
    }
    static bool guiSetSize(const clap_plugin* p, std::uint32_t width, std::uint32_t height) {
        return ClapPlugin::of(p).gui.setSize(width, height);
    }
    static bool guiSetParent(const clap_plugin* p, const clap_window* window) {
        return guarded(false, [&] { return ClapPlugin::of(p).gui.setParent(window); });
    }
    static bool guiSetTransient(const clap_plugin*, const clap_window*) { return false; }
    static void guiSuggestTitle(const clap_plugin*, const char*) {}
    static bool guiShow(const clap_plugin* p) { return ClapPlugin::of(p).gui.show(); }
    static bool guiHide(const clap_plugin* p) { return ClapPlugin::of(p).gui.hide(); }
    static void onTimer(const clap_plugin* p, clap_id timer) {
        guarded([&] { ClapPlugin::of(p).gui.onTimer(timer); });
    }

    static const clap_plugin_gui kGui;
    static const clap_plugin_timer_support kTimerSupport;
};

const clap_plugin_params ClapPlugin::kParams = {ClapPluginThunks::paramsCount, ClapPluginThunks::paramsInfo,
                                                ClapPluginThunks::paramsValue, ClapPluginThunks::valueToText,
                                                ClapPluginThunks::textToValue, ClapPluginThunks::flush};
const clap_plugin_state ClapPlugin::kState = {ClapPluginThunks::saveState, ClapPluginThunks::loadState};
const clap_plugin_audio_ports ClapPlugin::kAudioPorts = {ClapPluginThunks::audioPortCount,
                                                         ClapPluginThunks::audioPort};
const clap_plugin_note_ports ClapPlugin::kNotePorts = {ClapPluginThunks::notePortCount,
                                                       ClapPluginThunks::notePort};
const clap_plugin_latency ClapPlugin::kLatency = {ClapPluginThunks::latency};
const clap_plugin_tail ClapPlugin::kTail = {ClapPluginThunks::tail};
const clap_plugin_render ClapPlugin::kRender = {ClapPluginThunks::hardRealtime,
                                                ClapPluginThunks::setRenderMode};
const clap_plugin_preset_load ClapPlugin::kPresetLoad = {ClapPluginThunks::loadPreset};
const clap_plugin_gui ClapPluginThunks::kGui = {
    guiApiSupported, guiPreferredApi, guiCreate,       guiDestroy,    guiSetScale,
    guiGetSize,      guiCanResize,    guiResizeHints,  guiAdjustSize, guiSetSize,
    guiSetParent,    guiSetTransient, guiSuggestTitle, guiShow,       guiHide};
const clap_plugin_timer_support ClapPluginThunks::kTimerSupport = {onTimer};

// --------------------------------------------------------------------------------------------- creation

const clap_plugin* ClapPlugin::create(const clap_host* hostRecord) {
    auto* plugin = new (std::nothrow) ClapPlugin(hostRecord);
    return plugin != nullptr ? &plugin->record : nullptr;
}

ClapPlugin::ClapPlugin(const clap_host* hostRecord) : gui(host) {
    host.host = hostRecord;
    record.desc = &kDescriptor;
    record.plugin_data = this;
    record.init = ClapPluginThunks::init;
    record.destroy = ClapPluginThunks::destroy;
    record.activate = ClapPluginThunks::activate;
    record.deactivate = ClapPluginThunks::deactivate;
    record.start_processing = ClapPluginThunks::startProcessing;
    record.stop_processing = ClapPluginThunks::stopProcessing;
    record.reset = ClapPluginThunks::reset;
    record.process = ClapPluginThunks::process;
    record.get_extension = ClapPluginThunks::extension;
    record.on_main_thread = ClapPluginThunks::onMainThread;
}

// The core goes first: shutdown destroys the whole instance, factory and editor included.
ClapPlugin::~ClapPlugin() {
    if (core != nullptr) core->shutdown();
}

// ---------------------------------------------------------------------------------------- plug-in record

bool ClapPlugin::init() {
    if (core != nullptr) return true;
    host.fetch(host.host);
    host.assertMainThread("init");
    std::unique_ptr<PluginFactory, void (*)(PluginFactory*)> built(PluginCore::entry(),
                                                                   PluginFactory::destroy);
    engine = &built->getDspEngine();
    core = built->getPluginInstance();
    factory = built.release(); // from here the adapter ends the instance
    // Presents the editor and pushes the start-up program to engine and editor; the host hears nothing.
    core->connectHostAdapter(this);
    for (std::uint32_t i = 0; i < ClapParameterMap::kCount; ++i)
        startValues[i] = currentValue(i);
    tailSamples.store(0, std::memory_order_relaxed);
    return true;
}

void ClapPlugin::destroy() {
    host.assertMainThread("destroy");
    gui.destroy();
    delete this;
}

bool ClapPlugin::activate(double rate, std::uint32_t minFrames, std::uint32_t maxFrames) {
    host.assertMainThread("activate");
    if (core == nullptr || active || !(rate > 0.0) || !std::isfinite(rate) || minFrames < 1 ||
        maxFrames < minFrames)
        return false;
    sampleRate = rate;
    engine->setSampleRate(static_cast<float>(rate));
    // Only blocks whose channels the host left out pass through these; a block longer than them is
    // processed in stretches of their length.
    static constexpr std::uint32_t kSpareFrames = 4096;
    const std::size_t spare = std::min(maxFrames, kSpareFrames);
    silence.assign(2 * spare, 0.0f);
    discard.assign(2 * spare, 0.0f);
    engine->resume();
    transport = {};
    lastTimedTempo = -1.0;
    heldChange = false;
    updateTail();
    active = true;
    return true;
}

void ClapPlugin::deactivate() {
    host.assertMainThread("deactivate");
    if (!active) return;
    engine->suspend();
    active = false;
}

bool ClapPlugin::startProcessing() {
    host.assertAudioThread("start_processing");
    if (!active) return false;
    processing.store(true, std::memory_order_release);
    return true;
}

void ClapPlugin::stopProcessing() {
    host.assertAudioThread("stop_processing");
    processing.store(false, std::memory_order_release);
}

// Delay lines, filters and meters start again from silence; the values stay.
void ClapPlugin::reset() {
    host.assertAudioThread("reset");
    if (active) engine->resume();
}

const void* ClapPlugin::extension(const char* id) const {
    const std::string_view name = id;
    if (name == CLAP_EXT_PARAMS) return &kParams;
    if (name == CLAP_EXT_STATE) return &kState;
    if (name == CLAP_EXT_AUDIO_PORTS) return &kAudioPorts;
    if (name == CLAP_EXT_NOTE_PORTS) return &kNotePorts;
    if (name == CLAP_EXT_LATENCY) return &kLatency;
    if (name == CLAP_EXT_TAIL) return &kTail;
    if (name == CLAP_EXT_RENDER) return &kRender;
    // The draft's name is answered too: hosts built against the draft of preset-load still ask for it.
    if (name == CLAP_EXT_PRESET_LOAD || name == CLAP_EXT_PRESET_LOAD_COMPAT) return &kPresetLoad;
    if (gui.offered()) {
        if (name == CLAP_EXT_GUI) return &ClapPluginThunks::kGui;
        if (name == CLAP_EXT_TIMER_SUPPORT) return &ClapPluginThunks::kTimerSupport;
    }
    return nullptr;
}

// ------------------------------------------------------------------------------------------- processing

// The transport as it stands at `frame` of the block; fields count only when their flag says so.
void ClapPlugin::readTransport(const clap_event_transport& state, std::uint32_t frame) {
    transport.frame = frame;
    transport.playing = (state.flags & CLAP_TRANSPORT_IS_PLAYING) != 0;
    transport.tempoKnown =
        (state.flags & CLAP_TRANSPORT_HAS_TEMPO) != 0 && std::isfinite(state.tempo) && state.tempo > 0.0;
    if (transport.tempoKnown) {
        transport.tempo = state.tempo;
        transport.tempoPerSample = std::isfinite(state.tempo_inc) ? state.tempo_inc : 0.0;
    }
    transport.beats = (state.flags & CLAP_TRANSPORT_HAS_BEATS_TIMELINE) != 0
                          ? static_cast<double>(state.song_pos_beats) / CLAP_BEATTIME_FACTOR
                          : 0.0;
}

void ClapPlugin::applyEvent(const clap_event_header& event) {
    if (event.space_id != CLAP_CORE_EVENT_SPACE_ID) return;
    switch (event.type) {
    case CLAP_EVENT_PARAM_VALUE: {
        if (event.size < sizeof(clap_event_param_value)) return;
        const auto& change = reinterpret_cast<const clap_event_param_value&>(event);
        if (change.param_id >= ClapParameterMap::kCount || !std::isfinite(change.value)) return;
        const int index = static_cast<int>(change.param_id);
        core->setParameterFromHost(change.param_id, ClapParameterMap::fromHost(index, change.value));
        return;
    }
    case CLAP_EVENT_MIDI: {
        if (event.size < sizeof(clap_event_midi)) return;
        midi.add(reinterpret_cast<const clap_event_midi&>(event).data);
        return;
    }
    case CLAP_EVENT_TRANSPORT:
        if (event.size < sizeof(clap_event_transport)) return;
        readTransport(reinterpret_cast<const clap_event_transport&>(event), event.time);
        return;
    default:
        // Notes, note expressions, modulation (no parameter is modulatable), system exclusive: nothing
        // the echo hears.
        return;
    }
}

// One stretch of the block between two event times. Realtime: a timed stretch while the transport plays or
// its tempo changed, so a stopped transport leaves the engine at its last tempo, as a VST 2.4 host's
// does. Offline: every stretch with a tempo is timed, as the command-line renderer renders.
void ClapPlugin::runEngine(float** in, float** out, std::uint32_t start, std::uint32_t frames) {
    engine->processEvents(midi.list());
    const bool offline = renderMode.load(std::memory_order_relaxed) == CLAP_RENDER_OFFLINE;
    if (transport.tempoKnown) {
        const double elapsed = static_cast<double>(start - std::min(start, transport.frame));
        const double tempo = transport.tempo + transport.tempoPerSample * elapsed;
        if (offline || transport.playing || tempo != lastTimedTempo) {
            const double beats =
                transport.beats + (transport.playing ? elapsed * tempo / (60.0 * sampleRate) : 0.0);
            engine->processReplacing(in, out, static_cast<int>(frames), beats, tempo);
            lastTimedTempo = tempo;
            midi.clear();
            return;
        }
    }
    engine->processReplacing(in, out, static_cast<int>(frames));
    midi.clear();
}

std::int32_t ClapPlugin::process(const clap_process& block) {
    host.assertAudioThread("process");
    if (!active) return CLAP_PROCESS_ERROR;
    const std::uint32_t frames = block.frames_count;
    const clap_output_events* out = block.out_events;
    if (out != nullptr && out->try_push == nullptr) out = nullptr;
    // What the plug-in changed since the last block comes first, at the block's start.
    sendPending(out);

    // The host's channels; null where it gave none, and a stand-in takes its place.
    float* hostIn[2] = {nullptr, nullptr};
    float* hostOut[2] = {nullptr, nullptr};
    if (block.audio_outputs_count >= 1 && block.audio_outputs != nullptr) {
        clap_audio_buffer& port = block.audio_outputs[0];
        port.constant_mask = 0;
        if (port.data32 != nullptr)
            for (std::uint32_t c = 0; c < 2 && c < port.channel_count; ++c)
                hostOut[c] = port.data32[c];
    }
    if (block.audio_inputs_count >= 1 && block.audio_inputs != nullptr) {
        const clap_audio_buffer& port = block.audio_inputs[0];
        if (port.data32 != nullptr && port.channel_count >= 1) {
            hostIn[0] = port.data32[0];
            // A mono input feeds both sides.
            hostIn[1] = port.channel_count >= 2 ? port.data32[1] : port.data32[0];
        }
    }
    const std::size_t spare = silence.size() / 2;
    float* standInIn[2] = {silence.data(), silence.data() + spare};
    float* standInOut[2] = {discard.data(), discard.data() + spare};
    const bool complete =
        hostIn[0] != nullptr && hostIn[1] != nullptr && hostOut[0] != nullptr && hostOut[1] != nullptr;
    // Stand-ins hold only so many frames: with one in use the block goes in stretches of that length.
    const std::uint32_t longest = complete ? frames : static_cast<std::uint32_t>(spare);

    if (block.transport != nullptr)
        readTransport(*block.transport, 0);
    else
        transport.tempoKnown = false;

    const clap_input_events* in = block.in_events;
    const std::uint32_t eventCount =
        in != nullptr && in->size != nullptr && in->get != nullptr ? in->size(in) : 0;
    std::uint32_t next = 0;
    const clap_event_header* pending = eventCount > 0 ? in->get(in, 0) : nullptr;
    const auto timeOf = [frames](const clap_event_header* event) {
        return frames == 0 ? 0 : std::min(event->time, frames - 1);
    };

    std::uint32_t start = 0;
    while (start < frames) {
        // Every event due by now (a late one at once), then the engine up to the next event's time.
        while (pending != nullptr && timeOf(pending) <= start) {
            applyEvent(*pending);
            pending = ++next < eventCount ? in->get(in, next) : nullptr;
        }
        std::uint32_t end = pending != nullptr ? timeOf(pending) : frames;
        end = std::min(end, start + longest);
        float* stretchIn[2];
        float* stretchOut[2];
        for (std::size_t c = 0; c < 2; ++c) {
            // The engine never writes its inputs: the silence stays silent.
            stretchIn[c] = hostIn[c] != nullptr ? hostIn[c] + start : standInIn[c];
            stretchOut[c] = hostOut[c] != nullptr ? hostOut[c] + start : standInOut[c];
        }
        runEngine(stretchIn, stretchOut, start, end - start);
        if (changedInBlock) {
            // A MIDI program change at `start` replaced every value: the host hears them from that
            // sample, as changes it should not record as automation.
            changedInBlock = false;
            sendAllValues(out, start, CLAP_EVENT_DONT_RECORD);
        }
        start = end;
    }
    // Events of an empty block still count.
    while (pending != nullptr) {
        applyEvent(*pending);
        pending = ++next < eventCount ? in->get(in, next) : nullptr;
    }
    midi.clear();
    // The tail follows the values ten times a second, wherever they changed (the host's events, a MIDI
    // program change, the editor, a state load): the estimate costs as much as a short block.
    framesSinceTail += frames;
    if (framesSinceTail >= sampleRate * kTailIntervalSeconds) updateTail();
    return CLAP_PROCESS_TAIL;
}

void ClapPlugin::updateTail() {
    framesSinceTail = 0;
    const double seconds = engine->tailSeconds();
    constexpr auto kEndless = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    const double samples = std::ceil(seconds * sampleRate);
    const auto tail = static_cast<std::uint32_t>(!(samples < kEndless) ? kEndless : std::max(samples, 0.0));
    if (tailSamples.exchange(tail, std::memory_order_relaxed) != tail && active && host.tail != nullptr &&
        processing.load(std::memory_order_relaxed))
        host.tail->changed(host.host);
}

// ---------------------------------------------------------------------------------------- output events

bool ClapPlugin::sendValue(const clap_output_events* out, std::uint32_t index, float value,
                           std::uint32_t time, std::uint32_t flags) {
    clap_event_param_value event{};
    event.header = headerOf(sizeof event, CLAP_EVENT_PARAM_VALUE, time, flags);
    event.param_id = index;
    event.cookie = nullptr;
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = ClapParameterMap::toHost(static_cast<int>(index), value);
    return out->try_push(out, &event.header);
}

bool ClapPlugin::sendChange(const clap_output_events* out, const ClapOutputQueue::Change& change) {
    if (change.kind == ClapOutputQueue::Kind::Value) return sendValue(out, change.index, change.value, 0, 0);
    clap_event_param_gesture event{};
    event.header =
        headerOf(sizeof event,
                 change.kind == ClapOutputQueue::Kind::GestureBegin ? CLAP_EVENT_PARAM_GESTURE_BEGIN
                                                                    : CLAP_EVENT_PARAM_GESTURE_END,
                 0, 0);
    event.param_id = change.index;
    return out->try_push(out, &event.header);
}

void ClapPlugin::sendAllValues(const clap_output_events* out, std::uint32_t time, std::uint32_t flags) {
    if (out == nullptr) return;
    for (std::uint32_t i = 0; i < ClapParameterMap::kCount; ++i)
        sendValue(out, i, currentValue(i), time, flags);
}

// Everything the queue holds, at time 0. A change the host's list refuses waits for the next call.
void ClapPlugin::sendPending(const clap_output_events* out) {
    if (out == nullptr) return;
    if (heldChange) {
        if (!sendChange(out, held)) return;
        heldChange = false;
    }
    ClapOutputQueue::Change change{};
    while (outputQueue.take(change)) {
        if (!sendChange(out, change)) {
            held = change;
            heldChange = true;
            return;
        }
    }
    if (outputQueue.takeOverflow()) sendAllValues(out, 0, 0);
}

// The host gets the queued changes with its next process; while nothing processes it is asked to flush.
void ClapPlugin::askForFlush() {
    if (!processing.load(std::memory_order_acquire) && host.params != nullptr)
        host.params->request_flush(host.host);
}

// ------------------------------------------------------------------------------------------------ params

float ClapPlugin::currentValue(std::uint32_t index) const {
    const Program* program = core->getPresetManager().getCurrentProgram();
    return program != nullptr ? program->getParameterValue(index) : startValues[index];
}

bool ClapPlugin::paramInfo(std::uint32_t index, clap_param_info* info) const {
    host.assertMainThread("params.get_info");
    if (index >= ClapParameterMap::kCount || info == nullptr) return false;
    ClapParameterMap::describe(static_cast<int>(index), startValues[index], *info);
    return true;
}

bool ClapPlugin::paramValue(clap_id id, double* value) const {
    host.assertMainThread("params.get_value");
    if (id >= ClapParameterMap::kCount || value == nullptr) return false;
    *value = ClapParameterMap::toHost(static_cast<int>(id), currentValue(id));
    return true;
}

// The engine's value text of the value (a time as its line's switches show it) with the unit label; a
// three-way parameter names its mode.
bool ClapPlugin::valueToText(clap_id id, double value, char* text, std::uint32_t size) const {
    host.assertMainThread("params.value_to_text");
    if (id >= ClapParameterMap::kCount || text == nullptr || size == 0 || !std::isfinite(value)) return false;
    const int index = static_cast<int>(id);
    const EchoParameters::Row& row = EchoParameters::row(index);
    const float v = ClapParameterMap::fromHost(index, value);
    const auto others = [this](int other) { return currentValue(static_cast<std::uint32_t>(other)); };
    if (row.kind == EchoParameters::Kind::Modes) {
        copyText(text, size,
                 row.modes->modes[static_cast<std::size_t>(EchoParameters::modeOf(index, v))].label);
        return true;
    }
    char shown[64] = {};
    EchoParameters::writeValueText(index, EchoParameters::engineValue(index, v, others), others, shown,
                                   sizeof shown);
    std::string withLabel = shown;
    if (row.label != nullptr) withLabel.append(" ").append(row.label);
    copyText(text, size, withLabel);
    return true;
}

bool ClapPlugin::textToValue(clap_id id, const char* text, double* value) const {
    host.assertMainThread("params.text_to_value");
    if (id >= ClapParameterMap::kCount || text == nullptr || value == nullptr) return false;
    const int index = static_cast<int>(id);
    const auto others = [this](int other) { return currentValue(static_cast<std::uint32_t>(other)); };
    float v = 0.0f;
    if (!EchoParameters::readValueText(index, text, others, v)) return false;
    *value = ClapParameterMap::toHost(index, v);
    return true;
}

// Values from the host outside process, and what the plug-in changed back to it. No time axis: every
// event applies now.
void ClapPlugin::flush(const clap_input_events* in, const clap_output_events* out) {
    if (active)
        host.assertAudioThread("params.flush");
    else
        host.assertMainThread("params.flush");
    if (core == nullptr) return;
    if (in != nullptr && in->size != nullptr && in->get != nullptr) {
        const std::uint32_t count = in->size(in);
        for (std::uint32_t i = 0; i < count; ++i) {
            const clap_event_header* event = in->get(in, i);
            if (event != nullptr && event->type == CLAP_EVENT_PARAM_VALUE) applyEvent(*event);
        }
    }
    if (out != nullptr && out->try_push != nullptr) sendPending(out);
}

// ------------------------------------------------------------------------------------------------- state

// The preset document of the current program, the VST 2.4 chunk's very bytes, in as many writes as the
// stream wants.
bool ClapPlugin::saveState(const clap_ostream* stream) {
    host.assertMainThread("state.save");
    if (stream == nullptr || stream->write == nullptr || core == nullptr) return false;
    void* data = nullptr;
    const std::int32_t size = core->getChunk(&data, false);
    if (size <= 0 || data == nullptr) return false;
    const auto* bytes = static_cast<const char*>(data);
    std::uint64_t written = 0;
    while (written < static_cast<std::uint64_t>(size)) {
        const std::int64_t n =
            stream->write(stream, bytes + written, static_cast<std::uint64_t>(size) - written);
        if (n <= 0) return false;
        written += static_cast<std::uint64_t>(n);
    }
    return true;
}

// Reads to the end in the pieces the stream gives. A stream longer than any preset document, an error
// or a text that is no preset document changes nothing (the core's log says why).
bool ClapPlugin::loadState(const clap_istream* stream) {
    host.assertMainThread("state.load");
    if (stream == nullptr || stream->read == nullptr || core == nullptr) return false;
    std::string text;
    char buffer[4096];
    for (;;) {
        const std::int64_t n = stream->read(stream, buffer, sizeof buffer);
        if (n < 0 || n > static_cast<std::int64_t>(sizeof buffer)) return false;
        if (n == 0) break;
        if (text.size() + static_cast<std::uint64_t>(n) >
            static_cast<std::uint64_t>(PluginCore::kMaxChunkBytes))
            return false;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    if (core->setChunk(text.data(), static_cast<std::int32_t>(text.size()), false) == 1) return true;
    host.write(CLAP_LOG_WARNING,
               "Calvane: the saved state is no Calvane preset document; nothing was changed");
    return false;
}

// ------------------------------------------------------------------------------------------- preset-load

// A preset the host's browser lists (see ClapPresetDiscovery): "category/name" inside the plug-in, chosen
// as the toolbar chooses it; or a preset file, which is the toolbar's choice when the preset manager holds
// it and is otherwise read as a state document.
bool ClapPlugin::loadPreset(std::uint32_t kind, const char* location, const char* loadKey) {
    host.assertMainThread("preset_load.from_location");
    const auto fail = [&](const char* why) {
        if (host.presetLoad != nullptr) host.presetLoad->on_error(host.host, kind, location, loadKey, 0, why);
        return false;
    };
    if (core == nullptr) return fail("the plug-in is not initialised");
    PresetManager& presets = core->getPresetManager();
    const std::vector<std::string> categories = presets.getCategories();
    bool loaded = false;
    if (kind == CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN) {
        const std::string_view key = loadKey != nullptr ? loadKey : "";
        const std::size_t slash = key.find('/');
        if (slash == std::string_view::npos) return fail("not a preset of Calvane");
        const std::string category(key.substr(0, slash));
        const std::string_view name = key.substr(slash + 1);
        for (std::size_t c = 0; c < categories.size() && !loaded; ++c) {
            if (categories[c] != category) continue;
            const std::vector<Program*> programs = presets.getProgramsInCategory(category.c_str());
            for (std::size_t p = 0; p < programs.size() && !loaded; ++p)
                if (programs[p]->getName() == name) loaded = core->selectProgramFromHost(c, p);
        }
        if (!loaded) return fail("Calvane has no such preset");
    } else if (kind == CLAP_PRESET_DISCOVERY_LOCATION_FILE && location != nullptr) {
        for (std::size_t c = 0; c < categories.size() && !loaded; ++c) {
            const std::vector<Program*> programs = presets.getProgramsInCategory(categories[c].c_str());
            for (std::size_t p = 0; p < programs.size() && !loaded; ++p)
                if (programs[p]->getFilePath() == location) loaded = core->selectProgramFromHost(c, p);
        }
        if (!loaded) {
            std::ifstream file(location, std::ios::binary);
            if (!file) return fail("the preset file cannot be read");
            std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            if (text.size() > static_cast<std::size_t>(PluginCore::kMaxChunkBytes) ||
                core->setChunk(text.data(), static_cast<std::int32_t>(text.size()), false) != 1)
                return fail("the file is not a Calvane preset");
            loaded = true;
        }
    } else {
        return fail("unknown location");
    }
    if (host.presetLoad != nullptr) host.presetLoad->loaded(host.host, kind, location, loadKey);
    return true;
}

// -------------------------------------------------------------------------------------- HostPluginInterface

void ClapPlugin::automate(int index, float value) {
    if (index < 0 || index >= static_cast<int>(ClapParameterMap::kCount)) return;
    outputQueue.push(ClapOutputQueue::Kind::Value, static_cast<std::uint32_t>(index), value);
    askForFlush();
}

void ClapPlugin::beginGesture(int index) {
    if (index < 0 || index >= static_cast<int>(ClapParameterMap::kCount)) return;
    outputQueue.push(ClapOutputQueue::Kind::GestureBegin, static_cast<std::uint32_t>(index));
    askForFlush();
}

void ClapPlugin::endGesture(int index) {
    if (index < 0 || index >= static_cast<int>(ClapParameterMap::kCount)) return;
    outputQueue.push(ClapOutputQueue::Kind::GestureEnd, static_cast<std::uint32_t>(index));
    askForFlush();
}

// Every value follows as automate; the program's name changed too, which no value tells.
void ClapPlugin::refreshDisplay() {
    if (host.state != nullptr) host.state->mark_dirty(host.host);
}

void ClapPlugin::valuesReloaded() {
    if (host.params != nullptr) host.params->rescan(host.host, CLAP_PARAM_RESCAN_VALUES);
}
