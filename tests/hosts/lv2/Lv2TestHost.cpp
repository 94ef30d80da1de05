/*
 * Plays the part of an LV2 host for tests: lilv loads a single bundle, instantiates the plug-in in
 * it and runs it block by block. World owns lilv's data and the URI map its instances share, so it
 * must outlive them. An Instance owns the buffers that its control and atom ports are connected
 * to. Controls are plain floats read through those connections, while MIDI, transport and panel
 * messages wait in lists until run() writes them out as atom sequences. Panel output is copied raw
 * after a run and decoded only when asked for. State passes through callbacks into a map from key
 * to bytes, and the signal makers at the end give repeatable input.
 */
#include "Lv2TestHost.h"

#include "TestEnvironment.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>
#include <lv2/presets/presets.h>
#include <lv2/time/time.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lv2host {

std::string bundleFolder() {
    // The closing slash matters: lilv takes a bundle as a directory URI and resolves the files in
    // it against that.
    return (testsupport::buildDirectory() / "lv2" / "Calvane.lv2").string() + "/";
}

// ---- URIDs

UridMap::UridMap() {
    // Both features carry this object's address, so it has to stay where it is for as long as a
    // plug-in may call back.
    mapData.handle = this;
    mapData.map = [](LV2_URID_Map_Handle handle, const char* uri) {
        return static_cast<UridMap*>(handle)->map(uri);
    };
    unmapData.handle = this;
    unmapData.unmap = [](LV2_URID_Unmap_Handle handle, LV2_URID urid) {
        return static_cast<UridMap*>(handle)->unmap(urid);
    };
}

// A URID is the position in the list plus one, because 0 is reserved for "no URID": the third
// distinct URI gets 3, and asking again finds the same entry. A new URI grows the list and so
// allocates.
LV2_URID UridMap::map(const char* uri) {
    for (std::size_t i = 0; i < uris.size(); ++i)
        if (uris[i] == uri) return static_cast<LV2_URID>(i + 1);
    uris.emplace_back(uri);
    return static_cast<LV2_URID>(uris.size());
}

const char* UridMap::unmap(LV2_URID urid) const {
    // The inverse of map(): 0 and numbers not handed out yet give null.
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
}

// ---- world

World::World(const std::string& bundle) : world(lilv_world_new()) {
    // Only this bundle is loaded, not the system's plug-in path, so an installed copy cannot be
    // picked up instead.
    LilvNode* bundleNode = lilv_new_file_uri(world, nullptr, bundle.c_str());
    lilv_world_load_bundle(world, bundleNode);
    lilv_node_free(bundleNode);
    // Null when the bundle does not hold the plug-in; presets() and the Instance constructor both
    // check for that.
    pluginData = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), node(kPluginUri));
}

World::~World() {
    // The nodes refer to data in the world, so they go first.
    for (LilvNode* n : nodes)
        lilv_node_free(n);
    lilv_world_free(world);
}

// The returned node belongs to the World and is freed in its destructor; callers must not free it.
// Each call makes a new node, even for a URI seen before.
LilvNode* World::node(const char* uri) {
    nodes.push_back(lilv_new_uri(world, uri));
    return nodes.back();
}

// Maps each preset's URI to its label, or to an empty string where it has none.
std::map<std::string, std::string> World::presets() {
    std::map<std::string, std::string> found;
    if (pluginData == nullptr) return found;
    LilvNodes* related = lilv_plugin_get_related(pluginData, node(LV2_PRESETS__Preset));
    // The word nodes is pasted by the macro into lilv's function names; it is not the member of
    // that name.
    LILV_FOREACH(nodes, i, related) {
        const LilvNode* preset = lilv_nodes_get(related, i);
        // The bundle's manifest may only point at a preset's own file, so the label can be looked
        // up only after this load.
        lilv_world_load_resource(world, preset);
        LilvNode* label = lilv_world_get(world, preset, node(LILV_NS_RDFS "label"), nullptr);
        found[lilv_node_as_uri(preset)] = label != nullptr ? lilv_node_as_string(label) : "";
        // Unlike the result of node(), this one is the caller's to free.
        lilv_node_free(label);
    }
    lilv_nodes_free(related);
    return found;
}

// ---- events

Event midiAt(std::uint64_t frame, std::vector<std::uint8_t> bytes) {
    // The frame counts from the start of render()'s input. For an event queued directly it counts
    // from the start of the next block.
    Event event{frame, Event::Type::Midi, std::move(bytes)};
    return event;
}

