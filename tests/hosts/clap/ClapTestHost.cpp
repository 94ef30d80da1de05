/*
 * Loads a CLAP plug-in from a shared library, hands it a host whose callbacks log each call, and
 * drives it through its life cycle. Module opens the library, Host supplies the record that
 * plug-ins call back through, and Instance creates the plug-in and runs activate, start, process,
 * stop and deactivate in that order. Instance sets the initialised, activating and processing
 * flags on Host, and HostCallbacks reads them to judge whether a call is allowed at that moment.
 * Host::note puts every call on one list and disallowed ones on a second, both under a mutex
 * because callbacks arrive on several threads. The event and stream types wrap plain C++
 * containers in the C function tables of the interface.
 */
#include "ClapTestHost.h"

#include <algorithm>
#include <cmath>
#include <dlfcn.h>
#include <limits>

namespace claptest {

// -------------------------------------------------------------------------------------------- threads

namespace {
// Each thread has its own copy, false until onAudioThread sets it inside the thread it starts.
thread_local bool onAudio = false;
}

// Runs the work on a new thread and joins it before returning, so the reference captures stay
// valid and the caller sees everything the work wrote. Each call gets a different thread, so
// thread-local data in a plug-in does not carry over. An exception leaving the work would end the
// process.
void onAudioThread(const std::function<void()>& work) {
    std::thread audio([&] {
        onAudio = true;
        work();
    });
    audio.join();
}

bool isAudioThread() {
    return onAudio;
}

// ---------------------------------------------------------------------------------------------- module

Module::Module(const std::string& modulePath) : path(modulePath) {
    // As a validator loads it: every symbol must resolve now.
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // dlerror clears its message when read and may return null, so it is called once and its
        // result kept.
        const char* reason = dlerror();
        problem = reason != nullptr ? reason : "dlopen failed";
        return;
    }
    // The symbol is a data structure, not a function, so its address is used directly as the
    // entry.
    entry = static_cast<const clap_plugin_entry*>(dlsym(handle, "clap_entry"));
    if (entry == nullptr) problem = "no clap_entry exported";
}

// Closing may unmap the plug-in's code, so every Instance made from this module has to be
// destroyed first.
Module::~Module() {
    if (handle != nullptr) dlclose(handle);
}

// ------------------------------------------------------------------------------------------------ host

// The host's functions, each checking the thread and state rules of the interface as it records the call.
struct HostCallbacks {
    // host_data holds the address of the Host itself, so the Host must stay where it was built
    // while a plug-in has its record.
    static Host& of(const clap_host* host) { return *static_cast<Host*>(host->host_data); }
    static bool onMain(const Host& host) { return std::this_thread::get_id() == host.mainThread; }

    static const void* extension(const clap_host* h, const char* id);
    // The three requests are legal from any thread. They are recorded and nothing more: no
    // restart, process or callback follows from here.
    static void requestRestart(const clap_host* h) { of(h).note("request_restart", true); }
    static void requestProcess(const clap_host* h) { of(h).note("request_process", true); }
    static void requestCallback(const clap_host* h) { of(h).note("request_callback", true); }

