#include "Lv2Plugin.h"

#include "DspEngine.h"
#include "MeteringData.h"
#include "Platform.h"
#include "PluginCore.h"
#include "PluginFactory.h"
#include "PresetManager.h"
#include "Program.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>
#include <lv2/time/time.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// Index: creation · ports · processing · events · panel · state

using namespace Lv2PortLayout;

namespace {

const LV2_URID_Map* findUridMap(const LV2_Feature* const* features) {
    for (const LV2_Feature* const* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp((*feature)->URI, LV2_URID__map) == 0) {
            const auto* map = static_cast<const LV2_URID_Map*>((*feature)->data);
            return map != nullptr && map->map != nullptr ? map : nullptr;
        }
    return nullptr;
}

} // namespace

Lv2Plugin* Lv2Plugin::create(double sampleRate, const char* bundlePath, const LV2_Feature* const* features) {
    const LV2_URID_Map* map = findUridMap(features);
    if (map == nullptr) return nullptr;
    // The factory presets travel inside the bundle; the loader cannot tell us where an LV2 module lies.
    if (bundlePath != nullptr && bundlePath[0] != 0)
        Platform::setResourceDirectory(Platform::appendPathComponent(bundlePath, kResourceFolder));
    std::unique_ptr<PluginFactory, void (*)(PluginFactory*)> factory(PluginCore::entry(),
                                                                     PluginFactory::destroy);
    std::unique_ptr<Lv2Plugin> plugin(new Lv2Plugin(*factory, *map, sampleRate));
    factory.release(); // from here the adapter ends the instance
    plugin->core->connectHostAdapter(plugin.get());
    plugin->engine->setSampleRate(static_cast<float>(sampleRate));
    return plugin.release();
}

Lv2Plugin::Lv2Plugin(PluginFactory& factory, const LV2_URID_Map& map, double sampleRate)
    : core(factory.getPluginInstance()), engine(&factory.getDspEngine()), meter(&factory.getMeteringData()),
      panelUris(map), sampleRate(sampleRate) {
    // The forge maps its atom types here, once; run() only writes.
    lv2_atom_forge_init(&forge, const_cast<LV2_URID_Map*>(&map));
    auto urid = [&map](const char* uri) { return map.map(map.handle, uri); };
    uris.atomBlank = urid(LV2_ATOM__Blank);
    uris.atomObject = urid(LV2_ATOM__Object);
    uris.atomFloat = urid(LV2_ATOM__Float);
    uris.atomDouble = urid(LV2_ATOM__Double);
    uris.atomInt = urid(LV2_ATOM__Int);
    uris.atomLong = urid(LV2_ATOM__Long);
    uris.atomString = urid(LV2_ATOM__String);
    uris.atomSequence = urid(LV2_ATOM__Sequence);
    uris.midiEvent = urid(LV2_MIDI__MidiEvent);
    uris.timePosition = urid(LV2_TIME__Position);
    uris.timeSpeed = urid(LV2_TIME__speed);
    uris.timeBeatsPerMinute = urid(LV2_TIME__beatsPerMinute);
    uris.timeBeatUnit = urid(LV2_TIME__beatUnit);
    uris.timeBeatsPerBar = urid(LV2_TIME__beatsPerBar);
    uris.timeBar = urid(LV2_TIME__bar);
    uris.timeBarBeat = urid(LV2_TIME__barBeat);
    uris.timeBeat = urid(LV2_TIME__beat);
    uris.programState = urid(kProgramStateUri);
    uris.categoryState = urid(kCategoryStateUri);
    uris.presetNameState = urid(kPresetNameStateUri);
    uris.portsState = urid(kPortsStateUri);
    for (auto& bits : lastControlBits)
        bits.store(kUnseen, std::memory_order_relaxed);
}

// The core goes first: shutdown destroys the whole instance, factory included.
Lv2Plugin::~Lv2Plugin() {
    core->shutdown();
}

void Lv2Plugin::connectPort(std::uint32_t port, void* data) {
    if (port < kControlCount) {
        controls[port] = static_cast<const float*>(data);
        return;
    }
    switch (port) {
    case kInputLeft:
        inputs[0] = static_cast<const float*>(data);
        break;
    case kInputRight:
        inputs[1] = static_cast<const float*>(data);
        break;
    case kOutputLeft:
        outputs[0] = static_cast<float*>(data);
        break;
    case kOutputRight:
        outputs[1] = static_cast<float*>(data);
        break;
    case kEvents:
        events = data;
        break;
    case kTransport:
        transportEvents = data;
        break;
    case kMeter1:
    case kMeter2:
        meterPorts[port - kMeter1] = static_cast<float*>(data);
        break;
    case kPanelIn:
        panelIn = data;
        break;
    case kPanelOut:
        panelOut = data;
        break;
    default:
        break;
    }
}

