#include "Vst3Plugin.h"

#include "DspEngine.h"
#include "EchoParameters.h"
#include "EchoPlainReadings.h"
#include "EditorCore.h"
#include "PluginCore.h"
#include "PluginFactory.h"
#include "PresetManager.h"
#include "Program.h"
#include "Vst3EditorView.h"
#include "Vst3Strings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <thread>

// Index: creation · FUnknown · IPluginBase · IComponent · state streams · IAudioProcessor · processing ·
//        IEditController · parameters · IUnitInfo · HostPluginInterface · the editor's view

using namespace vst3;

namespace {

constexpr int kParameters = EchoParameters::kCount;
static_assert(Vst3Plugin::kProgramParameterId == static_cast<ParamID>(kParameters));

constexpr const char* kAudioInputName = "Stereo In";
constexpr const char* kMonoInputName = "Mono In";
constexpr const char* kAudioOutputName = "Stereo Out";
constexpr const char* kMidiInputName = "MIDI In";
constexpr const char* kProgramParameterName = "Program";
constexpr const char* kRootUnitName = "Calvane";
constexpr const char* kProgramListName = "Presets";
constexpr int32 kMidiChannels = 16;
// Bus slots of busActive.
constexpr std::size_t kAudioInSlot = 0, kAudioOutSlot = 1, kEventInSlot = 2;

// Every host entry point that can allocate ends here instead of letting an exception into the host.
template <class Work>
tresult guarded(Work&& work) {
    try {
        return work();
    } catch (...) {
        return kInternalError;
    }
}

int32 stepCountOf(int index) {
    const EchoParameters::Row& row = EchoParameters::row(index);
    switch (row.kind) {
    case EchoParameters::Kind::Switch:
        return 1;
    case EchoParameters::Kind::Steps:
        return row.steps - 1;
    case EchoParameters::Kind::Modes:
        return 2;
    case EchoParameters::Kind::Continuous:
        break;
    }
    return 0;
}

// The whole stream, up to limit + 1 bytes (more than limit is refused by the core). A read that gives
// nothing ends it; a short one need not (hosts' streams may hand out pieces).
std::string readAll(IBStream* stream, std::size_t limit) {
    std::string bytes;
    char buffer[4096];
    while (bytes.size() <= limit) {
        int32 got = 0;
        if (stream->read(buffer, static_cast<int32>(sizeof buffer), &got) != kResultOk || got <= 0) break;
        bytes.append(buffer,
                     static_cast<std::size_t>(std::min<int32>(got, static_cast<int32>(sizeof buffer))));
    }
    return bytes;
}

bool writeAll(IBStream* stream, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        int32 wrote = 0;
        const auto chunk = static_cast<int32>(std::min<std::size_t>(size, 1 << 20));
        if (stream->write(const_cast<char*>(bytes), chunk, &wrote) != kResultOk || wrote <= 0) return false;
        const std::size_t done = std::min(static_cast<std::size_t>(wrote), size);
        bytes += done;
        size -= done;
    }
    return true;
}

} // namespace

// ------------------------------------------------------------------------------------------- creation

Vst3Plugin* Vst3Plugin::create() {
    std::unique_ptr<PluginFactory, void (*)(PluginFactory*)> factory(PluginCore::entry(),
                                                                     PluginFactory::destroy);
    Vst3Plugin* plugin = new Vst3Plugin(*factory);
    factory.release(); // from here the plug-in ends the instance
    try {
        plugin->core->connectHostAdapter(plugin);
        plugin->programList.build(plugin->core->getPresetManager());
    } catch (...) {
        plugin->release();
        throw;
    }
    return plugin;
}

// Hosts make the instance on their UI thread.
Vst3Plugin::Vst3Plugin(PluginFactory& factory)
    : core(factory.getPluginInstance()), engine(&factory.getDspEngine()),
      uiThread(std::this_thread::get_id()) {}

// The core goes last: shutdown destroys the whole instance, factory included.
Vst3Plugin::~Vst3Plugin() {
    releaseHostObjects();
    core->shutdown();
}

void Vst3Plugin::releaseHostObjects() {
    if (handler != nullptr) handler->release();
    handler = nullptr;
    if (hostContext != nullptr) hostContext->release();
    hostContext = nullptr;
}