Event rollingAt(std::uint64_t frame, double beatsPerMinute) {
    return positionAt(frame, 1.0, beatsPerMinute);
}

// A negative number means "leave this property out": positionAt(24000, 0.0, -1.0) announces speed
// 0 and says nothing about the tempo. A zero is sent.
Event positionAt(std::uint64_t frame, double speed, double beatsPerMinute, double beatUnit) {
    Event event{frame, Event::Type::Position, {}};
    event.speed = speed;
    event.beatsPerMinute = beatsPerMinute;
    event.beatUnit = beatUnit;
    return event;
}

// ---- instance

Instance::Instance(World& world, double sampleRate, bool withMap)
    : world(world), controls(kControls, 0.0f), eventBuffer(8192, 0), transportBuffer(8192, 0),
      panelInBuffer(1024, 0), panelOutBuffer(1024, 0) {
    // This capacity is the log's hard limit: keepPanelOutput() drops a sequence that would not fit
    // rather than let the vector grow inside run().
    panelOutLog.reserve(1 << 16);
    if (world.plugin() == nullptr) return;
    LV2_Feature map{LV2_URID__map, world.urids().mapFeature()};
    LV2_Feature unmap{LV2_URID__unmap, world.urids().unmapFeature()};
    // lilv reads the list up to the null entry. Without the map the list is empty, and a plug-in
    // that requires it is expected to refuse, which leaves the instance null.
    const LV2_Feature* features[] = {&map, &unmap, nullptr};
    const LV2_Feature* none[] = {nullptr};
    instance = lilv_plugin_instantiate(world.plugin(), sampleRate, withMap ? features : none);
    if (instance == nullptr) return;
    // lilv writes one float for every port, audio and atom ports included, so this needs kPorts
    // entries although only the first kControls are kept. That copy relies on the controls being
    // ports 0 to kControls - 1.
    std::vector<float> defaults(kPorts, 0.0f);
    lilv_plugin_get_port_ranges_float(world.plugin(), nullptr, nullptr, defaults.data());
    std::copy_n(defaults.begin(), kControls, controls.begin());
    // The plug-in keeps these addresses, so controls must not be resized from here on. Writing an
    // element is all it takes to move a port.
    for (std::uint32_t i = 0; i < kControls; ++i)
        lilv_instance_connect_port(instance, i, &controls[i]);
    // The atom buffers are made of 64-bit words because atoms must start on 8-byte boundaries.
    lilv_instance_connect_port(instance, kEvents, eventBuffer.data());
    lilv_instance_connect_port(instance, kTransport, transportBuffer.data());
    lilv_instance_connect_port(instance, kMeter1, &meters[0]);
    lilv_instance_connect_port(instance, kMeter2, &meters[1]);
    lilv_instance_connect_port(instance, kPanelIn, panelInBuffer.data());
    lilv_instance_connect_port(instance, kPanelOut, panelOutBuffer.data());
    // Every URID the host side needs, mapped now: run() maps nothing new.
    lv2_atom_forge_init(&forge, world.urids().mapFeature());
    // Mapping a URI for the first time allocates, so one newly used on the way through run()
    // belongs in this list as well.
    for (const char* uri : {LV2_ATOM__Sequence,  LV2_ATOM__Object,
                            LV2_ATOM__Float,     LV2_ATOM__Double,
                            LV2_ATOM__Int,       LV2_ATOM__Long,
                            LV2_MIDI__MidiEvent, LV2_TIME__Position,
                            LV2_TIME__speed,     LV2_TIME__beatsPerMinute,
                            LV2_TIME__beatUnit,  LV2_ATOM__String,
                            LV2_ATOM__Vector,    LV2_ATOM__Chunk,
                            kProgramStateUri,    kCategoryUri,
                            kPresetNameUri,      kNameUri,
                            kValuesUri,          kProgramMessageUri,
                            kSelectMessageUri,   kRequestMessageUri})
        world.urids().map(uri);
    pending.reserve(256);
}

Instance::~Instance() {
    // The constructor leaves the instance null when the plug-in is missing or refuses to start.
    if (instance != nullptr) lilv_instance_free(instance);
}

// Each index must be below kControls, as nothing checks it here. The plug-in notices the values at
// its next run, and the last of two entries for one port wins.
void Instance::setControls(const std::vector<std::pair<int, float>>& values) {
    for (const auto& [index, value] : values)
        controls[static_cast<std::size_t>(index)] = value;
}

