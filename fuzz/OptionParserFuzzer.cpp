// The renderer's command line: any list of words (the input split at zero bytes, which no argument can
// hold). Properties: nothing crashes or leaks; a refusal always says why; anything accepted for a render
// or a listing lies inside the documented ranges, and a render names both files.

#include "FuzzCheck.h"

#include "AudioFileFormat.h"
#include "EchoParameters.h"
#include "OptionParser.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            words.emplace_back();
        else
            words.back() += static_cast<char>(data[i]);
    }
    if (size == 0) words.clear();

    const OptionParser::Result result = OptionParser::parse(words);
    if (result.action == OptionParser::Action::error) {
        FUZZ_CHECK(!result.error.empty(), "a refusal says why");
        return 0;
    }
    FUZZ_CHECK(result.error.empty(), "an accepted command line carries no error");
    // Help and version answer at once, whatever else the line holds.
    if (result.action == OptionParser::Action::help || result.action == OptionParser::Action::version)
        return 0;
    const RenderOptions& options = result.options;
    FUZZ_CHECK(std::isfinite(options.tempoBpm) && options.tempoBpm >= RenderOptions::kMinimumTempoBpm &&
                   options.tempoBpm <= RenderOptions::kMaximumTempoBpm,
               "tempo in range");
    FUZZ_CHECK(std::isfinite(options.tailSeconds) && options.tailSeconds >= 0.0 &&
                   options.tailSeconds <= RenderOptions::kMaximumTailSeconds,
               "tail in range");
    FUZZ_CHECK(std::isfinite(options.preRollSeconds) && options.preRollSeconds >= 0.0 &&
                   options.preRollSeconds <= RenderOptions::kMaximumPreRollSeconds,
               "pre-roll in range");
    FUZZ_CHECK(options.blockFrames >= 1 && options.blockFrames <= RenderOptions::kMaximumBlockFrames,
               "block size in range");
    for (const ParameterSetting& setting : options.settings) {
        FUZZ_CHECK(!setting.name.empty(), "a setting names its parameter");
        for (const ParameterValue::Write& write : setting.writes)
            FUZZ_CHECK(write.index < EchoParameters::kCount && std::isfinite(write.value) &&
                           write.value >= 0.0f && write.value <= 1.0f,
                       "settings are normalised parameter values");
    }
    FUZZ_CHECK(!(options.presetName && options.presetFile), "one preset source at most");
    if (result.action == OptionParser::Action::render) {
        FUZZ_CHECK(!options.inputPath.empty() && !options.outputPath.empty(), "a render names both files");
        FUZZ_CHECK(AudioFileFormat::canHold(options.outputFormat.container, options.outputFormat.encoding),
                   "the output format can hold the encoding");
    }
    return 0;
}