    static void rescan(const clap_host* h, std::uint32_t flags) {
        Host& host = of(h);
        // rescan(ALL) only while the plug-in is not processing.
        const bool all = (flags & CLAP_PARAM_RESCAN_ALL) != 0;
        // The VALUES label wins when several flags are set. VALUES together with ALL during
        // processing is logged as params.rescan(VALUES) and also as a violation.
        host.note((flags & CLAP_PARAM_RESCAN_VALUES) != 0 ? "params.rescan(VALUES)" : "params.rescan",
                  onMain(host) && !(all && host.processing));
    }
    static void clear(const clap_host* h, clap_id, std::uint32_t) {
        of(h).note("params.clear", onMain(of(h)));
    }
    static void requestFlush(const clap_host* h) { of(h).note("params.request_flush", !isAudioThread()); }
    static void markDirty(const clap_host* h) { of(h).note("state.mark_dirty", onMain(of(h))); }
    static void log(const clap_host* h, std::int32_t severity, const char* message) {
        Host& host = of(h);
        {
            // The inner block frees the mutex before note() locks it again; std::mutex is not
            // recursive, so holding it across that call could deadlock.
            const std::lock_guard<std::mutex> lock(host.mutex);
            host.messages.push_back(std::to_string(severity) + " " +
                                    (message != nullptr ? message : "(null)"));
        }
        host.note("log", true);
    }
    static bool isMainThread(const clap_host* h) { return onMain(of(h)); }
    static bool isAudioThreadCheck(const clap_host*) { return isAudioThread(); }
    // The activating flag is up just while Instance::activate is inside the plug-in's activate, so
    // a latency change at any other time is a violation even on the main thread.
    static void latencyChanged(const clap_host* h) {
        of(h).note("latency.changed", onMain(of(h)) && of(h).activating);
    }
    static void tailChanged(const clap_host* h) { of(h).note("tail.changed", isAudioThread()); }
    static void resizeHintsChanged(const clap_host* h) {
        of(h).note("gui.resize_hints_changed", onMain(of(h)));
    }
    // The wanted size is kept whether or not it is granted, so a test can inspect refused requests
    // too.
    static bool requestResize(const clap_host* h, std::uint32_t width, std::uint32_t height) {
        Host& host = of(h);
        host.note("gui.request_resize", onMain(host));
        host.resizeRequests.emplace_back(width, height);
        return host.grantResize;
    }
    // Showing and hiding are refused, but a request from the main thread still counts as a legal
    // call.
    static bool requestShow(const clap_host* h) {
        of(h).note("gui.request_show", onMain(of(h)));
        return false;
    }
    static bool requestHide(const clap_host* h) {
        of(h).note("gui.request_hide", onMain(of(h)));
        return false;
    }
    static void guiClosed(const clap_host* h, bool) { of(h).note("gui.closed", onMain(of(h))); }
    // Ids count upwards and are not reused after unregistering, so a stale id cannot match a newer
    // timer. The period is just stored.
    static bool registerTimer(const clap_host* h, std::uint32_t period, clap_id* id) {
        Host& host = of(h);
        host.note("timer.register", onMain(host) && id != nullptr);
        if (id == nullptr) return false;
        *id = host.nextTimer++;
        host.timers[*id] = period;
        return true;
    }
    static bool unregisterTimer(const clap_host* h, clap_id id) {
        Host& host = of(h);
        // An id that is unknown or already removed is a violation, and the plug-in gets false.
        host.note("timer.unregister", onMain(host) && host.timers.count(id) == 1);
        return host.timers.erase(id) == 1;
    }
    static void presetError(const clap_host* h, std::uint32_t, const char*, const char*, std::int32_t,
                            const char* message) {
        Host& host = of(h);
        // note() comes before the lock below because it takes the same mutex itself.
        host.note("preset_load.on_error", onMain(host));
        const std::lock_guard<std::mutex> lock(host.mutex);
        host.messages.push_back(std::string("preset error: ") + (message != nullptr ? message : ""));
    }
    static void presetLoaded(const clap_host* h, std::uint32_t, const char*, const char*) {
        of(h).note("preset_load.loaded", onMain(of(h)));
    }
    static std::uint32_t noteDialects(const clap_host* h) {
        of(h).note("note_ports.supported_dialects", onMain(of(h)));
        return CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI;
    }
    // The flags are ignored: any note port rescan during processing counts as a violation, as
    // audioRescan does for audio ports.
    static void noteRescan(const clap_host* h, std::uint32_t) {
        of(h).note("note_ports.rescan", onMain(of(h)) && !of(h).processing);
    }
    static bool audioRescanSupported(const clap_host* h, std::uint32_t) {
        of(h).note("audio_ports.is_rescan_flag_supported", onMain(of(h)));
        return true;
    }
    static void audioRescan(const clap_host* h, std::uint32_t) {
        of(h).note("audio_ports.rescan", onMain(of(h)) && !of(h).processing);
    }