// -------------------------------------------------------------------------------------------- FUnknown

tresult Vst3Plugin::queryInterface(const TUID iid, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    *obj = nullptr;
    if (FUnknown::iid.matches(iid) || IPluginBase::iid.matches(iid) || IComponent::iid.matches(iid))
        *obj = static_cast<IComponent*>(this);
    else if (IAudioProcessor::iid.matches(iid))
        *obj = static_cast<IAudioProcessor*>(this);
    else if (IProcessContextRequirements::iid.matches(iid))
        *obj = static_cast<IProcessContextRequirements*>(this);
    else if (IEditController::iid.matches(iid))
        *obj = static_cast<IEditController*>(this);
    else if (IUnitInfo::iid.matches(iid))
        *obj = static_cast<IUnitInfo*>(this);
    else
        return kNoInterface;
    addRef();
    return kResultOk;
}

uint32 Vst3Plugin::addRef() {
    return references.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32 Vst3Plugin::release() {
    const uint32 left = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

// ----------------------------------------------------------------------------------------- IPluginBase

// Hosts initialise a single-component effect once as component and once more as controller (Ardour), and
// terminate it as often: the host context is kept from the first until the last terminate.
tresult Vst3Plugin::initialize(FUnknown* context) {
    if (initializations++ == 0 && context != nullptr) {
        context->addRef();
        hostContext = context;
    }
    return kResultOk;
}

tresult Vst3Plugin::terminate() {
    if (initializations > 0 && --initializations == 0) releaseHostObjects();
    return kResultOk;
}

// ------------------------------------------------------------------------------------------ IComponent

// The component is its own controller: there is no class to name.
tresult Vst3Plugin::getControllerClassId(TUID classId) {
    if (classId != nullptr) std::memset(classId, 0, sizeof(TUID));
    return kNotImplemented;
}

tresult Vst3Plugin::setIoMode(IoMode) {
    return kResultOk;
}

int32 Vst3Plugin::getBusCount(MediaType type, BusDirection dir) {
    if (type == kAudio) return dir == kInput || dir == kOutput ? 1 : 0;
    if (type == kEvent) return dir == kInput ? 1 : 0;
    return 0;
}

tresult Vst3Plugin::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) {
    if (index != 0 || getBusCount(type, dir) == 0) return kInvalidArgument;
    bus = BusInfo{};
    bus.mediaType = type;
    bus.direction = dir;
    bus.busType = kMain;
    bus.flags = BusInfo::kDefaultActive;
    const char* name = kMidiInputName;
    if (type == kEvent) {
        bus.channelCount = kMidiChannels;
    } else if (dir == kInput) {
        bus.channelCount = monoInput ? 1 : 2;
        name = monoInput ? kMonoInputName : kAudioInputName;
    } else {
        bus.channelCount = 2;
        name = kAudioOutputName;
    }
    Vst3Strings::toUtf16(name, bus.name, std::size(bus.name));
    return kResultOk;
}

tresult Vst3Plugin::getRoutingInfo(RoutingInfo&, RoutingInfo&) {
    return kNotImplemented;
}

tresult Vst3Plugin::activateBus(MediaType type, BusDirection dir, int32 index, TBool state) {
    if (index != 0 || getBusCount(type, dir) == 0) return kInvalidArgument;
    const std::size_t slot = type == kEvent ? kEventInSlot : dir == kInput ? kAudioInSlot : kAudioOutSlot;
    busActive[slot].store(state != 0, std::memory_order_relaxed);
    return kResultOk;
}

tresult Vst3Plugin::setActive(TBool state) {
    if (state != 0)
        engine->resume();
    else
        engine->suspend();
    return kResultOk;
}

// ------------------------------------------------------------------------------------------ state streams

// The component's state is the preset document, the same bytes as the VST 2.4 chunk.
tresult Vst3Plugin::setComponentSideState(IBStream* state) {
    if (state == nullptr) return kInvalidArgument;
    return guarded([&] {
        std::string bytes = readAll(state, static_cast<std::size_t>(PluginCore::kMaxChunkBytes));
        return core->setChunk(bytes.data(), static_cast<std::int32_t>(bytes.size()), false) == 1
                   ? kResultOk
                   : kResultFalse;
    });
}

tresult Vst3Plugin::getComponentSideState(IBStream* state) {
    if (state == nullptr) return kInvalidArgument;
    return guarded([&] {
        // A host saving now also saves its parameters: let it hear of a program change inside a block first.
        uiTick();
        void* data = nullptr;
        const std::int32_t size = core->getChunk(&data, false);
        if (size <= 0 || data == nullptr) return kInternalError;
        return writeAll(state, data, static_cast<std::size_t>(size)) ? kResultOk : kResultFalse;
    });
}

// The controller follows the component's state: it is the component, so only a state that differs from
// the one it holds (a host that loads the controller alone) is loaded again. Either way the host's own
// controls are then brought in line, every value told as after a program change: Ardour 7 shows a new
// instance's parameters at their defaults until told, and on loading a session it selects the preset it
// chose last before it restores the state, so the values it hears last must be the state's.
tresult Vst3Plugin::setComponentState(IBStream* state) {
    if (state == nullptr) return kInvalidArgument;
    return guarded([&] {
        std::string bytes = readAll(state, static_cast<std::size_t>(PluginCore::kMaxChunkBytes));
        void* current = nullptr;
        const std::int32_t currentSize = core->getChunk(&current, false);
        const bool holdsIt = currentSize >= 0 && static_cast<std::size_t>(currentSize) == bytes.size() &&
                             std::memcmp(current, bytes.data(), bytes.size()) == 0;
        if (!holdsIt && core->setChunk(bytes.data(), static_cast<std::int32_t>(bytes.size()), false) != 1)
            return kResultFalse;
        tellEveryValue();
        return kResultOk;
    });
}

// The controller keeps nothing of its own: every value is in the component's state.
tresult Vst3Plugin::setControllerSideState(IBStream* state) {
    return state != nullptr ? kResultOk : kInvalidArgument;
}

tresult Vst3Plugin::getControllerSideState(IBStream* state) {
    return state != nullptr ? kResultOk : kInvalidArgument;
}

// ------------------------------------------------------------------------------------- IAudioProcessor

// Stereo out; stereo or mono in (a mono input feeds both of the echo's inputs, as a VST 2.4 host's
// single input does).
tresult Vst3Plugin::setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                       int32 numOuts) {
    if (numIns != 1 || numOuts != 1 || inputs == nullptr || outputs == nullptr) return kResultFalse;
    if (outputs[0] != SpeakerArr::kStereo) return kResultFalse;
    if (inputs[0] != SpeakerArr::kStereo && inputs[0] != SpeakerArr::kMono) return kResultFalse;
    monoInput = inputs[0] == SpeakerArr::kMono;
    return kResultTrue;
}