// lilv hands each port value in the preset to setValue, which writes it into controls, so the
// sound changes only with the next run. False means that no state could be built from the URI.
bool Instance::applyPreset(const std::string& presetUri) {
    LilvNode* preset = lilv_new_uri(world.get(), presetUri.c_str());
    lilv_world_load_resource(world.get(), preset);
    LilvState* state = lilv_state_new_from_world(world.get(), world.urids().mapFeature(), preset);
    lilv_node_free(preset);
    if (state == nullptr) return false;
    auto setValue = [](const char* symbol, void* self, const void* value, uint32_t size, uint32_t type) {
        auto* host = static_cast<Instance*>(self);
        LilvNode* symbolNode = lilv_new_string(host->world.get(), symbol);
        const LilvPort* port = lilv_plugin_get_port_by_symbol(host->world.plugin(), symbolNode);
        lilv_node_free(symbolNode);
        // Symbols that the plug-in lacks and values that are not a single float are skipped. The
        // type can be compared because the state was built with the same URI map.
        if (port == nullptr || size != sizeof(float) || type != host->world.urids().map(LV2_ATOM__Float))
            return;
        const std::uint32_t index = lilv_port_get_index(host->world.plugin(), port);
        // Ports past the controls have no slot in this array. memcpy is used because the value
        // comes as untyped bytes with no promise of alignment.
        if (index < kControls) std::memcpy(&host->controls[index], value, sizeof(float));
    };
    // As hosts do: the plug-in's restore sees the preset too (it holds port values only).
    lilv_state_restore(state, instance, setValue, this, 0, nullptr);
    lilv_state_free(state);
    return true;
}

void Instance::activate() {
    lilv_instance_activate(instance);
}

void Instance::deactivate() {
    lilv_instance_deactivate(instance);
}

void Instance::writeEvents(std::uint32_t frames) {
    // Insertion sort: stable and without allocation.
    for (std::size_t i = 1; i < pending.size(); ++i)
        for (std::size_t j = i; j > 0 && pending[j - 1].frame > pending[j].frame; --j)
            std::swap(pending[j - 1], pending[j]);
    // A sequence must run in ascending time, so both are drawn from the sorted list, each taking
    // only its own type. The list may be cleared only after the second pass.
    writeSequence(eventBuffer, Event::Type::Midi, frames);
    writeSequence(transportBuffer, Event::Type::Position, frames);
    pending.clear();
}

void Instance::writeSequence(std::vector<std::uint64_t>& buffer, Event::Type type, std::uint32_t frames) {
    UridMap& urids = world.urids();
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<std::uint8_t*>(buffer.data()),
                              buffer.size() * sizeof(std::uint64_t));
    LV2_Atom_Forge_Frame sequence;
    // The head is written even when nothing is pending; otherwise the plug-in would read the
    // previous block's events again.
    lv2_atom_forge_sequence_head(&forge, &sequence, 0);
    for (const Event& event : pending) {
        if (event.type != type) continue;
        // A frame past the end is pulled back to the block length: 900 in a block of 256 becomes
        // 256. Events from render() already lie inside the block.
        lv2_atom_forge_frame_time(&forge,
                                  static_cast<std::int64_t>(std::min<std::uint64_t>(event.frame, frames)));
        if (event.type == Event::Type::Midi) {
            // This writes the header alone, with the true byte count. The write after it adds the
            // bytes and pads them to 8, so a two-byte program change has size 2 but takes up 8
            // bytes of body.
            lv2_atom_forge_atom(&forge, static_cast<std::uint32_t>(event.midi.size()),
                                urids.map(LV2_MIDI__MidiEvent));
            lv2_atom_forge_write(&forge, event.midi.data(), static_cast<std::uint32_t>(event.midi.size()));
            continue;
        }
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object(&forge, &object, 0, urids.map(LV2_TIME__Position));
        // The comparison also leaves out a NaN, while infinity passes and is sent.
        if (event.speed >= 0.0) {
            lv2_atom_forge_key(&forge, urids.map(LV2_TIME__speed));
            lv2_atom_forge_float(&forge, static_cast<float>(event.speed));
        }
        if (event.beatsPerMinute >= 0.0) {
            lv2_atom_forge_key(&forge, urids.map(LV2_TIME__beatsPerMinute));
            lv2_atom_forge_float(&forge, static_cast<float>(event.beatsPerMinute));
        }
        if (event.beatUnit >= 0.0) {
            lv2_atom_forge_key(&forge, urids.map(LV2_TIME__beatUnit));
            lv2_atom_forge_int(&forge, static_cast<std::int32_t>(event.beatUnit));
        }
        // Frames close in reverse order of opening: the object before the next event starts, the
        // sequence last.
        lv2_atom_forge_pop(&forge, &object);
    }
    lv2_atom_forge_pop(&forge, &sequence);
}