    // These tables are filled by position, so the functions must follow the member order of the
    // CLAP structures. Their static storage keeps the pointers returned by extension() valid for
    // as long as a plug-in holds them.
    static constexpr clap_host_params kParams = {rescan, clear, requestFlush};
    static constexpr clap_host_state kState = {markDirty};
    static constexpr clap_host_log kLog = {log};
    static constexpr clap_host_thread_check kThreadCheck = {isMainThread, isAudioThreadCheck};
    static constexpr clap_host_latency kLatency = {latencyChanged};
    static constexpr clap_host_tail kTail = {tailChanged};
    static constexpr clap_host_gui kGui = {resizeHintsChanged, requestResize, requestShow, requestHide,
                                           guiClosed};
    static constexpr clap_host_timer_support kTimers = {registerTimer, unregisterTimer};
    static constexpr clap_host_preset_load kPresetLoad = {presetError, presetLoaded};
    static constexpr clap_host_note_ports kNotePorts = {noteDialects, noteRescan};
    static constexpr clap_host_audio_ports kAudioPorts = {audioRescanSupported, audioRescan};
};

const void* HostCallbacks::extension(const clap_host* h, const char* id) {
    Host& host = of(h);
    // Not before the plug-in's init; from inside it on, any thread.
    host.note("get_extension", host.initialised);
    // A std::string makes the comparisons below compare text; comparing the raw pointers would
    // miss equal names stored in different libraries.
    const std::string name = id != nullptr ? id : "";
    if (name == CLAP_EXT_PARAMS) return &kParams;
    if (name == CLAP_EXT_STATE) return &kState;
    if (name == CLAP_EXT_LOG) return &kLog;
    if (name == CLAP_EXT_THREAD_CHECK) return &kThreadCheck;
    if (name == CLAP_EXT_LATENCY) return &kLatency;
    if (name == CLAP_EXT_TAIL) return &kTail;
    if (name == CLAP_EXT_GUI) return &kGui;
    // With offerTimers off, the request falls through to null, which is how a plug-in meets a host
    // without timers.
    if (name == CLAP_EXT_TIMER_SUPPORT && host.offerTimers) return &kTimers;
    if (name == CLAP_EXT_PRESET_LOAD) return &kPresetLoad;
    if (name == CLAP_EXT_NOTE_PORTS) return &kNotePorts;
    if (name == CLAP_EXT_AUDIO_PORTS) return &kAudioPorts;
    return nullptr;
}

// The constructing thread becomes the main thread for all later checks, whichever thread that is.
Host::Host() : mainThread(std::this_thread::get_id()) {
    hostRecord.clap_version = CLAP_VERSION;
    hostRecord.host_data = this;
    hostRecord.name = "Calvane test host";
    hostRecord.vendor = "Quillmark";
    hostRecord.url = "https://quillmark.com";
    hostRecord.version = "1.0";
    hostRecord.get_extension = HostCallbacks::extension;
    hostRecord.request_restart = HostCallbacks::requestRestart;
    hostRecord.request_process = HostCallbacks::requestProcess;
    hostRecord.request_callback = HostCallbacks::requestCallback;
}

// The violation text names the thread even when a state rule was broken. A latency change outside
// activate, for example, reads "latency.changed on the main thread".
void Host::note(const char* call, bool allowed) {
    const std::lock_guard<std::mutex> lock(mutex);
    recorded.emplace_back(call);
    if (!allowed) {
        const char* thread =
            std::this_thread::get_id() == mainThread ? "main" : (isAudioThread() ? "audio" : "other");
        broken.push_back(std::string(call) + " on the " + thread + " thread");
    }
}

// Returns a copy made under the lock, so the caller can read it while other threads go on
// recording.
std::vector<std::string> Host::calls() const {
    const std::lock_guard<std::mutex> lock(mutex);
    return recorded;
}