tresult Vst3Plugin::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arrangement) {
    if (index != 0 || (dir != kInput && dir != kOutput)) return kInvalidArgument;
    arrangement = dir == kInput && monoInput ? SpeakerArr::kMono : SpeakerArr::kStereo;
    return kResultOk;
}

tresult Vst3Plugin::canProcessSampleSize(int32 symbolicSampleSize) {
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

tresult Vst3Plugin::setupProcessing(ProcessSetup& setup) {
    if (setup.symbolicSampleSize != kSample32) return kResultFalse;
    if (!std::isfinite(setup.sampleRate) || setup.sampleRate <= 0.0) return kInvalidArgument;
    engine->setSampleRate(static_cast<float>(setup.sampleRate));
    return kResultOk;
}

// Processing state lives in the engine, which resume (setActive) clears; this only says whether the host
// now sends its values through process.
tresult Vst3Plugin::setProcessing(TBool state) {
    processing.store(state != 0, std::memory_order_release);
    return kResultOk;
}

uint32 Vst3Plugin::getProcessContextRequirements() {
    return ProcessContextNeeds::kNeedTempo | ProcessContextNeeds::kNeedTransportState |
           ProcessContextNeeds::kNeedProjectTimeMusic;
}

// ---------------------------------------------------------------------------------------------- processing

tresult Vst3Plugin::process(ProcessData& data) {
    if (data.symbolicSampleSize != kSample32) return kInvalidArgument;
    if (data.numSamples < 0) return kInvalidArgument;
    const std::int32_t frames = data.numSamples;
    parameterInput.read(data.inputParameterChanges,
                        [](ParamID id) { return id < static_cast<ParamID>(kParameters); });
    midiInput.read(busActive[kEventInSlot].load(std::memory_order_relaxed) ? data.inputEvents : nullptr,
                   frames);

    AudioBusBuffers* output = data.numOutputs > 0 ? data.outputs : nullptr;
    // A parameter flush (no samples, or no buffers to fill): the values only.
    if (frames == 0 || output == nullptr || output->numChannels < 2 || output->channelBuffers32 == nullptr ||
        output->channelBuffers32[0] == nullptr || output->channelBuffers32[1] == nullptr) {
        parameterInput.applyDue(Vst3ParameterInput::kNone - 1,
                                [this](ParamID id, double value) { applyHostValue(id, value); });
        return kResultOk;
    }
    float* const out[2] = {output->channelBuffers32[0], output->channelBuffers32[1]};
    output->silenceFlags = 0;

    const AudioBusBuffers* input = data.numInputs > 0 ? data.inputs : nullptr;
    float* in[2] = {nullptr, nullptr};
    if (input != nullptr && input->numChannels >= 1 && input->channelBuffers32 != nullptr &&
        input->channelBuffers32[0] != nullptr) {
        in[0] = input->channelBuffers32[0];
        in[1] = input->numChannels >= 2 && input->channelBuffers32[1] != nullptr ? input->channelBuffers32[1]
                                                                                 : in[0];
    } else {
        // No input: silence, processed in place.
        std::fill_n(out[0], frames, 0.0f);
        std::fill_n(out[1], frames, 0.0f);
        in[0] = out[0];
        in[1] = out[1];
    }

    // Timed blocks while the transport plays, or when its tempo or position moved while stopped (the way a
    // VST 2.4 host flags a changed transport); untimed otherwise, so the engine keeps the last tempo.
    bool timed = false;
    double tempo = 120.0;
    double ppq = 0.0;
    double beatsPerSample = 0.0;
    if (const ProcessContext* context = data.processContext;
        context != nullptr && (context->state & ProcessContext::kTempoValid) != 0) {
        tempo = context->tempo;
        const double rate = context->sampleRate > 0.0 ? context->sampleRate : engine->getSampleRate();
        beatsPerSample = std::isfinite(tempo) && rate > 0.0 ? tempo / (60.0 * rate) : 0.0;
        ppq = (context->state & ProcessContext::kProjectTimeMusicValid) != 0
                  ? context->projectTimeMusic
                  : static_cast<double>(context->projectTimeSamples) * beatsPerSample;
        const bool playing = (context->state & ProcessContext::kPlaying) != 0;
        timed = playing || tempo != lastTempo || ppq != lastProjectMusic;
        lastTempo = tempo;
        lastProjectMusic = ppq;
    }

    std::int32_t from = 0;
    while (from < frames) {
        parameterInput.applyDue(from, [this](ParamID id, double value) { applyHostValue(id, value); });
        const std::int32_t to = std::min(parameterInput.nextOffset(), frames);
        processStretch(in, out, from, to, timed, ppq, beatsPerSample, tempo);
        from = to;
    }
    // Points at or beyond the block's end count from the next block on.
    parameterInput.applyDue(Vst3ParameterInput::kNone - 1,
                            [this](ParamID id, double value) { applyHostValue(id, value); });
    return kResultOk;
}

void Vst3Plugin::processStretch(float* const in[2], float* const out[2], std::int32_t from, std::int32_t to,
                                bool timed, double ppq, double beatsPerSample, double tempo) {
    float* inputs[2] = {in[0] + from, in[1] + from};
    float* outputs[2] = {out[0] + from, out[1] + from};
    if (midiInput.size() > 0) {
        if (VstEvents* events = midiInput.stretch(from, to)) engine->processEvents(events);
    }
    if (timed)
        engine->processReplacing(inputs, outputs, to - from, ppq + from * beatsPerSample, tempo);
    else
        engine->processReplacing(inputs, outputs, to - from);
}

// A value the program already holds is no change; one the editor is dragging is the host's echo of an
// older step of that drag. Ardour 7 keeps values in plain units as floats and sends them back through
// plainParamToNormalized, so its echo of a value it was told differs from it in the last bits: closer than
// kSameValue counts as the same (a host ramp then moves in steps of that size, far below hearing).
void Vst3Plugin::applyHostValue(ParamID id, double value) {
    const int index = static_cast<int>(id);
    if (heldByEditor[static_cast<std::size_t>(index)].load(std::memory_order_acquire)) return;
    if (std::isfinite(value) && std::fabs(value - currentValue(index)) <= kSameValue) return;
    core->setParameterFromHost(static_cast<unsigned long>(index), static_cast<float>(value));
}

// ------------------------------------------------------------------------------------ IEditController

int32 Vst3Plugin::getParameterCount() {
    return kParameters + 1;
}

bool Vst3Plugin::isParameter(ParamID id) const {
    return id < static_cast<ParamID>(kParameters);
}

float Vst3Plugin::currentValue(int index) const {
    const Program* program = core->getPresetManager().getCurrentProgram();
    return program != nullptr ? program->getParameterValue(static_cast<std::size_t>(index)) : 0.0f;
}

tresult Vst3Plugin::getParameterInfo(int32 paramIndex, ParameterInfo& info) {
    if (paramIndex < 0 || paramIndex > kParameters) return kInvalidArgument;
    info = ParameterInfo{};
    info.unitId = kRootUnitId;
    if (paramIndex == kParameters) {
        // The program list's parameter: never automated, since it changes the other, automatable ones.
        info.id = kProgramParameterId;
        Vst3Strings::toUtf16(kProgramParameterName, info.title, std::size(info.title));
        Vst3Strings::toUtf16(kProgramParameterName, info.shortTitle, std::size(info.shortTitle));
        info.stepCount = std::max(programList.size() - 1, 0);
        info.defaultNormalizedValue = 0.0;
        info.flags = ParameterInfo::kIsProgramChange | ParameterInfo::kIsList;
        return kResultOk;
    }
    const EchoParameters::Row& row = EchoParameters::row(paramIndex);
    info.id = static_cast<ParamID>(paramIndex);
    Vst3Strings::toUtf16(row.name, info.title, std::size(info.title));
    Vst3Strings::toUtf16(row.name, info.shortTitle, std::size(info.shortTitle));
    Vst3Strings::toUtf16(row.label != nullptr ? row.label : "", info.units, std::size(info.units));
    info.stepCount = stepCountOf(paramIndex);
    info.defaultNormalizedValue = core->requestDefaultValue(paramIndex);
    info.flags = ParameterInfo::kCanAutomate;
    return kResultOk;
}

tresult Vst3Plugin::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) {
    if (string == nullptr) return kInvalidArgument;
    return guarded([&] {
        if (id == kProgramParameterId) {
            const int last = std::max(programList.size() - 1, 0);
            const int entry = static_cast<int>(std::lround(std::clamp(valueNormalized, 0.0, 1.0) * last));
            Vst3Strings::toUtf16(programList.name(entry), string, 128);
            return kResultOk;
        }
        if (!isParameter(id)) return kInvalidArgument;
        char text[128];
        const float v =
            std::isfinite(valueNormalized) ? static_cast<float>(std::clamp(valueNormalized, 0.0, 1.0)) : 0.0f;
        const auto others = [this](int i) { return currentValue(i); };
        const int index = static_cast<int>(id);
        // What the engine makes of the value is what it shows (a synced time on its grid).
        EchoParameters::writeValueText(index, EchoParameters::engineValue(index, v, others), others, text,
                                       sizeof text);
        Vst3Strings::toUtf16(text, string, 128);
        return kResultOk;
    });
}

