#include "Lv2Plugin.h"

#include "DspEngine.h"
#include "Platform.h"
#include "PluginCore.h"
#include "PluginFactory.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>
#include <lv2/time/time.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

// Index: creation · ports · processing · events · state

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
    : core(factory.getPluginInstance()), engine(&factory.getDspEngine()), sampleRate(sampleRate) {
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
    sendChangedControls();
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
// toggles; the engine reads switches as on from 0.5, so the toggle becomes 0 or 1.
void Lv2Plugin::sendChangedControls() {
    const bool all = sendAllControls.exchange(false, std::memory_order_acquire);
    for (std::uint32_t i = 0; i < kControlCount; ++i) {
        if (controls[i] == nullptr) continue;
        const float raw = *controls[i];
        const auto bits = std::bit_cast<std::uint32_t>(raw);
        if (!all && bits == lastControlBits[i]) continue;
        lastControlBits[i] = bits;
        if (!std::isfinite(raw)) continue;
        core->setParameterFromHost(i, portReading(i, raw));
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

LV2_State_Status Lv2Plugin::save(LV2_State_Store_Function store, LV2_State_Handle handle) {
    if (store == nullptr) return LV2_STATE_ERR_UNKNOWN;
    void* data = nullptr;
    const std::int32_t size = core->getChunk(&data, false);
    if (size <= 0 || data == nullptr) return LV2_STATE_ERR_UNKNOWN;
    // An atom:String carries its terminator; the chunk text is a std::string, which has one.
    return store(handle, uris.programState, data, static_cast<std::size_t>(size) + 1, uris.atomString,
                 LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status Lv2Plugin::restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) {
    if (retrieve == nullptr) return LV2_STATE_ERR_UNKNOWN;
    std::size_t size = 0;
    std::uint32_t type = 0;
    std::uint32_t flags = 0;
    const void* value = retrieve(handle, uris.programState, &size, &type, &flags);
    // A preset of port values only: the ports say it all.
    if (value == nullptr) return LV2_STATE_SUCCESS;
    if (type != uris.atomString) return LV2_STATE_ERR_BAD_TYPE;
    const char* text = static_cast<const char*>(value);
    while (size > 0 && text[size - 1] == 0)
        --size;
    if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return LV2_STATE_ERR_UNKNOWN;
    if (core->setChunk(const_cast<char*>(text), static_cast<std::int32_t>(size), false) == 0)
        return LV2_STATE_ERR_UNKNOWN;
    sendAllControls.store(true, std::memory_order_release);
    return LV2_STATE_SUCCESS;
}