void Lv2Plugin::activate() {
    engine->resume();
}

void Lv2Plugin::deactivate() {
    engine->suspend();
}

void Lv2Plugin::run(std::uint32_t frames) {
    // A restored state replaces the first block's send of every port (due at instantiation).
    const bool all = sendAllControls.exchange(false, std::memory_order_acquire);
    if (takeAfterStateNext.exchange(false, std::memory_order_acquire))
        takeControlsAfterState();
    else
        sendControls(all);
    if (tellPanelNext.exchange(false, std::memory_order_acquire)) tellPanelAfterBlock = true;
    readPanelMessages();
    process(frames);
    publishLevels(frames);
    writePanelMessages();
}

void Lv2Plugin::process(std::uint32_t frames) {
    midi.clear();
    // Positions may come on either port; the transport port's, read last, win.
    readEvents(events, frames, true);
    readEvents(transportEvents, frames, false);
    // Every port is connected before run by contract; a host that forgets one gets nothing written
    // rather than a crash.
    if (outputs[0] == nullptr || outputs[1] == nullptr ||
        frames > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) {
        transport.endBlock(frames, sampleRate);
        return;
    }
    if (inputs[0] == nullptr || inputs[1] == nullptr) {
        std::fill_n(outputs[0], frames, 0.0f);
        std::fill_n(outputs[1], frames, 0.0f);
        transport.endBlock(frames, sampleRate);
        return;
    }
    // The engine takes the VST signature; it never writes its inputs (in-place buffers are fine).
    float* in[2] = {const_cast<float*>(inputs[0]), const_cast<float*>(inputs[1])};
    const int count = static_cast<int>(frames);
    engine->processEvents(midi.list());
    const Lv2Transport::BlockTiming timing = transport.blockTiming();
    if (timing.timed)
        engine->processReplacing(in, outputs, count, timing.ppqPosition, timing.tempo);
    else
        engine->processReplacing(in, outputs, count);
    transport.endBlock(frames, sampleRate);
}

// Host values are normalised by contract; a value that is no number is ignored and one outside 0..1 is
// brought into it, so neither reaches the core. A toggle is on for any value above zero, as LV2 defines
// toggles; the engine reads switches as on from 0.5, so the toggle becomes 0 or 1. A value the engine
// reads as it reads the program's (a preset's 0.3 for a three-way mode and the port's 0.5) changes
// nothing, so a host echoing the program back neither edits it nor marks it changed.
void Lv2Plugin::sendControls(bool all) {
    const Program* program = core->getPresetManager().getCurrentProgram();
    for (std::uint32_t i = 0; i < kControlCount; ++i) {
        if (controls[i] == nullptr) continue;
        const float raw = *controls[i];
        const auto bits = std::bit_cast<std::uint32_t>(raw);
        if (!all && bits == lastControlBits[i].load(std::memory_order_relaxed)) continue;
        lastControlBits[i].store(bits, std::memory_order_relaxed);
        if (!std::isfinite(raw)) continue;
        takeControl(i, raw, program);
    }
}

void Lv2Plugin::takeControl(std::uint32_t i, float raw, const Program* program) {
    const float value = portReading(i, raw);
    if (program != nullptr &&
        std::bit_cast<std::uint32_t>(presentedValue(i, value)) ==
            std::bit_cast<std::uint32_t>(presentedValue(i, program->getParameterValue(i))))
        return;
    core->setParameterFromHost(i, value);
}

