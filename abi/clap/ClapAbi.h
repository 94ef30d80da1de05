/*
 * Declares the binary contract between an audio plug-in module and the host that loads it:
 * fixed-width records and tables of C function pointers that both sides read at the same offsets.
 * Control starts at the module's exported entry, whose get_factory leads to a factory that creates
 * plug-ins bound to a host record. Plug-in and host then ask each other for optional tables by
 * string id and cast the const void* answer to the matching struct. While processing, audio and
 * timed events travel through one process record per block. A second factory lets a host index
 * presets without creating a plug-in. Because members are found by offset, reordering, inserting
 * or resizing one breaks binaries that are already built.
 */
#pragma once

// The CLAP 1.2 binary interface as the team's fact sheet states it: identifiers, numbers, record layouts
// and entry signatures for x86_64 Linux, written from those facts (no file of the published headers or
// helpers is used). Plain fixed-width types and C linkage only; tests/abi/clap checks every size and
// offset. Thread tags follow the interface's own: [main-thread], [audio-thread], [any-thread].
//
// Index: version and sizes · identifiers · entry and plug-in factory · descriptor · plug-in · host ·
//        process and audio · events · event lists · streams · params · state · audio-ports · note-ports ·
//        latency, tail, render · gui · timer and fd support · thread-check, log, event registry ·
//        preset-load · preset discovery

#include <cstddef>
#include <cstdint>

