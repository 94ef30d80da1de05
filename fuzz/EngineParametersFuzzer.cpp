// The parameter and value-text paths of a whole instance with arbitrary indexes, values and buffer sizes:
// host automation through the effect record and through the core, the engine's own setter, value texts
// and labels through the effect (host-sized buffers), the engine and the core (any size), interleaved
// with blocks of any size. Properties: nothing crashes, leaks or writes past a buffer; every text ends
// inside its buffer; the engine and the program only ever hold normalised values; audio stays finite and
// bounded.

#include "AudioCheck.h"
#include "FuzzCheck.h"
#include "FuzzEnvironment.h"
#include "FuzzInput.h"
#include "InstanceReset.h"

#include "DspEngine.h"
#include "EchoParameters.h"
#include "PluginCore.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kParameters = EchoParameters::kCount;
constexpr int kMaxFrames = 4096;

std::unique_ptr<fuzzing::FuzzPluginInstance> instance;
int inputsOnInstance = 0;

// An index that is usually a real one and sometimes anything at all.
int anyIndex(fuzzing::FuzzInput& input) {
    const std::uint8_t kind = input.byte();
    if (kind < 200) return kind % kParameters;
    if (kind < 230) return kParameters + kind % 4 - 2;
    return input.i32();
}

// A value that is usually inside 0..1 and sometimes any bit pattern.
float anyValue(fuzzing::FuzzInput& input) {
    return input.byte() < 160 ? input.unit() : input.anyFloat();
}

// A buffer of exactly `size` bytes (at least one, so the pointer is real) filled with a marker.
std::vector<char> textBuffer(std::size_t size) {
    return std::vector<char>(size == 0 ? 1 : size, '\x7f');
}

void checkTerminated(const std::vector<char>& buffer, std::size_t size) {
    if (size == 0) return;
    FUZZ_CHECK(std::memchr(buffer.data(), 0, size) != nullptr, "a text ends inside its buffer");
}

void processBlock(fuzzing::FuzzPluginInstance& plugin, int frames, float level) {
    static std::vector<float> inL(kMaxFrames), inR(kMaxFrames), outL(kMaxFrames), outR(kMaxFrames);
    for (int i = 0; i < frames; ++i) {
        inL[static_cast<std::size_t>(i)] = level * std::sin(0.05f * static_cast<float>(i));
        inR[static_cast<std::size_t>(i)] = level * std::cos(0.031f * static_cast<float>(i));
    }
    float* inputs[2] = {inL.data(), inR.data()};
    float* outputs[2] = {outL.data(), outR.data()};
    plugin.process(inputs, outputs, frames);
    fuzzing::checkAudio(outL.data(), static_cast<std::size_t>(frames));
    fuzzing::checkAudio(outR.data(), static_cast<std::size_t>(frames));
}

void checkValues(fuzzing::FuzzPluginInstance& plugin) {
    for (int i = 0; i < kParameters; ++i) {
        const float engine = plugin.engine().DmVal(i);
        const float program = plugin.effect()->getParameter(plugin.effect(), i);
        FUZZ_CHECK(std::isfinite(engine) && engine >= 0.0f && engine <= 1.0f, "engine values normalised");
        FUZZ_CHECK(std::isfinite(program) && program >= 0.0f && program <= 1.0f, "program values normalised");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::setUpFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (fuzzing::fuzzHome().empty()) LLVMFuzzerInitialize(nullptr, nullptr);
    fuzzing::FuzzPluginInstance& plugin = fuzzing::resetInstance(instance, inputsOnInstance, 2000);
    AEffect* effect = plugin.effect();
    fuzzing::FuzzInput input(data, size);
    for (int step = 0; step < 64 && !input.empty(); ++step) {
        switch (input.byte() % 9) {
        case 0: // host automation as hosts send it
            effect->setParameter(effect, anyIndex(input), anyValue(input));
            break;
        case 1: // the core's entry for host values, any index
            plugin.core().setParameterFromHost(static_cast<unsigned long>(input.i32()), anyValue(input));
            break;
        case 2: // the engine's own setter, any index and value
            plugin.engine().setParameter(anyIndex(input), anyValue(input));
            break;
        case 3: { // value text, label and name through the effect, in buffers the size hosts give
            const int index = anyIndex(input);
            for (const auto& [opcode, bytes] : {std::pair{effGetParamDisplay, kVstMaxParamStrLen},
                                                std::pair{effGetParamLabel, kVstMaxParamStrLen},
                                                std::pair{effGetParamName, kVstMaxProgNameLen}}) {
                std::vector<char> text = textBuffer(static_cast<std::size_t>(bytes));
                plugin.dispatch(opcode, index, 0, text.data());
                if (index >= 0 && index < kParameters) checkTerminated(text, static_cast<std::size_t>(bytes));
            }
            break;
        }
        case 4: { // the engine's value text and label, any index and size
            const int index = anyIndex(input);
            const std::size_t bytes = input.below(40);
            std::vector<char> text = textBuffer(bytes);
            plugin.engine().getParameterDisplay(index, text.data(), bytes);
            checkTerminated(text, bytes);
            std::vector<char> label = textBuffer(bytes);
            plugin.engine().getParameterLabel(index, label.data(), bytes);
            checkTerminated(label, bytes);
            break;
        }
        case 5: { // the editor's value text with unit, any index and size
            const int index = anyIndex(input);
            const std::size_t bytes = input.below(40);
            std::vector<char> text = textBuffer(bytes);
            plugin.core().requestForFormattedParameterString(index, text.data(), bytes);
            checkTerminated(text, bytes);
            const float defaultValue = plugin.core().requestDefaultValue(index);
            FUZZ_CHECK(std::isfinite(defaultValue) && defaultValue >= 0.0f && defaultValue <= 1.0f,
                       "defaults are normalised");
            break;
        }
        case 6: { // the engine's view of a value, any index
            const long index = static_cast<long>(input.i32());
            const float value = plugin.engine().DmVal(index);
            FUZZ_CHECK(std::isfinite(value), "the engine reports finite values");
            break;
        }
        case 7: { // a block of any size, up to the announced maximum
            const int frames = static_cast<int>(input.below(kMaxFrames + 1));
            processBlock(plugin, frames, input.unit());
            break;
        }
        default: // blocks of one sample between changes
            processBlock(plugin, 1, 1.0f);
            break;
        }
    }
    checkValues(plugin);
    processBlock(plugin, 256, 1.0f);
    return 0;
}