void Instance::sendSelect(const std::string& category, const std::string& name) {
    // Goes out with the next run. The name must not be empty, since an empty name is what marks a
    // request in this list.
    panelPending.emplace_back(category, name);
}

void Instance::sendRequest() {
    panelPending.emplace_back(std::string(), std::string());
}

// Decodes what the runs have logged and hands it over by swapping, so each message is returned
// once. This allocates and therefore stays out of run().
std::vector<PanelProgram> Instance::takePanelPrograms() {
    readPanelMessages();
    std::vector<PanelProgram> heard;
    heard.swap(panelHeard);
    return heard;
}

void Instance::writePanelMessages() {
    UridMap& urids = world.urids();
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<std::uint8_t*>(panelInBuffer.data()),
                              panelInBuffer.size() * sizeof(std::uint64_t));
    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head(&forge, &sequence, 0);
    for (const auto& [category, name] : panelPending) {
        // All messages are stamped with the first frame and keep the order in which they were
        // queued.
        lv2_atom_forge_frame_time(&forge, 0);
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object(&forge, &object, 0,
                              urids.map(name.empty() ? kRequestMessageUri : kSelectMessageUri));
        if (!name.empty()) {
            lv2_atom_forge_key(&forge, urids.map(kCategoryUri));
            lv2_atom_forge_string(&forge, category.c_str(), static_cast<std::uint32_t>(category.size()));
            lv2_atom_forge_key(&forge, urids.map(kNameUri));
            lv2_atom_forge_string(&forge, name.c_str(), static_cast<std::uint32_t>(name.size()));
        }
        lv2_atom_forge_pop(&forge, &object);
    }
    lv2_atom_forge_pop(&forge, &sequence);
    panelPending.clear();
    // The output sequence: its capacity, as hosts hand it over.
    auto* out = reinterpret_cast<LV2_Atom*>(panelOutBuffer.data());
    // The plug-in overwrites this header with its sequence, so the capacity has to be set anew
    // before each run: 1024 words of 8 bytes less the 8-byte header gives 8184.
    out->size = static_cast<std::uint32_t>(panelOutBuffer.size() * sizeof(std::uint64_t) - sizeof(LV2_Atom));
    out->type = urids.map(LV2_ATOM__Chunk);
}

// After each run: the sequence's bytes, kept within the log's reserved room (no allocation inside run).
void Instance::keepPanelOutput() {
    const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*>(panelOutBuffer.data());
    // A type other than Sequence means the plug-in wrote none, for instance when the Chunk set
    // before the run is still there. A size of just the body header means a sequence without
    // events.
    if (sequence->atom.type != world.urids().map(LV2_ATOM__Sequence) ||
        sequence->atom.size <= sizeof(LV2_Atom_Sequence_Body))
        return;
    // Rounds header and body up to whole words, so the next sequence in the log starts aligned: a
    // size of 40 gives (8 + 40 + 7) / 8 = 6 words, a size of 41 gives 7.
    const std::size_t words = (sizeof(LV2_Atom) + sequence->atom.size + 7) / 8;
    if (panelOutLog.size() + words > panelOutLog.capacity()) return;
    panelOutLog.insert(panelOutLog.end(), panelOutBuffer.begin(),
                       panelOutBuffer.begin() + static_cast<long>(words));
}

void Instance::readPanelMessages() {
    std::size_t at = 0;
    while (at < panelOutLog.size()) {
        const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*>(&panelOutLog[at]);
        // This must be the same rounding as in keepPanelOutput(), or the next step would land in
        // the middle of a sequence.
        at += (sizeof(LV2_Atom) + sequence->atom.size + 7) / 8;
        readPanelSequence(sequence);
    }
    panelOutLog.clear();
}