// A port that still holds the value it had when the state was saved is the host's restored copy: the
// state already holds what came of it (a program change since, perhaps), except that the document keeps
// six significant digits, so where the two agree to those the port's exact value is the program's. Any
// other value was set after the plug-in last ran (or the plug-in never ran before saving) and is taken.
void Lv2Plugin::takeControlsAfterState() {
    const Program* program = core->getPresetManager().getCurrentProgram();
    for (std::uint32_t i = 0; i < kControlCount; ++i) {
        if (controls[i] == nullptr) continue;
        const float raw = *controls[i];
        lastControlBits[i].store(std::bit_cast<std::uint32_t>(raw), std::memory_order_relaxed);
        if (!std::isfinite(raw)) continue;
        if (std::fabs(raw - restoredPorts[i]) <= kSavedPortTolerance) {
            const float exact = portReading(i, restoredPorts[i]);
            const float saved = program != nullptr ? program->getParameterValue(i) : exact;
            if (exact != saved && std::fabs(exact - saved) <= kDocumentPrecision * std::fabs(saved))
                core->setParameterFromHost(i, exact);
            continue;
        }
        takeControl(i, raw, program);
    }
}

void Lv2Plugin::readEvents(const void* port, std::uint32_t frames, bool takeMidi) {
    const auto* sequence = static_cast<const LV2_Atom_Sequence*>(port);
    if (sequence == nullptr || sequence->atom.type != uris.atomSequence) return;
    // Time stamps are frames. The sequence's unit field cannot say otherwise: Ardour 7 leaves it unset
    // in the buffers it hands over.
    const std::int64_t lastFrame = frames > 0 ? static_cast<std::int64_t>(frames) - 1 : 0;
    LV2_ATOM_SEQUENCE_FOREACH(sequence, event) {
        const auto frame =
            static_cast<std::uint32_t>(std::clamp<std::int64_t>(event->time.frames, 0, lastFrame));
        if (event->body.type == uris.midiEvent && takeMidi) {
            midi.add(frame, static_cast<const std::uint8_t*>(LV2_ATOM_BODY_CONST(&event->body)),
                     event->body.size);
        } else if ((event->body.type == uris.atomObject || event->body.type == uris.atomBlank) &&
                   event->body.size >= sizeof(LV2_Atom_Object_Body)) {
            const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&event->body);
            if (object->body.otype == uris.timePosition)
                transport.applyPosition(readPosition(object), frame, sampleRate);
        }
    }
}

Lv2Transport::Position Lv2Plugin::readPosition(const void* atomObject) const {
    const auto* object = static_cast<const LV2_Atom_Object*>(atomObject);
    const LV2_Atom* speed = nullptr;
    const LV2_Atom* beatsPerMinute = nullptr;
    const LV2_Atom* beatUnit = nullptr;
    const LV2_Atom* beatsPerBar = nullptr;
    const LV2_Atom* bar = nullptr;
    const LV2_Atom* barBeat = nullptr;
    const LV2_Atom* beat = nullptr;
    lv2_atom_object_get(object, uris.timeSpeed, &speed, uris.timeBeatsPerMinute, &beatsPerMinute,
                        uris.timeBeatUnit, &beatUnit, uris.timeBeatsPerBar, &beatsPerBar, uris.timeBar, &bar,
                        uris.timeBarBeat, &barBeat, uris.timeBeat, &beat, 0);
    Lv2Transport::Position position;
    position.speed = numberOf(speed);
    position.beatsPerMinute = numberOf(beatsPerMinute);
    position.beatUnit = numberOf(beatUnit);
    position.beatsPerBar = numberOf(beatsPerBar);
    position.bar = numberOf(bar);
    position.barBeat = numberOf(barBeat);
    position.beat = numberOf(beat);
    return position;
}

// Hosts differ in the number types they use for time fields; anything else counts as absent.
double Lv2Plugin::numberOf(const void* value) const {
    const auto* atom = static_cast<const LV2_Atom*>(value);
    if (atom == nullptr) return Lv2Transport::kAbsent;
    if (atom->type == uris.atomFloat && atom->size >= sizeof(float))
        return reinterpret_cast<const LV2_Atom_Float*>(atom)->body;
    if (atom->type == uris.atomDouble && atom->size >= sizeof(double))
        return reinterpret_cast<const LV2_Atom_Double*>(atom)->body;
    if (atom->type == uris.atomInt && atom->size >= sizeof(std::int32_t))
        return reinterpret_cast<const LV2_Atom_Int*>(atom)->body;
    if (atom->type == uris.atomLong && atom->size >= sizeof(std::int64_t))
        return static_cast<double>(reinterpret_cast<const LV2_Atom_Long*>(atom)->body);
    return Lv2Transport::kAbsent;
}

// ------------------------------------------------------------------------------------------------ panel