tresult Vst3Plugin::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) {
    if (string == nullptr) return kInvalidArgument;
    return guarded([&] {
        const std::string text = Vst3Strings::fromUtf16(string, 128);
        if (id == kProgramParameterId) {
            const int entry = programList.find(text);
            if (entry < 0) return kResultFalse;
            valueNormalized =
                programList.size() > 1 ? static_cast<double>(entry) / (programList.size() - 1) : 0.0;
            return kResultOk;
        }
        if (!isParameter(id)) return kInvalidArgument;
        float value = 0.0f;
        if (!EchoParameters::readValueText(
                static_cast<int>(id), text, [this](int i) { return currentValue(i); }, value))
            return kResultFalse;
        valueNormalized = value;
        return kResultOk;
    });
}

ParamValue Vst3Plugin::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) {
    if (id == kProgramParameterId) return std::lround(valueNormalized * std::max(programList.size() - 1, 0));
    if (!isParameter(id)) return valueNormalized;
    return EchoParameters::plainReading(static_cast<int>(id), static_cast<float>(valueNormalized));
}

ParamValue Vst3Plugin::plainParamToNormalized(ParamID id, ParamValue plainValue) {
    if (id == kProgramParameterId)
        return programList.size() > 1 ? std::clamp(plainValue / (programList.size() - 1), 0.0, 1.0) : 0.0;
    if (!isParameter(id)) return plainValue;
    return EchoParameters::normalisedFromPlainReading(static_cast<int>(id), plainValue);
}