std::vector<std::string> Host::violations() const {
    const std::lock_guard<std::mutex> lock(mutex);
    return broken;
}

// Matches the whole text, so counting "params.rescan" leaves out "params.rescan(VALUES)".
int Host::count(const std::string& call) const {
    const std::lock_guard<std::mutex> lock(mutex);
    return static_cast<int>(std::count(recorded.begin(), recorded.end(), call));
}

// Violations are kept, so clearing the log between test steps does not hide an earlier broken
// rule.
void Host::forget() {
    const std::lock_guard<std::mutex> lock(mutex);
    recorded.clear();
    messages.clear();
}

// -------------------------------------------------------------------------------------------- events

InputEvents::InputEvents() {
    // The lambdas capture nothing, as C function pointers require, and find their object through
    // ctx. The object must therefore stay in place while its list is in use.
    record.ctx = this;
    record.size = [](const clap_input_events* list) {
        return static_cast<std::uint32_t>(static_cast<const InputEvents*>(list->ctx)->events.size());
    };
    record.get = [](const clap_input_events* list, std::uint32_t index) -> const clap_event_header* {
        const auto& events = static_cast<const InputEvents*>(list->ctx)->events;
        // Each event is its own byte buffer, so events of different sizes can share one list. The
        // pointer holds until that buffer is changed or freed; an index past the end gives null.
        return index < events.size() ? reinterpret_cast<const clap_event_header*>(events[index].data())
                                     : nullptr;
    };
}