// Select: the panel's program, by name from this instance's own list (the panel's is the same list,
// loaded from the same folders), then every port that differs from it, so its values arrive whichever
// order the host delivers the message and the port writes in. A program this instance does not list (a
// preset the panel saved since this instance loaded its list) is not followed: the panel is told what
// plays instead.
void Lv2Plugin::readPanelMessages() {
    const auto* sequence = static_cast<const LV2_Atom_Sequence*>(panelIn);
    if (sequence == nullptr || sequence->atom.type != uris.atomSequence) return;
    LV2_ATOM_SEQUENCE_FOREACH(sequence, event) {
        const Lv2PanelMessages::Message message = Lv2PanelMessages::read(
            panelUris, &event->body, static_cast<std::uint32_t>(sizeof(LV2_Atom)) + event->body.size);
        switch (message.kind) {
        case Lv2PanelMessages::Kind::Select:
            if (core->selectProgramByName(message.category, message.name))
                sendControls(true);
            else
                tellPanelAfterBlock = true;
            break;
        case Lv2PanelMessages::Kind::Request:
            tellPanelAfterBlock = true;
            break;
        case Lv2PanelMessages::Kind::Program:
        case Lv2PanelMessages::Kind::None:
            break;
        }
    }
}

// The output sequence is written every block (empty when there is nothing to tell), as hosts expect.
void Lv2Plugin::writePanelMessages() {
    auto* sequence = static_cast<LV2_Atom_Sequence*>(panelOut);
    if (sequence == nullptr) return;
    const std::uint32_t capacity = sequence->atom.size;
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<std::uint8_t*>(sequence), capacity + sizeof(LV2_Atom));
    LV2_Atom_Forge_Frame frame;
    if (lv2_atom_forge_sequence_head(&forge, &frame, 0) == 0) return;
    const Program* program = core->getPresetManager().getCurrentProgram();
    if (tellPanelAfterBlock && program != nullptr) {
        std::array<float, kControlCount> values{};
        for (std::uint32_t i = 0; i < kControlCount; ++i)
            values[i] = program->getParameterValue(i);
        // Too little room: the panel is told after the next block.
        tellPanelAfterBlock =
            !(lv2_atom_forge_frame_time(&forge, 0) != 0 &&
              Lv2PanelMessages::writeProgram(forge, panelUris, program->getCategory(), program->getName(),
                                             values.data(), kControlCount));
    }
    lv2_atom_forge_pop(&forge, &frame);
}

// The engine publishes the peak of the 1024 samples after each poll and then rests until the next; this
// adapter is its only reader (the instance has no editor) and polls as often as a panel shows levels,
// so the engine measures no more than for the VST module's open editor. The ports hold the pair until
// the next.
void Lv2Plugin::publishLevels(std::uint32_t frames) {
    framesSinceLevels += frames;
    float left = 0.0f;
    float right = 0.0f;
    if (framesSinceLevels >= sampleRate / kLevelsPerSecond && meter->pollLevels(left, right)) {
        framesSinceLevels = 0.0;
        levels[0] = std::isfinite(left) ? std::clamp(left, 0.0f, 1.0f) : 0.0f;
        levels[1] = std::isfinite(right) ? std::clamp(right, 0.0f, 1.0f) : 0.0f;
    }
    for (int i = 0; i < 2; ++i)
        if (meterPorts[i] != nullptr) *meterPorts[i] = levels[i];
}

// ------------------------------------------------------------------------------------------------ state

namespace {

std::string_view stringValue(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle, LV2_URID key,
                             LV2_URID stringType) {
    std::size_t size = 0;
    std::uint32_t type = 0;
    std::uint32_t flags = 0;
    const void* value = retrieve(handle, key, &size, &type, &flags);
    if (value == nullptr || type != stringType) return {};
    const char* text = static_cast<const char*>(value);
    while (size > 0 && text[size - 1] == 0)
        --size;
    return {text, size};
}

} // namespace

