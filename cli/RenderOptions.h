#pragma once

#include "AudioFileFormat.h"
#include "ParameterValue.h"

#include <optional>
#include <string>
#include <vector>

// One "--set NAME=VALUE": the name as typed and, when it names a parameter, the normalised values the
// VALUE comes to (ParameterValue), in sending order. An unknown name is reported by the render, which
// knows the instance's parameter set.
struct ParameterSetting {
    std::string name;
    std::vector<ParameterValue::Write> writes;
    // A remark on how the value was read, shown as a warning; usually empty.
    std::string note;
};

// Everything the command line asks for, checked for form and range but not yet against files, presets
// or the parameter set.
struct RenderOptions {
    static constexpr double kDefaultTempoBpm = 120.0;
    static constexpr double kMinimumTempoBpm = 1.0;
    static constexpr double kMaximumTempoBpm = 999.0;
    static constexpr double kMaximumTailSeconds = 3600.0;
    // The automatic tail ends once the output has stayed below kQuietLevel (−90 dBFS) for longer than
    // the longest echo time plus kQuietMarginSeconds, and never runs longer than this after the input.
    static constexpr double kMaximumAutomaticTailSeconds = 60.0;
    static constexpr float kQuietLevel = 3.1622776e-5f;
    static constexpr double kQuietMarginSeconds = 0.5;
    // Long enough for the delay glide (a 10000-sample time constant) to settle to well under a sample,
    // at every sample rate from 44.1 kHz up, and for the 43 ms level smoothers many times over.
    static constexpr double kDefaultPreRollSeconds = 5.0;
    static constexpr double kMaximumPreRollSeconds = 60.0;
    static constexpr int kDefaultBlockFrames = 256;
    static constexpr int kMaximumBlockFrames = 65536;

    std::string inputPath;
    std::string outputPath;
    // At most one of the two; neither means the plug-in's start-up program.
    std::optional<std::string> presetName;
    std::optional<std::string> presetFile;
    // Applied in command-line order, after the preset.
    std::vector<ParameterSetting> settings;
    double tempoBpm = kDefaultTempoBpm;
    // Used when automaticTail is false.
    double tailSeconds = 0.0;
    bool automaticTail = true;
    double preRollSeconds = kDefaultPreRollSeconds;
    int blockFrames = kDefaultBlockFrames;
    // Resolved from --format or the output's extension, and --encoding.
    AudioFileFormat outputFormat;
    std::optional<std::string> resourceFolder;
    // The output may be the input file itself (same path, a link to it, a hard link): it is replaced.
    bool overwriteInput = false;
    bool progress = true;
};
