// Host state chunks of any bytes, given to a whole instance through its effect record (effSetChunk).
// Properties: nothing crashes or leaks; a refused chunk changes no value; an accepted one leaves only
// normalised values, saves back (effGetChunk) to a chunk that loads to the same values; audio processed
// afterwards is finite and bounded.

#include "AudioCheck.h"
#include "FuzzCheck.h"
#include "FuzzEnvironment.h"
#include "FuzzInput.h"
#include "InstanceReset.h"

#include "DspEngine.h"
#include "EchoParameters.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kParameters = EchoParameters::kCount;

std::unique_ptr<fuzzing::FuzzPluginInstance> instance;
int inputsOnInstance = 0;
constexpr int kFrames = 64;

std::array<float, kParameters> hostValues(fuzzing::FuzzPluginInstance& plugin) {
    std::array<float, kParameters> values{};
    for (int i = 0; i < kParameters; ++i)
        values[static_cast<std::size_t>(i)] = plugin.effect()->getParameter(plugin.effect(), i);
    return values;
}

void checkNormalised(fuzzing::FuzzPluginInstance& plugin) {
    for (int i = 0; i < kParameters; ++i) {
        const float program = plugin.effect()->getParameter(plugin.effect(), i);
        const float engine = plugin.engine().DmVal(i);
        FUZZ_CHECK(std::isfinite(program) && program >= 0.0f && program <= 1.0f, "program values normalised");
        FUZZ_CHECK(std::isfinite(engine) && engine >= 0.0f && engine <= 1.0f, "engine values normalised");
    }
}

void processBlock(fuzzing::FuzzPluginInstance& plugin) {
    static float inL[kFrames], inR[kFrames], outL[kFrames], outR[kFrames];
    for (int i = 0; i < kFrames; ++i) {
        inL[i] = (i % 7) * 0.25f - 0.75f;
        inR[i] = -inL[i];
    }
    float* inputs[2] = {inL, inR};
    float* outputs[2] = {outL, outR};
    plugin.process(inputs, outputs, kFrames);
    fuzzing::checkAudio(outL, kFrames);
    fuzzing::checkAudio(outR, kFrames);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::setUpFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (fuzzing::fuzzHome().empty()) LLVMFuzzerInitialize(nullptr, nullptr);
    // Every accepted chunk adds a project program and every refused one a log message, by design, so the
    // instance is shared by a bounded number of inputs (and libFuzzer's per-input leak check is off for
    // this target; leaks still show at exit and in the preset reader's target).
    fuzzing::FuzzPluginInstance& plugin = fuzzing::resetInstance(instance, inputsOnInstance, 1000);
    fuzzing::FuzzInput input(data, size);
    const std::uint8_t mode = input.byte();
    const bool isPreset = (mode & 1) != 0;
    const std::string_view body = input.rest();
    // The bytes live in a buffer of exactly their size, so any read past them is caught.
    std::vector<char> chunk(body.begin(), body.end());
    VstIntPtr declaredSize = static_cast<VstIntPtr>(chunk.size());
    if ((mode & 0x06) == 0x06) declaredSize = -1 - static_cast<VstIntPtr>(mode >> 3); // a host bug

    const auto before = hostValues(plugin);
    const VstIntPtr accepted =
        plugin.dispatch(effSetChunk, isPreset ? 1 : 0, declaredSize, chunk.empty() ? nullptr : chunk.data());
    FUZZ_CHECK(accepted == 0 || accepted == 1, "setChunk answers 0 or 1");
    checkNormalised(plugin);
    if (accepted == 0) {
        FUZZ_CHECK(hostValues(plugin) == before, "a refused chunk changes nothing");
    } else {
        void* saved = nullptr;
        const VstIntPtr savedSize = plugin.dispatch(effGetChunk, isPreset ? 1 : 0, 0, &saved);
        FUZZ_CHECK(saved != nullptr && savedSize > 0, "an accepted chunk saves back");
        const std::vector<char> copy(static_cast<const char*>(saved),
                                     static_cast<const char*>(saved) + savedSize);
        const auto loaded = hostValues(plugin);
        FUZZ_CHECK(plugin.dispatch(effSetChunk, 0, savedSize, const_cast<char*>(copy.data())) == 1,
                   "a saved chunk loads");
        const auto reloaded = hostValues(plugin);
        for (int i = 0; i < kParameters; ++i) {
            const float a = loaded[static_cast<std::size_t>(i)], b = reloaded[static_cast<std::size_t>(i)];
            FUZZ_CHECK(std::fabs(a - b) <= 5e-6f * std::fmax(1.0f, std::fabs(a)),
                       "a saved chunk keeps the values");
        }
    }
    processBlock(plugin);
    return 0;
}