ParamValue Vst3Plugin::getParamNormalized(ParamID id) {
    if (id == kProgramParameterId) {
        const int entry = programList.indexOf(core->getPresetManager().getCurrentProgram());
        if (entry >= 0) lastProgramEntry.store(entry, std::memory_order_relaxed);
        return programList.size() > 1
                   ? static_cast<double>(lastProgramEntry.load(std::memory_order_relaxed)) /
                         (programList.size() - 1)
                   : 0.0;
    }
    return isParameter(id) ? currentValue(static_cast<int>(id)) : 0.0;
}

// While processing runs the host hands the same value to process, where it takes effect at its sample;
// applying it here too would move it ahead of its time.
tresult Vst3Plugin::setParamNormalized(ParamID id, ParamValue value) {
    if (!std::isfinite(value)) return kInvalidArgument;
    if (id == kProgramParameterId) {
        const int last = std::max(programList.size() - 1, 0);
        const int entry = static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * last));
        // Ardour 7 turns a MIDI program change into this call on its audio thread, where no program may
        // be switched: the choice waits for the UI thread.
        if (std::this_thread::get_id() != uiThread) {
            pendingProgramEntry.store(entry, std::memory_order_release);
            return kResultOk;
        }
        return selectListEntry(entry);
    }
    if (!isParameter(id)) return kInvalidArgument;
    if (!processing.load(std::memory_order_acquire)) applyHostValue(id, value);
    return kResultOk;
}