void Instance::readPanelSequence(const LV2_Atom_Sequence* sequence) {
    UridMap& urids = world.urids();
    auto text = [&urids](const LV2_Atom* atom) {
        // A question mark stands for a missing or non-string property, which keeps it apart from a
        // string that is really empty.
        if (atom == nullptr || atom->type != urids.map(LV2_ATOM__String)) return std::string("?");
        return std::string(static_cast<const char*>(LV2_ATOM_BODY_CONST(atom)));
    };
    LV2_ATOM_SEQUENCE_FOREACH(sequence, event) {
        const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&event->body);
        if (event->body.type != urids.map(LV2_ATOM__Object) ||
            object->body.otype != urids.map(kProgramMessageUri))
            continue;
        const LV2_Atom* category = nullptr;
        const LV2_Atom* name = nullptr;
        const LV2_Atom* values = nullptr;
        // The closing 0 ends the argument list. Properties the object lacks leave their pointers
        // null, which the code below handles.
        lv2_atom_object_get(object, urids.map(kCategoryUri), &category, urids.map(kNameUri), &name,
                            urids.map(kValuesUri), &values, 0);
        PanelProgram program{text(category), text(name), {}};
        if (values != nullptr && values->type == urids.map(LV2_ATOM__Vector)) {
            const auto* vector = reinterpret_cast<const LV2_Atom_Vector*>(values);
            // The floats follow the vector's header. The atom's size also counts the 8-byte vector
            // body, so a size of 24 means (24 - 8) / 4 = 4 values.
            const auto* first = reinterpret_cast<const float*>(vector + 1);
            program.values.assign(first,
                                  first + (values->size - sizeof(LV2_Atom_Vector_Body)) / sizeof(float));
        }
        panelHeard.push_back(std::move(program));
    }
}

// Input sequences must be in place before the plug-in runs, and its panel output must be kept
// before the next call resets that buffer. Audio ports are connected anew each time because the
// pointers move with the block; input and output may be the same memory.
void Instance::run(const float* inL, const float* inR, float* outL, float* outR, std::uint32_t frames) {
    writeEvents(frames);
    writePanelMessages();
    lilv_instance_connect_port(instance, kInL, const_cast<float*>(inL));
    lilv_instance_connect_port(instance, kInR, const_cast<float*>(inR));
    lilv_instance_connect_port(instance, kOutL, outL);
    lilv_instance_connect_port(instance, kOutR, outR);
    lilv_instance_run(instance, frames);
    keepPanelOutput();
}

Stereo Instance::render(const Stereo& input, const std::vector<std::uint32_t>& blockSizes,
                        const std::vector<Event>& events) {
    const std::size_t total = input.left.size();
    Stereo output{std::vector<float>(total, 0.0f), std::vector<float>(total, 0.0f)};
    std::size_t position = 0;
    std::size_t block = 0;
    while (position < total) {
        // Block sizes repeat in a cycle and the last block is cut to fit: 600 frames with {256}
        // run as 256, 256 and 88. The list must not be empty, and at least one size must be above
        // zero.
        const std::size_t n =
            std::min<std::size_t>(blockSizes[block++ % blockSizes.size()], total - position);
        // The half-open range puts each event in exactly one block. With blocks of 256, frame
        // 48100 falls in the one starting at 47872 and is queued at 228. Events at or past the end
        // of the input are not sent.
        for (const Event& event : events)
            if (event.frame >= position && event.frame < position + n) {
                Event local = event;
                local.frame -= position;
                queue(local);
            }
        run(&input.left[position], &input.right[position], &output.left[position], &output.right[position],
            static_cast<std::uint32_t>(n));
        position += n;
    }
    return output;
}

// ---- state

namespace {

// The bytes are copied, because the plug-in's pointer need only be good during this call. The
// explicit size keeps embedded and closing zero bytes, and a key stored twice keeps the later
// value.
LV2_State_Status store(LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type,
                       uint32_t flags) {
    auto& stored = *static_cast<std::map<LV2_URID, Instance::Stored>*>(handle);
    stored[key] = {std::string(static_cast<const char*>(value), size), type, flags};
    return LV2_STATE_SUCCESS;
}

// The pointer leads into the map's own string, so the map must stay unchanged while the plug-in
// restores. Null tells the plug-in that the key was not saved.
const void* retrieve(LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) {
    const auto& stored = *static_cast<const std::map<LV2_URID, Instance::Stored>*>(handle);
    const auto found = stored.find(key);
    if (found == stored.end()) return nullptr;
    *size = found->second.value.size();
    *type = found->second.type;
    *flags = found->second.flags;
    return found->second.value.data();
}

// Null when the plug-in offers no state extension; save() and restore() then report
// LV2_STATE_ERR_NO_FEATURE.
const LV2_State_Interface* stateInterface(LilvInstance* instance) {
    return static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(instance, LV2_STATE__interface));
}

} // namespace