extern "C" {

// ------------------------------------------------------------------------------------ version and sizes

struct clap_version {
    // Three 32-bit numbers make 12 bytes with 4-byte alignment. Records that start with a version
    // and go on with a pointer therefore get 4 bytes of padding, which puts that first pointer at
    // offset 16. Those records write the type as ::clap_version because their member has the same
    // name.
    std::uint32_t major;
    std::uint32_t minor;
    std::uint32_t revision;
};

// The version these declarations were written for; every version record we hand out carries it.
static constexpr std::uint32_t CLAP_VERSION_MAJOR = 1;
static constexpr std::uint32_t CLAP_VERSION_MINOR = 2;
static constexpr std::uint32_t CLAP_VERSION_REVISION = 10;
static constexpr clap_version CLAP_VERSION = {CLAP_VERSION_MAJOR, CLAP_VERSION_MINOR, CLAP_VERSION_REVISION};

// 0.x were pre-releases; any 1.x talks to any 1.y.
static constexpr bool clap_version_is_compatible(clap_version version) {
    // Minor and revision play no part in the answer: 1.0.0 and 1.2.10 both pass, while 0.26.0
    // fails. A newer minor version may offer more extensions, but these are found by asking for
    // their ids and not by comparing versions.
    return version.major >= 1;
}

using clap_id = std::uint32_t;
// All 32 bits set marks "no id", for example an audio port without an in-place partner. Real
// parameters, ports and timers must not use this value.
static constexpr clap_id CLAP_INVALID_ID = 0xFFFFFFFFu;
// These two sizes count bytes, terminator included, so a name holds at most 255 bytes of text. The
// arrays sit inside the info records, so changing a size moves each member that follows them.
static constexpr std::size_t CLAP_NAME_SIZE = 256;
static constexpr std::size_t CLAP_PATH_SIZE = 1024;

// ------------------------------------------------------------------------------------------ identifiers

static constexpr char CLAP_PLUGIN_FACTORY_ID[] = "clap.plugin-factory";
static constexpr char CLAP_PRESET_DISCOVERY_FACTORY_ID[] = "clap.preset-discovery-factory/2";
// To a string comparison this draft id and the one above are unrelated. A get_factory that matches
// one of them finds nothing for a host that asks by the other.
static constexpr char CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT[] = "clap.preset-discovery-factory/draft-2";

// These arrays have internal linkage, so each translation unit, and certainly each module, has its
// own copy at its own address. Ids that cross the boundary must be compared by content, as strcmp
// does; comparing pointers would fail between host and plug-in. The same id names both halves of
// an extension: asked of a plug-in, "clap.params" stands for clap_plugin_params, asked of a host
// for clap_host_params.
static constexpr char CLAP_EXT_PARAMS[] = "clap.params";
static constexpr char CLAP_EXT_STATE[] = "clap.state";
static constexpr char CLAP_EXT_STATE_CONTEXT[] = "clap.state-context/2";
static constexpr char CLAP_EXT_AUDIO_PORTS[] = "clap.audio-ports";
static constexpr char CLAP_EXT_NOTE_PORTS[] = "clap.note-ports";
static constexpr char CLAP_EXT_LATENCY[] = "clap.latency";
static constexpr char CLAP_EXT_TAIL[] = "clap.tail";
static constexpr char CLAP_EXT_RENDER[] = "clap.render";
static constexpr char CLAP_EXT_GUI[] = "clap.gui";
static constexpr char CLAP_EXT_TIMER_SUPPORT[] = "clap.timer-support";
static constexpr char CLAP_EXT_POSIX_FD_SUPPORT[] = "clap.posix-fd-support";
static constexpr char CLAP_EXT_THREAD_CHECK[] = "clap.thread-check";
static constexpr char CLAP_EXT_LOG[] = "clap.log";
static constexpr char CLAP_EXT_EVENT_REGISTRY[] = "clap.event-registry";
static constexpr char CLAP_EXT_PRESET_LOAD[] = "clap.preset-load/2";
// The "/2" at the end of such an id is part of the string, so "clap.preset-load/2" and this draft
// form have to be matched separately.
static constexpr char CLAP_EXT_PRESET_LOAD_COMPAT[] = "clap.preset-load.draft/2";

// Feature keywords of a descriptor.
static constexpr char CLAP_PLUGIN_FEATURE_AUDIO_EFFECT[] = "audio-effect";
static constexpr char CLAP_PLUGIN_FEATURE_DELAY[] = "delay";
static constexpr char CLAP_PLUGIN_FEATURE_STEREO[] = "stereo";

// Window APIs of the gui extension.
static constexpr char CLAP_WINDOW_API_X11[] = "x11";
static constexpr char CLAP_WINDOW_API_WAYLAND[] = "wayland";
static constexpr char CLAP_WINDOW_API_WIN32[] = "win32";
static constexpr char CLAP_WINDOW_API_COCOA[] = "cocoa";

// ---------------------------------------------------------------------------- entry and plug-in factory

// The module's one exported data symbol, `clap_entry`. init comes first and must be fast; init and deinit
// may come more than once (counted), never concurrently with any other call. get_factory is thread-safe.
struct clap_plugin_entry {
    ::clap_version clap_version;
    // plugin_path tells the module where it was loaded from, so it can find files beside itself.
    // When init returns false the module is unusable, and the host must not go on to deinit or
    // get_factory. Since calls are counted, two successful inits need two deinits before shared
    // data may go.
    bool (*init)(const char* plugin_path);
    void (*deinit)();
    // The untyped result is a clap_plugin_factory or a clap_preset_discovery_factory depending on
    // the id asked for, and null for an id the module does not know. A wrong pairing of id and
    // struct compiles without complaint and then calls through the wrong slots.
    const void* (*get_factory)(const char* factory_id);
};

// The factory's signatures use pointers to these types alone, so naming them is enough here; their
// layouts follow further down.
struct clap_host;
struct clap_plugin;
struct clap_plugin_descriptor;

// [any-thread] every function.
struct clap_plugin_factory {
    // Valid indexes run from 0 to the count less one. A host picks a descriptor by index, then
    // passes that descriptor's id to create_plugin. What comes back is only allocated, so its init
    // must still succeed before other use; null means that creation failed.
    std::uint32_t (*get_plugin_count)(const clap_plugin_factory* factory);
    const clap_plugin_descriptor* (*get_plugin_descriptor)(const clap_plugin_factory* factory,
                                                           std::uint32_t index);
    // No host function may be called inside; the host pointer stays valid until after destroy.
    const clap_plugin* (*create_plugin)(const clap_plugin_factory* factory, const clap_host* host,
                                        const char* plugin_id);
};

// ------------------------------------------------------------------------------------------- descriptor

struct clap_plugin_descriptor {
    ::clap_version clap_version;
    // The strings belong to the module and are passed as bare pointers, so they must outlive each
    // use the host makes of the descriptor. id is the key that create_plugin takes and that hosts
    // store in projects, so changing it makes a saved project lose its plug-in.
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manual_url;
    const char* support_url;
    const char* version;
    const char* description;
    // Null-terminated array of keywords.
    const char* const* features;
};

// ---------------------------------------------------------------------------------------------- plug-in

struct clap_process;

// The calls nest in pairs: init, activate, start_processing, process once per block,
// stop_processing, deactivate, destroy. Each function gets this record back as its first argument,
// and an implementation reaches its own object through plugin_data. The record must stay at one
// address from create_plugin until destroy, since the host keeps the pointer.
struct clap_plugin {
    const clap_plugin_descriptor* desc;
    void* plugin_data;
    bool (*init)(const clap_plugin* plugin);    // [main-thread]
    void (*destroy)(const clap_plugin* plugin); // [main-thread] not active
    // The place to allocate buffers, as process runs on the audio thread and should not. The
    // sample rate then holds until deactivate, and each block's frames_count lies between
    // min_frames_count and max_frames_count, so buffers sized for the maximum are enough.
    bool (*activate)(const clap_plugin* plugin, double sample_rate, std::uint32_t min_frames_count,
                     std::uint32_t max_frames_count);    // [main-thread]
    void (*deactivate)(const clap_plugin* plugin);       // [main-thread]
    bool (*start_processing)(const clap_plugin* plugin); // [audio-thread]
    void (*stop_processing)(const clap_plugin* plugin);  // [audio-thread]
    // Clears what is still sounding, such as delay lines and voices, while parameter values stay
    // as they are. It runs on the audio thread, so it must not allocate or wait.
    void (*reset)(const clap_plugin* plugin);            // [audio-thread]
    // The result is one of the CLAP_PROCESS_ values, passed as a plain 32-bit integer so that its
    // size does not depend on how a compiler treats enums.
    std::int32_t (*process)(const clap_plugin* plugin,
                            const clap_process* process); // [audio-thread]
    // Null says that the extension is not supported. The returned table must stay valid as long as
    // the plug-in does, so implementations usually point to a static one.
    const void* (*get_extension)(const clap_plugin* plugin,
                                 const char* id);      // [any-thread]
    // The host's answer to request_callback, which is how work found on the audio thread gets
    // moved to the main thread.
    void (*on_main_thread)(const clap_plugin* plugin); // [main-thread]
};

// ------------------------------------------------------------------------------------------------- host

struct clap_host {
    ::clap_version clap_version;
    // For the host's own use. A plug-in leaves it alone and passes the whole record back, and the
    // host finds its instance from there.
    void* host_data;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    const void* (*get_extension)(const clap_host* host, const char* extension_id); // [any-thread]
    // These three requests only leave a note for the host and return before anything has happened.
    // A restart, for instance, arrives later as deactivate followed by activate, so the caller
    // must not expect the new state on the next line.
    void (*request_restart)(const clap_host* host);                                // [any-thread]
    void (*request_process)(const clap_host* host);                                // [any-thread]
    void (*request_callback)(const clap_host* host);                               // [any-thread]
};

// ------------------------------------------------------------------------------------- process and audio

struct clap_event_transport;
struct clap_input_events;
struct clap_output_events;

struct clap_audio_buffer {
    // Samples are addressed as data32[channel][frame], with one separate array per channel. Just
    // one of data32 and data64 is filled in for a buffer, so code must check which one before
    // reading; 64-bit buffers go to ports that declare support for them.
    float** data32;
    double** data64;
    std::uint32_t channel_count;
    std::uint32_t latency;
    // Bit n says that channel n holds a single value for the whole block: 0b11 marks both channels
    // of a stereo buffer, 0b10 just the second. It is a hint that allows shortcuts, and the
    // samples must be written all the same. An output whose signal varies needs its bit cleared,
    // or a host may take the channel for silent.
    std::uint64_t constant_mask;
};

struct clap_process {
    // A running sample counter for matching blocks with each other; -1 means the host has none.
    std::int64_t steady_time;
    std::uint32_t frames_count;
    // Null when the host has no timeline to offer, so test it before looking at the flags inside.
    const clap_event_transport* transport;
    const clap_audio_buffer* audio_inputs;
    clap_audio_buffer* audio_outputs;
    std::uint32_t audio_inputs_count;
    std::uint32_t audio_outputs_count;
    const clap_input_events* in_events;
    const clap_output_events* out_events;
};

enum : std::int32_t {
    // Failure is 0, so a process function that returns false or a zeroed result reports an error,
    // and the block's output is to be thrown away. CONTINUE_IF_NOT_QUIET lets the host stop once
    // the output falls silent, TAIL makes it consult the tail extension, and SLEEP asks for no
    // more calls until an event arrives or the input changes.
    CLAP_PROCESS_ERROR = 0,
    CLAP_PROCESS_CONTINUE = 1,
    CLAP_PROCESS_CONTINUE_IF_NOT_QUIET = 2,
    CLAP_PROCESS_TAIL = 3,
    CLAP_PROCESS_SLEEP = 4,
};

// ------------------------------------------------------------------------------------------------ events

static constexpr std::uint16_t CLAP_CORE_EVENT_SPACE_ID = 0;

// It is the first member of each event struct, so a header pointer is also a pointer to the whole
// event and can be cast once its kind is known. Check space_id before type, because type numbers
// have meaning only within their space. The struct takes 16 bytes without padding.
struct clap_event_header {
    std::uint32_t size; // the whole event, header included
    // For a 512-frame block, an event at time 128 takes effect between frames 127 and 128: render
    // the first 128 frames, apply it, then render on. Values must stay below the block's
    // frames_count.
    std::uint32_t time; // sample offset inside the block
    std::uint16_t space_id;
    std::uint16_t type;
    std::uint32_t flags;
};

enum : std::uint32_t {
    CLAP_EVENT_IS_LIVE = 1u << 0,
    CLAP_EVENT_DONT_RECORD = 1u << 1,
};

enum : std::uint16_t {
    // The constants have the 16-bit width of clap_event_header::type. NOTE_END travels from the
    // plug-in to the host, once a voice has finished sounding, so that the host can drop per-note
    // modulation for it; NOTE_OFF only releases the key.
    CLAP_EVENT_NOTE_ON = 0,
    CLAP_EVENT_NOTE_OFF = 1,
    CLAP_EVENT_NOTE_CHOKE = 2,
    CLAP_EVENT_NOTE_END = 3,
    CLAP_EVENT_NOTE_EXPRESSION = 4,
    CLAP_EVENT_PARAM_VALUE = 5,
    CLAP_EVENT_PARAM_MOD = 6,
    CLAP_EVENT_PARAM_GESTURE_BEGIN = 7,
    CLAP_EVENT_PARAM_GESTURE_END = 8,
    CLAP_EVENT_TRANSPORT = 9,
    CLAP_EVENT_MIDI = 10,
    CLAP_EVENT_MIDI_SYSEX = 11,
    CLAP_EVENT_MIDI2 = 12,
};

struct clap_event_note {
    clap_event_header header;
    // A wildcard matches whatever the note has in that field: channel 0 with -1 elsewhere
    // addresses each note on channel 0. The three 16-bit fields end at offset 26 and 6 padding
    // bytes follow, so velocity starts at 32 and the event takes 40 bytes.
    std::int32_t note_id; // -1 in note_id, port_index, channel and key is a wildcard
    std::int16_t port_index;
    std::int16_t channel;
    std::int16_t key;
    double velocity;
};

struct clap_event_note_expression {
    clap_event_header header;
    std::int32_t expression_id;
    std::int32_t note_id;
    std::int16_t port_index;
    std::int16_t channel;
    std::int16_t key;
    double value;
};

// Plain (not normalised) value.
struct clap_event_param_value {
    clap_event_header header;
    clap_id param_id;
    // The plug-in's own pointer from clap_param_info, handed back to spare a search by param_id.
    // It may be null, so an implementation needs the search as a fallback. Padding after param_id
    // places it at offset 24.
    void* cookie;
    // With -1 in all four address fields, the value applies to the parameter as a whole; otherwise
    // it applies to the matching notes.
    std::int32_t note_id;
    std::int16_t port_index;
    std::int16_t channel;
    std::int16_t key;
    double value;
};

struct clap_event_param_mod {
    clap_event_header header;
    clap_id param_id;
    void* cookie;
    std::int32_t note_id;
    std::int16_t port_index;
    std::int16_t channel;
    std::int16_t key;
    // An offset on top of the parameter's value, which does not replace it. With a value of 0.5
    // and an amount of 0.2 the plug-in uses 0.7, and 0.5 again when the amount returns to 0.
    // Storing the sum as the value would put modulation into saved state.
    double amount;
};

// Brackets the value events of one user movement, so the host knows when a knob is held and when
// it is let go. A begin without its end leaves the host treating the parameter as still being
// touched.
struct clap_event_param_gesture {
    clap_event_header header;
    clap_id param_id;
};

enum : std::uint32_t {
    CLAP_TRANSPORT_HAS_TEMPO = 1u << 0,
    CLAP_TRANSPORT_HAS_BEATS_TIMELINE = 1u << 1,
    CLAP_TRANSPORT_HAS_SECONDS_TIMELINE = 1u << 2,
    CLAP_TRANSPORT_HAS_TIME_SIGNATURE = 1u << 3,
    CLAP_TRANSPORT_IS_PLAYING = 1u << 4,
    CLAP_TRANSPORT_IS_RECORDING = 1u << 5,
    CLAP_TRANSPORT_IS_LOOP_ACTIVE = 1u << 6,
    CLAP_TRANSPORT_IS_WITHIN_PRE_ROLL = 1u << 7,
};

// Fixed-point beat and second positions: value = round(factor * x).
using clap_beattime = std::int64_t;
using clap_sectime = std::int64_t;
// The factor is 2 to the power of 31, so a position is read back by dividing by it. Beat 1.5 is
// stored as 3221225472, which no longer fits 32 bits and is why the type has 64. At 120 beats per
// minute one beat lasts 0.5 seconds, stored as 1073741824.
static constexpr double CLAP_BEATTIME_FACTOR = 2147483648.0;
static constexpr double CLAP_SECTIME_FACTOR = 2147483648.0;

// A field counts only when its HAS_ flag is set; hosts may leave the others as garbage.
struct clap_event_transport {
    clap_event_header header;
    std::uint32_t flags;
    clap_beattime song_pos_beats;
    clap_sectime song_pos_seconds;
    double tempo; // beats per minute
    // The change in tempo per sample, which describes a ramp across the block; like tempo, it
    // counts only with HAS_TEMPO.
    double tempo_inc;
    clap_beattime loop_start_beats;
    clap_beattime loop_end_beats;
    clap_sectime loop_start_seconds;
    clap_sectime loop_end_seconds;
    clap_beattime bar_start;
    std::int32_t bar_number;
    std::uint16_t tsig_num;
    std::uint16_t tsig_denom;
};

struct clap_event_midi {
    clap_event_header header;
    std::uint16_t port_index;
    // The bytes begin right after the 16-bit port at offset 18 and end at 21; trailing padding
    // makes the struct 24 bytes.
    std::uint8_t data[3];
};

struct clap_event_midi_sysex {
    clap_event_header header;
    std::uint16_t port_index;
    // The bytes lie outside the event, so copying header.size bytes copies just this pointer. A
    // receiver that keeps the message beyond the call must copy the buffer as well, using size
    // below and not header.size.
    const std::uint8_t* buffer;
    std::uint32_t size;
};

struct clap_event_midi2 {
    clap_event_header header;
    std::uint16_t port_index;
    std::uint32_t data[4];
};

// ------------------------------------------------------------------------------------------- event lists

// Sorted by time; owned by the host, read-only.
struct clap_input_events {
    void* ctx;
    std::uint32_t (*size)(const clap_input_events* list);
    // The result points into the host's list and is good only during the call that supplied it.
    // Read the size once and walk from 0, comparing each time with the frame being rendered.
    const clap_event_header* (*get)(const clap_input_events* list, std::uint32_t index);
};

// The host copies each event; false when it could not store it. Events go in time order.
struct clap_output_events {
    void* ctx;
    // The host learns how much to copy from header.size, so it must cover the complete struct, for
    // example 40 for a clap_event_note. A value of 16 would cut off all that follows the header.
    bool (*try_push)(const clap_output_events* list, const clap_event_header* event);
};

// ------------------------------------------------------------------------------------------------ streams

// read: bytes read, 0 at the end, -1 on error; write: bytes written, -1 on error. Either may move fewer
// bytes than asked.
struct clap_istream {
    void* ctx;
    // A short count is no error, so callers loop: asked for 1000 bytes and given 400, they read on
    // at buffer + 400 for the other 600. Test for a negative result before adding it to an
    // unsigned total, where -1 would turn into a huge number.
    std::int64_t (*read)(const clap_istream* stream, void* buffer, std::uint64_t size);
};

struct clap_ostream {
    void* ctx;
    std::int64_t (*write)(const clap_ostream* stream, const void* buffer, std::uint64_t size);
};

// ------------------------------------------------------------------------------------------------- params

enum : std::uint32_t {
    // The flags combine by or: a stepped, automatable parameter has 1 + 32 = 33. Each PER_ bit
    // refines its AUTOMATABLE or MODULATABLE bit and does not replace it. IS_ENUM must come with
    // IS_STEPPED, which gives 65537 for the two together.
    CLAP_PARAM_IS_STEPPED = 1u << 0,
    CLAP_PARAM_IS_PERIODIC = 1u << 1,
    CLAP_PARAM_IS_HIDDEN = 1u << 2,
    CLAP_PARAM_IS_READONLY = 1u << 3,
    CLAP_PARAM_IS_BYPASS = 1u << 4,
    CLAP_PARAM_IS_AUTOMATABLE = 1u << 5,
    CLAP_PARAM_IS_AUTOMATABLE_PER_NOTE_ID = 1u << 6,
    CLAP_PARAM_IS_AUTOMATABLE_PER_KEY = 1u << 7,
    CLAP_PARAM_IS_AUTOMATABLE_PER_CHANNEL = 1u << 8,
    CLAP_PARAM_IS_AUTOMATABLE_PER_PORT = 1u << 9,
    CLAP_PARAM_IS_MODULATABLE = 1u << 10,
    CLAP_PARAM_IS_MODULATABLE_PER_NOTE_ID = 1u << 11,
    CLAP_PARAM_IS_MODULATABLE_PER_KEY = 1u << 12,
    CLAP_PARAM_IS_MODULATABLE_PER_CHANNEL = 1u << 13,
    CLAP_PARAM_IS_MODULATABLE_PER_PORT = 1u << 14,
    CLAP_PARAM_REQUIRES_PROCESS = 1u << 15,
    CLAP_PARAM_IS_ENUM = 1u << 16,
};

enum : std::uint32_t {
    // RESCAN_ALL covers changes that invalidate what the host knows, such as parameters added or
    // removed, and may be used only while the plug-in is inactive. The lower bits serve smaller
    // changes, for instance VALUES after a preset was loaded.
    CLAP_PARAM_RESCAN_VALUES = 1u << 0,
    CLAP_PARAM_RESCAN_TEXT = 1u << 1,
    CLAP_PARAM_RESCAN_INFO = 1u << 2,
    CLAP_PARAM_RESCAN_ALL = 1u << 3,
};

enum : std::uint32_t {
    // CLEAR_ALL is a bit of its own and not the union of the other two: its value is 1, while both
    // others together give 6. A host that tests just for CLEAR_AUTOMATIONS would miss it.
    CLAP_PARAM_CLEAR_ALL = 1u << 0,
    CLAP_PARAM_CLEAR_AUTOMATIONS = 1u << 1,
    CLAP_PARAM_CLEAR_MODULATIONS = 1u << 2,
};

struct clap_param_info {
    // The lasting name of the parameter, stored by hosts with automation and projects. It must
    // stay the same between sessions and releases, whereas the index passed to get_info may shift.
    clap_id id;
    std::uint32_t flags;
    void* cookie;
    char name[CLAP_NAME_SIZE];
    // A path with "/" between its levels, by which a host can group parameters into a tree.
    char module[CLAP_PATH_SIZE];
    double min_value;
    double max_value;
    double default_value;
};

struct clap_plugin_params {
    std::uint32_t (*count)(const clap_plugin* plugin); // [main-thread]
    // The only function here that takes an index; the others take the id found in the info it
    // fills. A host therefore runs through the indexes first and works with ids from then on.
    bool (*get_info)(const clap_plugin* plugin, std::uint32_t param_index,
                     clap_param_info* info);                                       // [main-thread]
    bool (*get_value)(const clap_plugin* plugin, clap_id param_id, double* value); // [main-thread]
    // size is the room in display in bytes, and the terminator has to fit inside it. text_to_value
    // goes the other way and should accept what this function writes, or typing back a shown value
    // would fail.
    bool (*value_to_text)(const clap_plugin* plugin, clap_id param_id, double value, char* display,
                          std::uint32_t size); // [main-thread]
    bool (*text_to_value)(const clap_plugin* plugin, clap_id param_id, const char* display,
                          double* value); // [main-thread]
    // [audio-thread] while active, else [main-thread]; never beside process.
    void (*flush)(const clap_plugin* plugin, const clap_input_events* in, const clap_output_events* out);
};

// Used when parameters change on the plug-in's side. request_flush asks for a flush call or a
// process call, whichever suits the host, so that changes still get across while no audio runs. On
// the audio thread it is pointless, because process already has an output list.
struct clap_host_params {
    void (*rescan)(const clap_host* host, std::uint32_t flags);                  // [main-thread]
    void (*clear)(const clap_host* host, clap_id param_id, std::uint32_t flags); // [main-thread]
    void (*request_flush)(const clap_host* host);                                // [any-thread], never audio
};

// -------------------------------------------------------------------------------------------------- state

struct clap_plugin_state {
    // False tells the host that the data is incomplete or unusable, so a failed or partly written
    // stream must be reported here.
    bool (*save)(const clap_plugin* plugin, const clap_ostream* stream); // [main-thread]
    bool (*load)(const clap_plugin* plugin, const clap_istream* stream); // [main-thread]
};

struct clap_host_state {
    // Needed for changes the host cannot see, such as a newly chosen file. A parameter change
    // reported through events already implies that the state is dirty.
    void (*mark_dirty)(const clap_host* host); // [main-thread]
};

enum : std::uint32_t {
    // Counting starts at 1, so a zeroed context_type matches none of these.
    CLAP_STATE_CONTEXT_FOR_PRESET = 1,
    CLAP_STATE_CONTEXT_FOR_DUPLICATE = 2,
    CLAP_STATE_CONTEXT_FOR_PROJECT = 3,
};

struct clap_plugin_state_context {
    // The same job as in clap_plugin_state, with the purpose added, so that a preset can leave out
    // what belongs to a project alone. The host may load with another context than the one it
    // saved with, so both forms need one readable format.
    bool (*save)(const clap_plugin* plugin, const clap_ostream* stream, std::uint32_t context_type);
    bool (*load)(const clap_plugin* plugin, const clap_istream* stream, std::uint32_t context_type);
};

// -------------------------------------------------------------------------------------------- audio-ports

enum : std::uint32_t {
    CLAP_AUDIO_PORT_IS_MAIN = 1u << 0,
    CLAP_AUDIO_PORT_SUPPORTS_64BITS = 1u << 1,
    CLAP_AUDIO_PORT_PREFERS_64BITS = 1u << 2,
    CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE = 1u << 3,
};

enum : std::uint32_t {
    // Names may be rescanned at any time. The other changes alter what process receives and are
    // allowed only while the plug-in is inactive.
    CLAP_AUDIO_PORTS_RESCAN_NAMES = 1u << 0,
    CLAP_AUDIO_PORTS_RESCAN_FLAGS = 1u << 1,
    CLAP_AUDIO_PORTS_RESCAN_CHANNEL_COUNT = 1u << 2,
    CLAP_AUDIO_PORTS_RESCAN_PORT_TYPE = 1u << 3,
    CLAP_AUDIO_PORTS_RESCAN_IN_PLACE_PAIR = 1u << 4,
    CLAP_AUDIO_PORTS_RESCAN_LIST = 1u << 5,
};

static constexpr char CLAP_PORT_MONO[] = "mono";
static constexpr char CLAP_PORT_STEREO[] = "stereo";

struct clap_audio_port_info {
    clap_id id;
    char name[CLAP_NAME_SIZE];
    std::uint32_t flags;
    std::uint32_t channel_count;
    // Compared by content with strings such as CLAP_PORT_STEREO, and it has to agree with
    // channel_count: 2 for stereo, 1 for mono. Null leaves the layout unspecified. Padding after
    // channel_count places this pointer at offset 272.
    const char* port_type;
    // The id of the port in the opposite direction that may share its buffer, or CLAP_INVALID_ID
    // for none. With a pair, an output pointer can equal an input pointer, so process must read a
    // sample before it writes the same position.
    clap_id in_place_pair;
};

struct clap_plugin_audio_ports {
    std::uint32_t (*count)(const clap_plugin* plugin, bool is_input); // [main-thread]
    bool (*get)(const clap_plugin* plugin, std::uint32_t index, bool is_input,
                clap_audio_port_info* info); // [main-thread]
};

struct clap_host_audio_ports {
    bool (*is_rescan_flag_supported)(const clap_host* host, std::uint32_t flag); // [main-thread]
    void (*rescan)(const clap_host* host, std::uint32_t flags);                  // [main-thread]
};

// --------------------------------------------------------------------------------------------- note-ports

enum : std::uint32_t {
    CLAP_NOTE_DIALECT_CLAP = 1u << 0,
    CLAP_NOTE_DIALECT_MIDI = 1u << 1,
    CLAP_NOTE_DIALECT_MIDI_MPE = 1u << 2,
    CLAP_NOTE_DIALECT_MIDI2 = 1u << 3,
};

enum : std::uint32_t {
    CLAP_NOTE_PORTS_RESCAN_ALL = 1u << 0,
    CLAP_NOTE_PORTS_RESCAN_NAMES = 1u << 1,
};

struct clap_note_port_info {
    clap_id id;
    std::uint32_t supported_dialects;
    // One single bit out of supported_dialects, which is a set: CLAP and MIDI together are 3, and
    // the preferred one is then 1 or 2.
    std::uint32_t preferred_dialect;
    char name[CLAP_NAME_SIZE];
};

struct clap_plugin_note_ports {
    std::uint32_t (*count)(const clap_plugin* plugin, bool is_input); // [main-thread]
    bool (*get)(const clap_plugin* plugin, std::uint32_t index, bool is_input,
                clap_note_port_info* info); // [main-thread]
};

struct clap_host_note_ports {
    std::uint32_t (*supported_dialects)(const clap_host* host); // [main-thread]
    void (*rescan)(const clap_host* host, std::uint32_t flags); // [main-thread]
};

// ------------------------------------------------------------------------------- latency, tail, render

struct clap_plugin_latency {
    // Counted in samples: 10 ms at 48000 Hz is 480. The host uses it to line tracks up, so it must
    // stay fixed while active; to change it, a running plug-in calls request_restart and reports
    // the new number during the next activate.
    std::uint32_t (*get)(const clap_plugin* plugin); // [main-thread] while activating or active
};

struct clap_host_latency {
    void (*changed)(const clap_host* host); // [main-thread] inside activate only
};

// At or above INT32_MAX the tail is infinite.
struct clap_plugin_tail {
    // Also in samples, so 2 seconds at 48000 Hz are 96000. The type is unsigned and the infinite
    // range starts at 2147483647; compare before doing arithmetic with it.
    std::uint32_t (*get)(const clap_plugin* plugin); // [main-thread, audio-thread]
};

struct clap_host_tail {
    void (*changed)(const clap_host* host); // [audio-thread]
};

enum : std::int32_t {
    CLAP_RENDER_REALTIME = 0,
    CLAP_RENDER_OFFLINE = 1,
};

struct clap_plugin_render {
    bool (*has_hard_realtime_requirement)(const clap_plugin* plugin); // [main-thread]
    // False means that the mode could not be applied and the earlier one stays in force.
    bool (*set)(const clap_plugin* plugin, std::int32_t mode);        // [main-thread]
};

// ---------------------------------------------------------------------------------------------------- gui

struct clap_window {
    const char* api;
    // The members share the same 8 bytes, and api says which one is meant. It must be checked
    // first: an X11 window id read as a pointer would point nowhere.
    union {
        std::uint64_t x11; // the X11 Window id
        void* cocoa;
        void* win32;
        void* ptr;
    };
};

struct clap_gui_resize_hints {
    bool can_resize_horizontally;
    bool can_resize_vertically;
    bool preserve_aspect_ratio;
    // The ratio counts only with preserve_aspect_ratio set, for example 16 and 9. The three bools
    // are followed by one byte of padding, so this field is at offset 4.
    std::uint32_t aspect_ratio_width;
    std::uint32_t aspect_ratio_height;
};

// [main-thread] every function. Sizes are physical pixels for "x11".
struct clap_plugin_gui {
    bool (*is_api_supported)(const clap_plugin* plugin, const char* api, bool is_floating);
    bool (*get_preferred_api)(const clap_plugin* plugin, const char** api, bool* is_floating);
    // Creates the window's resources without showing them. An embedded window then goes through
    // set_scale, sizing, set_parent and show; a floating one through set_transient, suggest_title
    // and show. destroy ends both, and a later create may start over.
    bool (*create)(const clap_plugin* plugin, const char* api, bool is_floating);
    void (*destroy)(const clap_plugin* plugin);
    bool (*set_scale)(const clap_plugin* plugin, double scale);
    bool (*get_size)(const clap_plugin* plugin, std::uint32_t* width, std::uint32_t* height);
    bool (*can_resize)(const clap_plugin* plugin);
    bool (*get_resize_hints)(const clap_plugin* plugin, clap_gui_resize_hints* hints);
    // Both pointers are input and output: the host puts in the size it wants, the plug-in replaces
    // it with the nearest one it can draw, and the host passes that to set_size. It must not
    // resize anything itself.
    bool (*adjust_size)(const clap_plugin* plugin, std::uint32_t* width, std::uint32_t* height);
    bool (*set_size)(const clap_plugin* plugin, std::uint32_t width, std::uint32_t height);
    bool (*set_parent)(const clap_plugin* plugin, const clap_window* window);
    bool (*set_transient)(const clap_plugin* plugin, const clap_window* window);
    void (*suggest_title)(const clap_plugin* plugin, const char* title);
    bool (*show)(const clap_plugin* plugin);
    bool (*hide)(const clap_plugin* plugin);
};

struct clap_host_gui {
    void (*resize_hints_changed)(const clap_host* host);                                      // [any-thread]
    // Called off the main thread, true only says that the request was taken. The host resizes
    // later and calls set_size if the request could not be met.
    bool (*request_resize)(const clap_host* host, std::uint32_t width, std::uint32_t height); // [any-thread]
    bool (*request_show)(const clap_host* host);                                              // [any-thread]
    bool (*request_hide)(const clap_host* host);                                              // [any-thread]
    // When was_destroyed is true the window is already gone, and the host still answers with the
    // gui's destroy so that both sides agree on the state.
    void (*closed)(const clap_host* host, bool was_destroyed);                                // [any-thread]
};

// ------------------------------------------------------------------------------------ timer and fd support

struct clap_plugin_timer_support {
    void (*on_timer)(const clap_plugin* plugin, clap_id timer_id); // [main-thread]
};

struct clap_host_timer_support {
    // The host chooses the id and writes it to timer_id; on_timer later brings it back, which
    // tells several timers apart. The host may adjust the period, so measure elapsed time and do
    // not count ticks.
    bool (*register_timer)(const clap_host* host, std::uint32_t period_ms,
                           clap_id* timer_id);                         // [main-thread]
    bool (*unregister_timer)(const clap_host* host, clap_id timer_id); // [main-thread]
};

enum : std::uint32_t {
    CLAP_POSIX_FD_READ = 1u << 0,
    CLAP_POSIX_FD_WRITE = 1u << 1,
    CLAP_POSIX_FD_ERROR = 1u << 2,
};

struct clap_plugin_posix_fd_support {
    // Notification repeats for as long as the condition lasts. A socket is writable nearly all the
    // time, so once the output is sent, WRITE has to be removed with modify_fd or this is called
    // without end.
    void (*on_fd)(const clap_plugin* plugin, int fd, std::uint32_t flags); // [main-thread]
};

struct clap_host_posix_fd_support {
    bool (*register_fd)(const clap_host* host, int fd, std::uint32_t flags); // [main-thread]
    // Replaces the whole set of flags. To add WRITE to a descriptor watched for READ, pass both,
    // which is 3; passing 2 would end the reading.
    bool (*modify_fd)(const clap_host* host, int fd, std::uint32_t flags);   // [main-thread]
    bool (*unregister_fd)(const clap_host* host, int fd);                    // [main-thread]
};

// ---------------------------------------------------------------------- thread-check, log, event registry

struct clap_host_thread_check {
    bool (*is_main_thread)(const clap_host* host);  // [any-thread]
    bool (*is_audio_thread)(const clap_host* host); // [any-thread]
};

enum : std::int32_t {
    CLAP_LOG_DEBUG = 0,
    CLAP_LOG_INFO = 1,
    CLAP_LOG_WARNING = 2,
    CLAP_LOG_ERROR = 3,
    CLAP_LOG_FATAL = 4,
    // The last two values say who is at fault and are not steps above FATAL. A filter of "severity
    // >= CLAP_LOG_ERROR" lets them through as well.
    CLAP_LOG_HOST_MISBEHAVING = 5,
    CLAP_LOG_PLUGIN_MISBEHAVING = 6,
};

struct clap_host_log {
    void (*log)(const clap_host* host, std::int32_t severity, const char* message); // [any-thread]
};

struct clap_host_event_registry {
    // Space ids besides 0 are given out by the host at run time, so they must be asked for by name
    // and not stored between sessions. Use space_id only when the result is true.
    bool (*query)(const clap_host* host, const char* space_name, std::uint16_t* space_id); // [main-thread]
};

// ------------------------------------------------------------------------------------------- preset-load

enum : std::uint32_t {
    CLAP_PRESET_DISCOVERY_LOCATION_FILE = 0,
    CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN = 1,
};

struct clap_plugin_preset_load {
    // For FILE, location is a path; for PLUGIN it is null and load_key alone names the preset.
    // load_key also picks one out of a file that holds several, and may be null where a file holds
    // just one.
    bool (*from_location)(const clap_plugin* plugin, std::uint32_t location_kind, const char* location,
                          const char* load_key); // [main-thread]
};

struct clap_host_preset_load {
    // Reports the result with the same location and key that were asked for, so the host can match
    // it to its preset browser.
    void (*on_error)(const clap_host* host, std::uint32_t location_kind, const char* location,
                     const char* load_key, std::int32_t os_error, const char* message); // [main-thread]
    void (*loaded)(const clap_host* host, std::uint32_t location_kind, const char* location,
                   const char* load_key); // [main-thread]
};

// -------------------------------------------------------------------------------------- preset discovery

enum : std::uint32_t {
    CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT = 1u << 0,
    CLAP_PRESET_DISCOVERY_IS_USER_CONTENT = 1u << 1,
    CLAP_PRESET_DISCOVERY_IS_DEMO_CONTENT = 1u << 2,
    CLAP_PRESET_DISCOVERY_IS_FAVORITE = 1u << 3,
};

using clap_timestamp = std::uint64_t; // seconds since the Unix epoch; 0 = unknown
// Zero is taken for "unknown", so a time at the epoch itself cannot be expressed.
static constexpr clap_timestamp CLAP_TIMESTAMP_UNKNOWN = 0;

struct clap_universal_plugin_id {
    const char* abi; // "clap" for CLAP
    const char* id;
};

// The host's; not thread-safe.
struct clap_preset_discovery_metadata_receiver {
    void* receiver_data;
    void (*on_error)(const clap_preset_discovery_metadata_receiver* receiver, std::int32_t os_error,
                     const char* error_message);
    // false: stop calling this receiver.
    bool (*begin_preset)(const clap_preset_discovery_metadata_receiver* receiver, const char* name,
                         const char* load_key);
    // This and the following add_ and set_ calls describe the preset opened by the latest
    // begin_preset. For a file with two presets the order is begin, details, begin, details; a
    // detail sent before the first begin belongs to nothing.
    void (*add_plugin_id)(const clap_preset_discovery_metadata_receiver* receiver,
                          const clap_universal_plugin_id* plugin_id);
    void (*set_soundpack_id)(const clap_preset_discovery_metadata_receiver* receiver,
                             const char* soundpack_id);
    // Without this call a preset takes over the flags declared for its location, so it is needed
    // only where a preset differs from them.
    void (*set_flags)(const clap_preset_discovery_metadata_receiver* receiver, std::uint32_t flags);
    void (*add_creator)(const clap_preset_discovery_metadata_receiver* receiver, const char* creator);
    void (*set_description)(const clap_preset_discovery_metadata_receiver* receiver, const char* description);
    void (*set_timestamps)(const clap_preset_discovery_metadata_receiver* receiver,
                           clap_timestamp creation_time, clap_timestamp modification_time);
    void (*add_feature)(const clap_preset_discovery_metadata_receiver* receiver, const char* feature);
    void (*add_extra_info)(const clap_preset_discovery_metadata_receiver* receiver, const char* key,
                           const char* value);
};

struct clap_preset_discovery_filetype {
    const char* name;
    const char* description;
    const char* file_extension; // without the dot
};

struct clap_preset_discovery_location {
    std::uint32_t flags;
    const char* name;
    // Decides how location is read, by the CLAP_PRESET_DISCOVERY_LOCATION_ values. This 32-bit
    // field sits between two pointers, so location starts at offset 24.
    std::uint32_t kind;
    const char* location; // null for a PLUGIN location
};

struct clap_preset_discovery_soundpack {
    std::uint32_t flags;
    const char* id;
    const char* name;
    const char* description;
    const char* homepage_url;
    const char* vendor;
    const char* image_path;
    clap_timestamp release_timestamp;
};

struct clap_preset_discovery_provider_descriptor {
    ::clap_version clap_version;
    const char* id;
    const char* name;
    const char* vendor;
};

// Not thread-safe. Everything is declared to the indexer inside init.
struct clap_preset_discovery_provider {
    const clap_preset_discovery_provider_descriptor* desc;
    void* provider_data;
    // init declares file types, locations and sound packs through the indexer given at creation.
    // The host then walks those locations and calls get_metadata for what it finds, with a
    // receiver that is valid during that call only.
    bool (*init)(const clap_preset_discovery_provider* provider);
    void (*destroy)(const clap_preset_discovery_provider* provider);
    bool (*get_metadata)(const clap_preset_discovery_provider* provider, std::uint32_t location_kind,
                         const char* location, const clap_preset_discovery_metadata_receiver* receiver);
    const void* (*get_extension)(const clap_preset_discovery_provider* provider, const char* extension_id);
};

// The host's; not thread-safe. Declarations never call back into the provider.
struct clap_preset_discovery_indexer {
    ::clap_version clap_version;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    void* indexer_data;
    // False means that the indexer refused the declaration, and the provider's init should then
    // fail too.
    bool (*declare_filetype)(const clap_preset_discovery_indexer* indexer,
                             const clap_preset_discovery_filetype* filetype);
    bool (*declare_location)(const clap_preset_discovery_indexer* indexer,
                             const clap_preset_discovery_location* location);
    bool (*declare_soundpack)(const clap_preset_discovery_indexer* indexer,
                              const clap_preset_discovery_soundpack* soundpack);
    const void* (*get_extension)(const clap_preset_discovery_indexer* indexer, const char* extension_id);
};

// [any-thread] every function.
struct clap_preset_discovery_factory {
    // Works as the plug-in factory does: count, then get_descriptor by index, then create with the
    // descriptor's id. The created provider declares nothing until its init is called.
    std::uint32_t (*count)(const clap_preset_discovery_factory* factory);
    const clap_preset_discovery_provider_descriptor* (*get_descriptor)(
        const clap_preset_discovery_factory* factory, std::uint32_t index);
    // No indexer call inside; the provider is freed through its destroy.
    const clap_preset_discovery_provider* (*create)(const clap_preset_discovery_factory* factory,
                                                    const clap_preset_discovery_indexer* indexer,
                                                    const char* provider_id);
};

} // extern "C"
