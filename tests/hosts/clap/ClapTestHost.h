#pragma once

// A CLAP host of our own, written from the same fact sheet as the plug-in (abi/clap): it loads a built
// .clap module with dlopen, creates instances through the factory and drives them as hosts do, and it
// records what the plug-in calls back, with the thread each call came on. A callback on a thread the
// interface does not allow for it (or in a state it does not allow) is a violation; tests read them.
//
// Threads: the thread that made the Host is its main thread; code run through onAudioThread() is on its
// audio thread.
//
// Index: threads · module · host · event lists · streams · instance

#include "ClapAbi.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace claptest {

// -------------------------------------------------------------------------------------------- threads

// Runs work on a thread of its own that the host calls its audio thread, and waits for it.
void onAudioThread(const std::function<void()>& work);
bool isAudioThread();

// ---------------------------------------------------------------------------------------------- module

class Module {
public:
    explicit Module(const std::string& path);
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    bool loaded() const { return entry != nullptr; }
    const std::string& error() const { return problem; }
    const clap_plugin_entry* entry = nullptr;
    const std::string path;

    bool init() { return entry->init(path.c_str()); }
    void deinit() { entry->deinit(); }
    const void* factory(const char* id) const { return entry->get_factory(id); }
    const clap_plugin_factory* pluginFactory() const {
        return static_cast<const clap_plugin_factory*>(factory(CLAP_PLUGIN_FACTORY_ID));
    }

private:
    void* handle = nullptr;
    std::string problem;
};

// ------------------------------------------------------------------------------------------------ host

class Host {
public:
    Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    const clap_host* record() const { return &hostRecord; }

    // What the plug-in asked for, in order (callback names), and the calls that broke the thread rules.
    std::vector<std::string> calls() const;
    std::vector<std::string> violations() const;
    int count(const std::string& call) const;
    void forget();

    // Set by the instance around its own calls, for the rules that depend on the state.
    std::atomic<bool> initialised{false};
    std::atomic<bool> activating{false};
    std::atomic<bool> processing{false};

    // gui: the sizes asked for with request_resize, and whether to grant them.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> resizeRequests;
    bool grantResize = true;
    // timer support: the registered timers and their periods.
    std::map<clap_id, std::uint32_t> timers;
    // log: every message.
    std::vector<std::string> messages;
    // offer timer support (a host may not)
    bool offerTimers = true;

private:
    friend struct HostCallbacks;
    void note(const char* call, bool allowed);

    clap_host hostRecord{};
    std::thread::id mainThread;
    mutable std::mutex mutex;
    std::vector<std::string> recorded;
    std::vector<std::string> broken;
    clap_id nextTimer = 1;
};

// -------------------------------------------------------------------------------------------- events

// The host's input list: events copied in, sorted by the caller.
class InputEvents {
public:
    InputEvents();
    template <class Event>
    void add(const Event& event) {
        static_assert(std::is_trivially_copyable_v<Event>);
        std::vector<std::uint8_t> bytes(sizeof event);
        std::memcpy(bytes.data(), &event, sizeof event);
        events.push_back(std::move(bytes));
    }
    void clear() { events.clear(); }
    // The list points at this object wherever it has moved.
    const clap_input_events* list() const {
        record.ctx = const_cast<InputEvents*>(this);
        return &record;
    }

    static clap_event_param_value paramValue(std::uint32_t time, clap_id id, double value);
    static clap_event_midi midi(std::uint32_t time, std::uint8_t status, std::uint8_t data1,
                                std::uint8_t data2);
    static clap_event_transport transport(std::uint32_t time, double tempo, double beats, bool playing);

private:
    mutable clap_input_events record{};
    std::vector<std::vector<std::uint8_t>> events;
};

// The host's output list: what the plug-in pushes, copied; it may be told to refuse.
class OutputEvents {
public:
    OutputEvents();
    const clap_output_events* list() const {
        record.ctx = const_cast<OutputEvents*>(this);
        return &record;
    }
    void clear() { events.clear(); }

    struct Event {
        std::uint16_t type;
        std::uint32_t time;
        std::uint32_t flags;
        clap_id id;
        double value;
    };
    std::vector<Event> events;
    std::size_t refuseAfter = static_cast<std::size_t>(-1);

private:
    mutable clap_output_events record{};
};

// -------------------------------------------------------------------------------------------- streams

// Streams that move at most `piece` bytes per call.
class OutputStream {
public:
    explicit OutputStream(std::uint64_t piece = 1 << 20);
    const clap_ostream* stream() const { return &record; }
    std::vector<std::uint8_t> bytes;
    int calls = 0;

private:
    clap_ostream record{};
    std::uint64_t piece;
};

class InputStream {
public:
    InputStream(std::vector<std::uint8_t> bytes, std::uint64_t piece = 1 << 20);
    const clap_istream* stream() const { return &record; }
    int calls = 0;

private:
    clap_istream record{};
    std::vector<std::uint8_t> bytes;
    std::uint64_t piece;
    std::uint64_t position = 0;
};

// ------------------------------------------------------------------------------------------- instance

// Stereo audio of one block, the host's own buffers; outputs start as a NaN marker, as validators do.
struct Audio {
    explicit Audio(std::uint32_t frames = 0) { resize(frames); }
    void resize(std::uint32_t frames);
    std::vector<float> inL, inR, outL, outR;
};

class Instance {
public:
    Instance(Module& module, Host& host, const char* id = nullptr);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    bool valid() const { return plugin != nullptr; }
    const clap_plugin* plugin = nullptr;

    template <class Table>
    const Table* extension(const char* id) const {
        return static_cast<const Table*>(plugin->get_extension(plugin, id));
    }
    const clap_plugin_params* params() const { return extension<clap_plugin_params>(CLAP_EXT_PARAMS); }
    const clap_plugin_state* state() const { return extension<clap_plugin_state>(CLAP_EXT_STATE); }
    const clap_plugin_gui* gui() const { return extension<clap_plugin_gui>(CLAP_EXT_GUI); }

    bool activate(double rate, std::uint32_t maxFrames = 4096);
    void deactivate();
    // Both on the audio thread, as the interface has them.
    bool start();
    void stop();

    // [audio-thread] One block; out-of-place unless inPlace (then the input buffers carry the output).
    std::int32_t process(Audio& audio, std::uint32_t frames, const InputEvents* in = nullptr,
                         OutputEvents* out = nullptr, const clap_event_transport* transport = nullptr,
                         bool inPlace = false, std::uint32_t offset = 0);

    double value(clap_id id) const;
    std::vector<double> values() const;
    std::vector<std::uint8_t> save(std::uint64_t piece = 1 << 20) const;
    bool load(const std::vector<std::uint8_t>& bytes, std::uint64_t piece = 1 << 20) const;
    // Parameter values set through flush (main thread, inactive).
    void flush(const InputEvents& in, OutputEvents* out = nullptr) const;

private:
    Host& host;
    bool active = false;
    bool processing = false;
    std::int64_t steadyTime = 0;
};

} // namespace claptest