// The program as the preset document (the VST 2.4 chunk's bytes) and its category, which the document
// does not carry.
LV2_State_Status Lv2Plugin::save(LV2_State_Store_Function store, LV2_State_Handle handle) {
    if (store == nullptr) return LV2_STATE_ERR_UNKNOWN;
    void* data = nullptr;
    const std::int32_t size = core->getChunk(&data, false);
    if (size <= 0 || data == nullptr) return LV2_STATE_ERR_UNKNOWN;
    // An atom:String carries its terminator; the chunk text is a std::string, which has one.
    const LV2_State_Status status = store(handle, uris.programState, data, static_cast<std::size_t>(size) + 1,
                                          uris.atomString, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
    if (status != LV2_STATE_SUCCESS) return status;
    const Program* program = core->getPresetManager().getCurrentProgram();
    const std::string category = program != nullptr ? program->getCategory() : std::string();
    const LV2_State_Status stored = store(handle, uris.categoryState, category.c_str(), category.size() + 1,
                                          uris.atomString, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
    if (stored != LV2_STATE_SUCCESS) return stored;
    // The port values the program reflects: what the plug-in last took from each port ("-": never read).
    std::string ports;
    for (std::uint32_t i = 0; i < kControlCount; ++i) {
        const auto bits = lastControlBits[i].load(std::memory_order_relaxed);
        const float value = std::bit_cast<float>(bits);
        char number[32] = "-";
        if (bits != kUnseen && std::isfinite(value)) std::snprintf(number, sizeof number, "%.9g", value);
        if (i > 0) ports += ' ';
        ports += number;
    }
    return store(handle, uris.portsState, ports.c_str(), ports.size() + 1, uris.atomString,
                 LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

// A saved program is filed under «Project presets» as every host state is; a factory preset of the
// manifest is named by category and name and selected from the list, as the host's own choice of it.
LV2_State_Status Lv2Plugin::restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) {
    if (retrieve == nullptr) return LV2_STATE_ERR_UNKNOWN;
    tellPanelNext.store(true, std::memory_order_release);
    std::size_t size = 0;
    std::uint32_t type = 0;
    std::uint32_t flags = 0;
    const void* value = retrieve(handle, uris.programState, &size, &type, &flags);
    if (value == nullptr) {
        const std::string_view name = stringValue(retrieve, handle, uris.presetNameState, uris.atomString);
        const std::string_view category = stringValue(retrieve, handle, uris.categoryState, uris.atomString);
        // The preset's ports are its values; a preset of port values only (or one of a list this build no
        // longer has) says it all in them.
        if (!name.empty()) selectListedProgram(category, name);
        takeControlsAfterRestore(false);
        return LV2_STATE_SUCCESS;
    }
    if (type != uris.atomString) return LV2_STATE_ERR_BAD_TYPE;
    const char* text = static_cast<const char*>(value);
    while (size > 0 && text[size - 1] == 0)
        --size;
    if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return LV2_STATE_ERR_UNKNOWN;
    if (core->setChunk(const_cast<char*>(text), static_cast<std::int32_t>(size), false) == 0)
        return LV2_STATE_ERR_UNKNOWN;
    takeControlsAfterRestore(readSavedPorts(stringValue(retrieve, handle, uris.portsState, uris.atomString)));
    return LV2_STATE_SUCCESS;
}

// "v0 v1 ... v38", "-" for a port not known; false (nothing kept) unless all 39 read.
bool Lv2Plugin::readSavedPorts(std::string_view text) {
    std::array<float, kControlCount> values{};
    std::string copy(text);
    const char* at = copy.c_str();
    for (std::uint32_t i = 0; i < kControlCount; ++i) {
        while (*at == ' ')
            ++at;
        if (*at == '-' && (at[1] == ' ' || at[1] == 0)) {
            values[i] = std::numeric_limits<float>::quiet_NaN();
            ++at;
            continue;
        }
        char* end = nullptr;
        values[i] = std::strtof(at, &end);
        if (end == at) return false;
        at = end;
    }
    restoredPorts = values;
    return true;
}

// The last restore decides what the next block does with the ports.
void Lv2Plugin::takeControlsAfterRestore(bool withPorts) {
    sendAllControls.store(!withPorts, std::memory_order_release);
    takeAfterStateNext.store(withPorts, std::memory_order_release);
}

bool Lv2Plugin::selectListedProgram(std::string_view category, std::string_view name) {
    PresetManager& presets = core->getPresetManager();
    const std::vector<std::string> categories = presets.getCategories();
    for (std::size_t c = 0; c < categories.size(); ++c) {
        if (categories[c] != category) continue;
        const std::vector<Program*> programs = presets.getProgramsInCategory(categories[c].c_str());
        for (std::size_t p = 0; p < programs.size(); ++p)
            if (programs[p]->getName() == name) return core->selectProgramFromHost(c, p);
    }
    return false;
}
