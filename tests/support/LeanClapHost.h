#pragma once

// A CLAP host that allocates nothing once an instance runs, the CLAP sibling of LeanVstHost.h: it loads a
// module with dlopen, creates instances through its factory, feeds blocks with parameter, MIDI and
// transport events from fixed-size lists, and counts what the plug-in tells it instead of recording it.
// For measurements of what the plug-in does (allocation counting, benchmarks), where a recording host
// would disturb the figures. Header-only, so benchmarks can use it without the test libraries.

#include "ClapAbi.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <string>

namespace leanhost {

class LeanClapModule {
public:
    explicit LeanClapModule(const std::string& path) {
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* reason = dlerror();
            error = reason != nullptr ? reason : "dlopen failed";
            return;
        }
        entry = static_cast<const clap_plugin_entry*>(dlsym(handle, "clap_entry"));
        if (entry == nullptr || !entry->init(path.c_str())) {
            error = "no usable clap_entry";
            entry = nullptr;
            return;
        }
        factory = static_cast<const clap_plugin_factory*>(entry->get_factory(CLAP_PLUGIN_FACTORY_ID));
    }
    ~LeanClapModule() {
        if (entry != nullptr) entry->deinit();
        if (handle != nullptr) dlclose(handle);
    }
    LeanClapModule(const LeanClapModule&) = delete;
    LeanClapModule& operator=(const LeanClapModule&) = delete;

    bool valid() const { return factory != nullptr; }
    const std::string& getError() const { return error; }
    const clap_plugin_factory* factory = nullptr;

private:
    void* handle = nullptr;
    const clap_plugin_entry* entry = nullptr;
    std::string error;
};

// The input events of one block, of fixed capacity; events must be added in time order.
template <std::size_t Capacity>
class LeanClapEvents {
public:
    LeanClapEvents() {
        record.ctx = this;
        record.size = [](const clap_input_events* list) {
            return static_cast<std::uint32_t>(static_cast<const LeanClapEvents*>(list->ctx)->count);
        };
        record.get = [](const clap_input_events* list, std::uint32_t index) -> const clap_event_header* {
            const auto* self = static_cast<const LeanClapEvents*>(list->ctx);
            return index < self->count ? &self->slots[index].header : nullptr;
        };
    }
    LeanClapEvents(const LeanClapEvents&) = delete;
    LeanClapEvents& operator=(const LeanClapEvents&) = delete;

    void clear() { count = 0; }
    bool addValue(std::uint32_t time, clap_id id, double value) {
        if (count >= Capacity) return false;
        clap_event_param_value& event = slots[count++].value;
        event = {};
        event.header = {sizeof event, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
        event.param_id = id;
        event.note_id = -1;
        event.port_index = event.channel = event.key = -1;
        event.value = value;
        return true;
    }
    bool addMidi(std::uint32_t time, std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
        if (count >= Capacity) return false;
        clap_event_midi& event = slots[count++].midi;
        event = {};
        event.header = {sizeof event, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI, 0};
        event.data[0] = status;
        event.data[1] = data1;
        event.data[2] = data2;
        return true;
    }
    const clap_input_events* list() const { return &record; }

private:
    union Slot {
        clap_event_header header;
        clap_event_param_value value;
        clap_event_midi midi;
    };
    std::array<Slot, Capacity> slots{};
    std::size_t count = 0;
    clap_input_events record{};
};

class LeanClapInstance {
public:
    explicit LeanClapInstance(const LeanClapModule& module) {
        hostRecord.clap_version = CLAP_VERSION;
        hostRecord.host_data = this;
        hostRecord.name = "lean host";
        hostRecord.version = "1";
        hostRecord.get_extension = &LeanClapInstance::extension;
        hostRecord.request_restart = [](const clap_host*) {};
        hostRecord.request_process = [](const clap_host*) {};
        hostRecord.request_callback = [](const clap_host*) {};
        output.ctx = this;
        output.try_push = [](const clap_output_events* list, const clap_event_header*) {
            ++static_cast<LeanClapInstance*>(list->ctx)->outputEvents;
            return true;
        };
        if (!module.valid()) return;
        const clap_plugin_descriptor* descriptor = module.factory->get_plugin_descriptor(module.factory, 0);
        plugin = module.factory->create_plugin(module.factory, &hostRecord, descriptor->id);
        if (plugin != nullptr && !plugin->init(plugin)) {
            plugin->destroy(plugin);
            plugin = nullptr;
        }
    }
    ~LeanClapInstance() {
        if (plugin == nullptr) return;
        if (processing) plugin->stop_processing(plugin);
        if (active) plugin->deactivate(plugin);
        plugin->destroy(plugin);
    }
    LeanClapInstance(const LeanClapInstance&) = delete;
    LeanClapInstance& operator=(const LeanClapInstance&) = delete;

    bool valid() const { return plugin != nullptr; }

    // Activated and processing, as a host does before the first block.
    void start(double sampleRate, std::uint32_t maxFrames) {
        active = plugin->activate(plugin, sampleRate, 1, maxFrames);
        processing = active && plugin->start_processing(plugin);
    }

    // One block, out of place; a null transport is a free-running host's.
    std::int32_t process(float** inputs, float** outputs, std::uint32_t frames,
                         const clap_input_events* events, const clap_event_transport* transport = nullptr) {
        clap_audio_buffer in{inputs, nullptr, 2, 0, 0};
        clap_audio_buffer out{outputs, nullptr, 2, 0, 0};
        clap_process block{};
        block.steady_time = steadyTime;
        block.frames_count = frames;
        block.transport = transport;
        block.audio_inputs = &in;
        block.audio_outputs = &out;
        block.audio_inputs_count = 1;
        block.audio_outputs_count = 1;
        block.in_events = events != nullptr ? events : noEvents.list();
        block.out_events = &output;
        steadyTime += frames;
        return plugin->process(plugin, &block);
    }

    template <class Table>
    const Table* extension(const char* id) const {
        return static_cast<const Table*>(plugin->get_extension(plugin, id));
    }

    const clap_plugin* plugin = nullptr;
    long outputEvents = 0;
    std::atomic<long> flushRequests{0};
    std::atomic<long> tailChanges{0};

private:
    static LeanClapInstance& of(const clap_host* host) {
        return *static_cast<LeanClapInstance*>(host->host_data);
    }
    static const void* extension(const clap_host*, const char* id) {
        static constexpr clap_host_params kParams = {[](const clap_host*, std::uint32_t) {},
                                                     [](const clap_host*, clap_id, std::uint32_t) {},
                                                     [](const clap_host* host) { ++of(host).flushRequests; }};
        static constexpr clap_host_tail kTail = {[](const clap_host* host) { ++of(host).tailChanges; }};
        static constexpr clap_host_state kState = {[](const clap_host*) {}};
        if (std::strcmp(id, CLAP_EXT_PARAMS) == 0) return &kParams;
        if (std::strcmp(id, CLAP_EXT_TAIL) == 0) return &kTail;
        if (std::strcmp(id, CLAP_EXT_STATE) == 0) return &kState;
        return nullptr;
    }

    clap_host hostRecord{};
    clap_output_events output{};
    LeanClapEvents<1> noEvents;
    bool active = false;
    bool processing = false;
    std::int64_t steadyTime = 0;
};

} // namespace leanhost