clap_event_param_value InputEvents::paramValue(std::uint32_t time, clap_id id, double value) {
    clap_event_param_value event{};
    event.header = {sizeof event, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
    event.param_id = id;
    // The value -1 is the interface's wildcard, so the change addresses the parameter as a whole
    // and not one note. The cookie stays null from the empty initialiser, leaving the plug-in to
    // find the parameter by id.
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    return event;
}

// The bytes go in unchecked, status first: 0x90, 60, 100 is a note-on for key 60 on the first
// channel.
clap_event_midi InputEvents::midi(std::uint32_t time, std::uint8_t status, std::uint8_t data1,
                                  std::uint8_t data2) {
    clap_event_midi event{};
    event.header = {sizeof event, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI, 0};
    event.port_index = 0;
    event.data[0] = status;
    event.data[1] = data1;
    event.data[2] = data2;
    return event;
}

clap_event_transport InputEvents::transport(std::uint32_t time, double tempo, double beats, bool playing) {
    clap_event_transport event{};
    event.header = {sizeof event, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
    event.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE |
                  CLAP_TRANSPORT_HAS_TIME_SIGNATURE | (playing ? CLAP_TRANSPORT_IS_PLAYING : 0u);
    event.tempo = tempo;
    // Beats become fixed-point with a factor of 2^31, so 1.5 beats is stored as 3221225472.
    // Rounding keeps a tiny floating-point error from dropping a unit.
    event.song_pos_beats = static_cast<clap_beattime>(std::llround(beats * CLAP_BEATTIME_FACTOR));
    event.tsig_num = 4;
    event.tsig_denom = 4;
    // Fields without their flag hold garbage, as a validator leaves them.
    event.song_pos_seconds = std::numeric_limits<std::int64_t>::min();
    // The loop ends before it starts, and its active flag is not set, so a plug-in that reads it
    // without checking the flag gets an impossible range.
    event.loop_start_beats = 1;
    event.loop_end_beats = 0;
    return event;
}

OutputEvents::OutputEvents() {
    record.ctx = this;
    record.try_push = [](const clap_output_events* list, const clap_event_header* header) {
        auto& self = *static_cast<OutputEvents*>(list->ctx);
        // With refuseAfter at 2, two events are accepted and the third is refused; at 0 every push
        // fails, which exercises a plug-in's handling of a full queue.
        if (self.events.size() >= self.refuseAfter || header == nullptr) return false;
        // The fields are copied because the plug-in's event need not outlive the call. Types not
        // handled below keep the invalid id and a value of 0.
        Event event{header->type, header->time, header->flags, CLAP_INVALID_ID, 0.0};
        // The size check prevents reading past an event that is shorter than its type claims.
        if (header->type == CLAP_EVENT_PARAM_VALUE && header->size >= sizeof(clap_event_param_value)) {
            const auto* value = reinterpret_cast<const clap_event_param_value*>(header);
            event.id = value->param_id;
            event.value = value->value;
        } else if ((header->type == CLAP_EVENT_PARAM_GESTURE_BEGIN ||
                    header->type == CLAP_EVENT_PARAM_GESTURE_END) &&
                   header->size >= sizeof(clap_event_param_gesture)) {
            event.id = reinterpret_cast<const clap_event_param_gesture*>(header)->param_id;
        }
        self.events.push_back(event);
        return true;
    };
}

// -------------------------------------------------------------------------------------------- streams

OutputStream::OutputStream(std::uint64_t piece) : piece(piece) {
    record.ctx = this;
    record.write = [](const clap_ostream* stream, const void* buffer, std::uint64_t size) -> std::int64_t {
        auto& self = *static_cast<OutputStream*>(stream->ctx);
        ++self.calls;
        // Accepts at most one piece per call: with a piece of 4, saving 10 bytes takes writes of
        // 4, 4 and 2. A plug-in that ignores the returned count loses data.
        const std::uint64_t n = std::min(size, self.piece);
        const auto* bytes = static_cast<const std::uint8_t*>(buffer);
        self.bytes.insert(self.bytes.end(), bytes, bytes + n);
        return static_cast<std::int64_t>(n);
    };
}

InputStream::InputStream(std::vector<std::uint8_t> contents, std::uint64_t piece)
    : bytes(std::move(contents)), piece(piece) {
    record.ctx = this;
    record.read = [](const clap_istream* stream, void* buffer, std::uint64_t size) -> std::int64_t {
        auto& self = *static_cast<InputStream*>(stream->ctx);
        ++self.calls;
        // Short reads work like the short writes: 10 bytes in pieces of 4 arrive as 4, 4 and 2,
        // then 0 marks the end.
        const std::uint64_t n = std::min({size, self.piece, self.bytes.size() - self.position});
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (n > 0) std::memcpy(buffer, self.bytes.data() + self.position, n);
        self.position += n;
        return static_cast<std::int64_t>(n);
    };
}

// ------------------------------------------------------------------------------------------- instance

void Audio::resize(std::uint32_t frames) {
    inL.assign(frames, 0.0f);
    inR.assign(frames, 0.0f);
    // A sample the plug-in leaves unwritten stays NaN and can be told apart from written silence.
    outL.assign(frames, std::numeric_limits<float>::quiet_NaN());
    outR.assign(frames, std::numeric_limits<float>::quiet_NaN());
}

Instance::Instance(Module& module, Host& owner, const char* id) : host(owner) {
    const clap_plugin_factory* factory = module.pluginFactory();
    if (factory == nullptr) return;
    const clap_plugin_descriptor* descriptor = factory->get_plugin_descriptor(factory, 0);
    // Without an id, the first plug-in the factory lists is created.
    plugin = factory->create_plugin(factory, host.record(), id != nullptr ? id : descriptor->id);
    if (plugin == nullptr) return;
    // Set before init because the plug-in may ask for extensions inside it; asking during
    // create_plugin is still a violation.
    host.initialised = true;
    if (!plugin->init(plugin)) {
        // A failed init still requires destroy. Clearing the pointer then keeps the destructor
        // from destroying it again.
        plugin->destroy(plugin);
        plugin = nullptr;
    }
}

// Undoes the states in reverse: processing stops before deactivation, and deactivation comes
// before destroy.
Instance::~Instance() {
    if (plugin == nullptr) return;
    if (processing) stop();
    if (active) deactivate();
    plugin->destroy(plugin);
}

// Blocks may be from 1 to maxFrames long. If the plug-in refuses, active stays false and the
// destructor skips deactivate.
bool Instance::activate(double rate, std::uint32_t maxFrames) {
    host.activating = true;
    active = plugin->activate(plugin, rate, 1, maxFrames);
    host.activating = false;
    steadyTime = 0;
    return active;
}

void Instance::deactivate() {
    plugin->deactivate(plugin);
    active = false;
}

bool Instance::start() {
    bool started = false;
    onAudioThread([&] { started = plugin->start_processing(plugin); });
    processing = started;
    // Changes after start_processing returns, so callbacks made from inside it are judged as not
    // yet processing; those made inside stop_processing still count as processing.
    host.processing = started;
    return started;
}

void Instance::stop() {
    onAudioThread([&] { plugin->stop_processing(plugin); });
    processing = false;
    host.processing = false;
}

// Runs on the calling thread, unlike start() and stop(), so callers wrap it in onAudioThread
// themselves and can run several blocks on one thread.
std::int32_t Instance::process(Audio& audio, std::uint32_t frames, const InputEvents* in, OutputEvents* out,
                               const clap_event_transport* transport, bool inPlace, std::uint32_t offset) {
    static const InputEvents kNone;
    static OutputEvents discard;
    // Offset and frames together must fit the buffers, as nothing checks them: offset 128 with 128
    // frames covers samples 128 to 255.
    float* inputs[2] = {audio.inL.data() + offset, audio.inR.data() + offset};
    float* outputs[2] = {audio.outL.data() + offset, audio.outR.data() + offset};
    clap_audio_buffer input{inputs, nullptr, 2, 0, 0};
    // In place, the plug-in writes over inL and inR, so results are read there while outL and outR
    // keep their old contents.
    clap_audio_buffer output{inPlace ? inputs : outputs, nullptr, 2, 0, 0};
    clap_process block{};
    block.steady_time = steadyTime;
    block.frames_count = frames;
    block.transport = transport;
    block.audio_inputs = &input;
    block.audio_outputs = &output;
    block.audio_inputs_count = 1;
    block.audio_outputs_count = 1;
    block.in_events = (in != nullptr ? in : &kNone)->list();
    // The shared list is emptied each time so that unwanted events do not pile up across calls.
    if (out == nullptr) discard.clear();
    block.out_events = (out != nullptr ? out : &discard)->list();
    // The block already holds the old time, so after a first block of 256 frames at 0 the second
    // starts at 256. Time advances even if the plug-in reports an error.
    steadyTime += frames;
    return plugin->process(plugin, &block);
}

double Instance::value(clap_id id) const {
    // Stays NaN if the plug-in rejects the id without writing a value, as the result of get_value
    // is not checked.
    double v = std::numeric_limits<double>::quiet_NaN();
    params()->get_value(plugin, id, &v);
    return v;
}

std::vector<double> Instance::values() const {
    std::vector<double> all;
    // The index is passed as the id, so this suits plug-ins whose parameter ids run from 0 to
    // count - 1.
    for (std::uint32_t i = 0; i < params()->count(plugin); ++i)
        all.push_back(value(i));
    return all;
}

std::vector<std::uint8_t> Instance::save(std::uint64_t piece) const {
    OutputStream stream(piece);
    // An empty result means either that saving failed or that the plug-in wrote nothing.
    if (!state()->save(plugin, stream.stream())) return {};
    return stream.bytes;
}

bool Instance::load(const std::vector<std::uint8_t>& bytes, std::uint64_t piece) const {
    // The stream takes its own copy, so the same bytes can be loaded again with another piece
    // size.
    InputStream stream(bytes, piece);
    return state()->load(plugin, stream.stream());
}

// Runs on the calling thread. The interface expects the audio thread while the plug-in is active
// and the main thread otherwise, so the caller has to choose.
void Instance::flush(const InputEvents& in, OutputEvents* out) const {
    static OutputEvents discard;
    if (out == nullptr) discard.clear();
    params()->flush(plugin, in.list(), (out != nullptr ? out : &discard)->list());
}

} // namespace claptest