LV2_State_Status Instance::save(std::map<LV2_URID, Stored>& stored) {
    const LV2_State_Interface* state = stateInterface(instance);
    if (state == nullptr) return LV2_STATE_ERR_NO_FEATURE;
    return state->save(lilv_instance_get_handle(instance), store, &stored, LV2_STATE_IS_POD, nullptr);
}

std::string Instance::saveProgram() {
    std::map<LV2_URID, Stored> stored;
    if (save(stored) != LV2_STATE_SUCCESS) return "";
    std::string text = stored[world.urids().map(kProgramStateUri)].value;
    // The stored string carries its terminator, which is taken off so that tests can compare and
    // search plain text. An empty result can also mean that saving failed.
    while (!text.empty() && text.back() == 0)
        text.pop_back();
    return text;
}

LV2_State_Status Instance::restore(const std::map<LV2_URID, Stored>& stored) {
    const LV2_State_Interface* state = stateInterface(instance);
    if (state == nullptr) return LV2_STATE_ERR_NO_FEATURE;
    // The cast only fits the callback's untyped handle; retrieve() turns it back into a pointer to
    // const and does not change the map.
    return state->restore(lilv_instance_get_handle(instance), retrieve,
                          const_cast<std::map<LV2_URID, Stored>*>(&stored), 0, nullptr);
}

LV2_State_Status Instance::restoreProgram(const std::string& text) {
    std::map<LV2_URID, Stored> stored;
    // The terminator is part of an atom:String's size, so "abc" is stored as 4 bytes.
    stored[world.urids().map(kProgramStateUri)] = {text + std::string(1, '\0'),
                                                   world.urids().map(LV2_ATOM__String),
                                                   LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE};
    return restore(stored);
}

// ---- signals

Stereo impulseAt(double seconds, double length, double sampleRate) {
    const auto frames = static_cast<std::size_t>(length * sampleRate);
    Stereo signal{std::vector<float>(frames, 0.0f), std::vector<float>(frames, 0.0f)};
    // The impulse must fall inside the signal: at 48000 Hz, 4.0 seconds into 5.0 is frame 192000
    // of 240000.
    const auto at = static_cast<std::size_t>(seconds * sampleRate);
    signal.left[at] = signal.right[at] = 1.0f;
    return signal;
}

// Noise bursts and decaying tones on a 250 ms grid: something for every stage to chew on.
Stereo music(double seconds, double sampleRate) {
    const auto frames = static_cast<std::size_t>(seconds * sampleRate);
    Stereo signal{std::vector<float>(frames), std::vector<float>(frames)};
    // The fixed seed makes every call return the same samples, which tests rely on when they
    // compare separate renders. It must not be zero, as these shifts and XORs would then yield
    // zero for ever.
    std::uint32_t noise = 2463534242u;
    auto next = [&noise] {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        return static_cast<double>(noise) / 4294967295.0 * 2.0 - 1.0;
    };
    const auto tick = static_cast<std::size_t>(0.25 * sampleRate);
    for (std::size_t i = 0; i < frames; ++i) {
        // Even quarter seconds hold noise and odd ones a tone. Time restarts at each grid step, so
        // every burst or tone decays from its own beginning.
        const std::size_t k = i / tick;
        const double t = static_cast<double>(i % tick) / sampleRate;
        if (k % 2 == 0) {
            // Left and right draw separate noise values in turn, so the two channels differ.
            signal.left[i] = static_cast<float>(0.25 * next() * std::exp(-t / 0.03));
            signal.right[i] = static_cast<float>(0.25 * next() * std::exp(-t / 0.03));
        } else {
            // The pitch changes with the step: step 1 gives 220 * 1.25 = 275 Hz, step 3 gives 385,
            // and step 5 is back at 220.
            const double f = 220.0 * (1.0 + static_cast<double>(k % 5) * 0.25);
            const double v = 0.25 * std::sin(2.0 * M_PI * f * t) * std::exp(-t / 0.12);
            // Unequal gains keep the channels apart here too; the louder one stays within 0.25 *
            // 1.3 = 0.325.
            signal.left[i] = static_cast<float>(v * 0.7);
            signal.right[i] = static_cast<float>(v * 1.3);
        }
    }
    return signal;
}

} // namespace lv2host
