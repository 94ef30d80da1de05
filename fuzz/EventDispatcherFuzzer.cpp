// Blocks of any size, each with an event list of any shape and any host time, through a whole instance:
// MIDI of every kind (program changes run the core's program switch inside the block), foreign event
// types, null entries, offsets that are negative, unsorted or past the block, tempo and position that
// are not numbers. Each block's list is freed right after its block, as a host may do, so an event read
// after its block is caught. Properties: nothing crashes, leaks or reads freed memory; audio stays finite
// and bounded; the engine only holds normalised values.

#include "AudioCheck.h"
#include "FuzzCheck.h"
#include "FuzzEnvironment.h"
#include "FuzzInput.h"
#include "InstanceReset.h"

#include "DspEngine.h"
#include "EchoParameters.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kMaxFrames = 4096;
constexpr int kMaxEvents = 12;

std::unique_ptr<fuzzing::FuzzPluginInstance> instance;
int inputsOnInstance = 0;

// A host's event list: the header, the pointer array and the events, in separate allocations of exactly
// their size.
struct EventList {
    std::vector<std::unique_ptr<VstMidiEvent>> midi;
    std::vector<std::unique_ptr<VstEvent>> other;
    std::unique_ptr<unsigned char[]> storage;
    VstEvents* list = nullptr;
};

EventList makeList(fuzzing::FuzzInput& input, int frames) {
    EventList events;
    const int count = static_cast<int>(input.below(kMaxEvents + 1));
    const std::size_t bytes = sizeof(VstEvents) + sizeof(VstEvent*) * static_cast<std::size_t>(count);
    events.storage = std::make_unique<unsigned char[]>(bytes);
    events.list = reinterpret_cast<VstEvents*>(events.storage.get());
    events.list->numEvents = count;
    auto** entries = reinterpret_cast<VstEvent**>(events.storage.get() + offsetof(VstEvents, events));
    for (int i = 0; i < count; ++i) {
        const std::uint8_t kind = input.byte();
        VstInt32 delta = static_cast<VstInt32>(input.below(static_cast<std::size_t>(frames) + 2));
        if ((kind & 0x30) == 0x30) delta = input.i32();
        if ((kind & 0x0f) == 0x0f) {
            entries[i] = nullptr;
        } else if ((kind & 0x0f) == 0x0e) {
            auto event = std::make_unique<VstEvent>();
            event->type = (kind & 0x40) != 0 ? kVstSysExType : input.i32();
            event->byteSize = static_cast<VstInt32>(sizeof(VstEvent) - 8);
            event->deltaFrames = delta;
            entries[i] = event.get();
            events.other.push_back(std::move(event));
        } else {
            auto event = std::make_unique<VstMidiEvent>();
            event->type = kVstMidiType;
            event->byteSize = static_cast<VstInt32>(sizeof(VstMidiEvent) - 8);
            event->deltaFrames = delta;
            // Mostly program changes and controllers, the messages the engine acts on.
            const std::uint8_t status = input.byte();
            event->midiData[0] = static_cast<char>((kind & 0x80) != 0 ? status : (0xC0 | (status & 0x3f)));
            event->midiData[1] = static_cast<char>(input.byte());
            event->midiData[2] = static_cast<char>(input.byte());
            entries[i] = reinterpret_cast<VstEvent*>(event.get());
            events.midi.push_back(std::move(event));
        }
    }
    return events;
}

void setTime(fuzzing::FuzzPluginInstance& plugin, fuzzing::FuzzInput& input, double& ppq) {
    const std::uint8_t mode = input.byte();
    plugin.provideTime = (mode & 1) != 0;
    VstTimeInfo& time = plugin.timeInfo;
    time.flags = (mode & 2) != 0 ? input.i32()
                                 : kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid;
    if ((mode & 4) != 0) {
        time.tempo = input.anyDouble();
        time.ppqPos = input.anyDouble();
    } else {
        time.tempo = 20.0 + 480.0 * input.unit();
        time.ppqPos = ppq;
    }
}

void processBlock(fuzzing::FuzzPluginInstance& plugin, int frames) {
    static std::vector<float> inL(kMaxFrames), inR(kMaxFrames), outL(kMaxFrames), outR(kMaxFrames);
    for (int i = 0; i < frames; ++i) {
        inL[static_cast<std::size_t>(i)] =
            (i % 50 == 0) ? 1.0f : 0.1f * std::sin(0.07f * static_cast<float>(i));
        inR[static_cast<std::size_t>(i)] = -inL[static_cast<std::size_t>(i)];
    }
    float* inputs[2] = {inL.data(), inR.data()};
    float* outputs[2] = {outL.data(), outR.data()};
    plugin.process(inputs, outputs, frames);
    fuzzing::checkAudio(outL.data(), static_cast<std::size_t>(frames));
    fuzzing::checkAudio(outR.data(), static_cast<std::size_t>(frames));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::setUpFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (fuzzing::fuzzHome().empty()) LLVMFuzzerInitialize(nullptr, nullptr);
    fuzzing::FuzzPluginInstance& plugin = fuzzing::resetInstance(instance, inputsOnInstance, 2000);
    fuzzing::FuzzInput input(data, size);
    double ppq = 0.0;
    for (int block = 0; block < 24 && !input.empty(); ++block) {
        const std::uint8_t sizeKind = input.byte();
        int frames = static_cast<int>(input.below(257));
        if (sizeKind >= 240) frames = static_cast<int>(input.below(kMaxFrames + 1));
        setTime(plugin, input, ppq);
        {
            EventList events = makeList(input, frames);
            if ((sizeKind & 1) == 0 || events.list->numEvents > 0)
                plugin.dispatch(effProcessEvents, 0, 0, events.list);
            processBlock(plugin, frames);
        } // the list is gone, as after any host block
        ppq += frames / 48000.0 * 2.0;
    }
    for (int i = 0; i < EchoParameters::kCount; ++i) {
        const float value = plugin.engine().DmVal(i);
        FUZZ_CHECK(std::isfinite(value) && value >= 0.0f && value <= 1.0f, "engine values normalised");
    }
    plugin.provideTime = false;
    processBlock(plugin, 512);
    return 0;
}