tresult Vst3Plugin::setComponentHandler(IComponentHandler* newHandler) {
    if (newHandler == handler) return kResultOk;
    if (newHandler != nullptr) newHandler->addRef();
    if (handler != nullptr) handler->release();
    handler = newHandler;
    return kResultOk;
}

IPlugView* Vst3Plugin::createView(FIDString name) {
    if (name != nullptr && std::strcmp(name, kEditorViewType) != 0) return nullptr;
    // One editor per instance: a second view while the first lives gets nothing.
    if (editor == nullptr || view != nullptr) return nullptr;
    try {
        uiTick();
        view = new Vst3EditorView(*this, *editor);
        return view;
    } catch (...) {
        return nullptr;
    }
}

// The host chose a preset from the program list: the toolbar's way, and the host hears every value.
tresult Vst3Plugin::selectListEntry(int index) {
    return guarded([&] {
        unsigned long category = 0;
        unsigned long program = 0;
        if (!programList.locate(core->getPresetManager(), index, category, program)) return kResultFalse;
        lastProgramEntry.store(index, std::memory_order_relaxed);
        hostSelectingProgram = true;
        const bool selected = core->selectProgramFromHost(category, program);
        hostSelectingProgram = false;
        return selected ? kResultOk : kResultFalse;
    });
}

// ------------------------------------------------------------------------------------------- IUnitInfo

tresult Vst3Plugin::getUnitInfo(int32 unitIndex, UnitInfo& info) {
    if (unitIndex != 0) return kInvalidArgument;
    info = UnitInfo{};
    info.id = kRootUnitId;
    info.parentUnitId = kNoParentUnitId;
    Vst3Strings::toUtf16(kRootUnitName, info.name, std::size(info.name));
    info.programListId = kProgramListId;
    return kResultOk;
}

tresult Vst3Plugin::getProgramListInfo(int32 listIndex, ProgramListInfo& info) {
    if (listIndex != 0) return kInvalidArgument;
    info = ProgramListInfo{};
    info.id = kProgramListId;
    Vst3Strings::toUtf16(kProgramListName, info.name, std::size(info.name));
    info.programCount = programList.size();
    return kResultOk;
}

tresult Vst3Plugin::getProgramName(ProgramListID listId, int32 programIndex, String128 name) {
    if (listId != kProgramListId || programIndex < 0 || programIndex >= programList.size() || name == nullptr)
        return kInvalidArgument;
    Vst3Strings::toUtf16(programList.name(programIndex), name, 128);
    return kResultOk;
}

tresult Vst3Plugin::selectUnit(UnitID unitId) {
    return unitId == kRootUnitId ? kResultOk : kInvalidArgument;
}

tresult Vst3Plugin::getUnitByBus(MediaType type, int32 dir, int32 busIndex, int32, UnitID& unitId) {
    if (busIndex != 0 || getBusCount(type, dir) == 0) return kInvalidArgument;
    unitId = kRootUnitId;
    return kResultOk;
}

// ---------------------------------------------------------------------------------- HostPluginInterface

void Vst3Plugin::automate(int index, float value) {
    if (handler == nullptr || index < 0 || index >= kParameters) return;
    const auto id = static_cast<ParamID>(index);
    // Inside a gesture the host has had its beginEdit; anything else is a change of its own.
    if (gestureOpen[static_cast<std::size_t>(index)]) {
        handler->performEdit(id, value);
        return;
    }
    handler->beginEdit(id);
    handler->performEdit(id, value);
    handler->endEdit(id);
}

void Vst3Plugin::beginGesture(int index) {
    if (index < 0 || index >= kParameters) return;
    gestureOpen[static_cast<std::size_t>(index)] = true;
    heldByEditor[static_cast<std::size_t>(index)].store(true, std::memory_order_release);
    if (handler != nullptr) handler->beginEdit(static_cast<ParamID>(index));
}

void Vst3Plugin::endGesture(int index) {
    if (index < 0 || index >= kParameters) return;
    if (handler != nullptr) handler->endEdit(static_cast<ParamID>(index));
    gestureOpen[static_cast<std::size_t>(index)] = false;
    heldByEditor[static_cast<std::size_t>(index)].store(false, std::memory_order_release);
}

// A preset the host chose itself: each value reaches the host as an edit, the restart waits for the next
// UI tick. Ardour 7 calls setParamNormalized for its program parameter holding a lock its
// restartComponent waits for.
void Vst3Plugin::refreshDisplay() {
    if (hostSelectingProgram) {
        valuesChangedPending.store(true, std::memory_order_release);
        return;
    }
    if (handler != nullptr) handler->restartComponent(RestartFlags::kParamValuesChanged);
}

bool Vst3Plugin::canResizeEditor() {
    return view != nullptr && view->canAskForSize();
}

bool Vst3Plugin::resizeEditor(int width, int height) {
    return view != nullptr && view->askForSize(width, height);
}

void Vst3Plugin::tellEveryValue() {
    refreshDisplay();
    for (int i = 0; i < kParameters; ++i)
        automate(i, currentValue(i));
}

// A program change inside a block replaced every value: the host reads them again.
// What waits for the UI thread: a program the host chose on another thread, then the news of a program
// change inside a block.
void Vst3Plugin::uiTick() {
    const int entry = pendingProgramEntry.exchange(-1, std::memory_order_acq_rel);
    if (entry >= 0) selectListEntry(entry);
    if (valuesChangedPending.exchange(false, std::memory_order_acq_rel) && handler != nullptr)
        handler->restartComponent(RestartFlags::kParamValuesChanged);
}

// ------------------------------------------------------------------------------------ the editor's view

void Vst3Plugin::viewGone(Vst3EditorView* gone) {
    if (view == gone) view = nullptr;
}
