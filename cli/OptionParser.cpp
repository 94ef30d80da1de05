#include "OptionParser.h"

#include "ParameterValue.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

// Index: option table · numbers · parsing · help text

namespace {

enum class Option {
    preset,
    presetFile,
    set,
    tempo,
    tail,
    preRoll,
    block,
    format,
    encoding,
    resources,
    overwriteInput,
    noProgress,
    listPresets,
    listParameters,
    help,
    version,
};

struct OptionSpec {
    std::string_view name;
    Option option;
    bool takesValue;
};

constexpr OptionSpec kOptions[] = {
    {"--preset", Option::preset, true},
    {"--preset-file", Option::presetFile, true},
    {"--set", Option::set, true},
    {"--tempo", Option::tempo, true},
    {"--tail", Option::tail, true},
    {"--preroll", Option::preRoll, true},
    {"--block", Option::block, true},
    {"--format", Option::format, true},
    {"--encoding", Option::encoding, true},
    {"--resources", Option::resources, true},
    {"--overwrite-input", Option::overwriteInput, false},
    {"--no-progress", Option::noProgress, false},
    {"--list-presets", Option::listPresets, false},
    {"--list-params", Option::listParameters, false},
    {"--help", Option::help, false},
    {"-h", Option::help, false},
    {"--version", Option::version, false},
};

const OptionSpec* findOption(std::string_view name) {
    for (const OptionSpec& entry : kOptions)
        if (entry.name == name) return &entry;
    return nullptr;
}

// A finite decimal number in the C locale whatever the user's locale, with nothing before or after it
// (a leading "+" is allowed).
std::optional<double> parseNumber(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> parseInteger(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string quoted(std::string_view text) {
    std::string result(1, '\'');
    result.append(text);
    result += '\'';
    return result;
}

// "%g"-like text for the limits in messages: 999, 0.5, 3600.
std::string numberText(double value) {
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string();
}

OptionParser::Result failure(std::string message) {
    OptionParser::Result result;
    result.action = OptionParser::Action::error;
    result.error = std::move(message);
    return result;
}

// Checks a number option's value; on success stores it and returns an empty text.
std::string readNumber(std::string_view option, std::string_view text, double minimum, double maximum,
                       std::string_view unit, double& target) {
    const std::optional<double> value = parseNumber(text);
    if (!value) return std::string(option) + ": " + quoted(text) + " is not a number";
    if (*value < minimum || *value > maximum)
        return std::string(option) + ": " + std::string(text) + " is out of range (" + numberText(minimum) +
               " to " + numberText(maximum) + std::string(unit) + ")";
    target = *value;
    return {};
}

} // namespace

OptionParser::Result OptionParser::parse(const std::vector<std::string>& words) {
    Result result;
    RenderOptions& options = result.options;
    std::vector<std::string> files;
    std::optional<AudioFileFormat::Container> container;
    bool listPresets = false;
    bool listParameters = false;
    bool optionsEnded = false;

    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            if (word.empty()) return failure("an empty word is no file name");
            files.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }

        std::string_view name = word;
        std::optional<std::string_view> attached;
        if (word.rfind("--", 0) == 0) {
            const std::size_t equals = word.find('=');
            if (equals != std::string::npos) {
                name = std::string_view(word).substr(0, equals);
                attached = std::string_view(word).substr(equals + 1);
            }
        }
        const OptionSpec* known = findOption(name);
        if (known == nullptr) return failure("unknown option " + quoted(name) + " (see --help)");

        std::string_view value;
        if (known->takesValue) {
            if (attached) {
                value = *attached;
            } else if (i + 1 < words.size()) {
                value = words[++i];
            } else {
                return failure(std::string(name) + " needs a value (see --help)");
            }
        } else if (attached) {
            return failure(std::string(name) + " takes no value");
        }

        std::string problem;
        switch (known->option) {
        case Option::preset:
            if (options.presetName) return failure("--preset is given more than once");
            if (value.empty()) return failure("--preset needs a preset name");
            options.presetName = std::string(value);
            break;
        case Option::presetFile:
            if (options.presetFile) return failure("--preset-file is given more than once");
            if (value.empty()) return failure("--preset-file needs a file name");
            options.presetFile = std::string(value);
            break;
        case Option::set: {
            const std::size_t equals = value.find('=');
            if (equals == std::string_view::npos || equals == 0 || equals + 1 == value.size())
                return failure("--set " + quoted(value) + ": write NAME=VALUE, e.g. --set \"feed 1=0.6\"");
            ParameterSetting setting{std::string(value.substr(0, equals)), {}, {}};
            // The parameter names are fixed, so the value is checked here; an unknown name is left to the
            // render, which reports it against the instance's parameter set.
            if (const std::optional<std::size_t> index = ParameterValue::indexOf(setting.name)) {
                ParameterValue::Reading reading = ParameterValue::read(*index, value.substr(equals + 1));
                if (!reading.error.empty()) return failure("--set " + quoted(value) + ": " + reading.error);
                setting.writes = std::move(reading.writes);
                setting.note = std::move(reading.note);
            }
            options.settings.push_back(std::move(setting));
            break;
        }
        case Option::tempo:
            problem = readNumber(name, value, RenderOptions::kMinimumTempoBpm,
                                 RenderOptions::kMaximumTempoBpm, " bpm", options.tempoBpm);
            break;
        case Option::tail:
            if (value == "auto") {
                options.automaticTail = true;
                break;
            }
            problem = readNumber(name, value, 0.0, RenderOptions::kMaximumTailSeconds, " seconds",
                                 options.tailSeconds);
            if (problem.empty()) options.automaticTail = false;
            break;
        case Option::preRoll:
            problem = readNumber(name, value, 0.0, RenderOptions::kMaximumPreRollSeconds, " seconds",
                                 options.preRollSeconds);
            break;
        case Option::block: {
            const std::optional<int> frames = parseInteger(value);
            if (!frames) return failure("--block: " + quoted(value) + " is not a whole number of frames");
            if (*frames < 1 || *frames > RenderOptions::kMaximumBlockFrames)
                return failure("--block: " + std::string(value) + " is out of range (1 to " +
                               std::to_string(RenderOptions::kMaximumBlockFrames) + " frames)");
            options.blockFrames = *frames;
            break;
        }
        case Option::format:
            container = AudioFileFormat::containerFromName(value);
            if (!container)
                return failure("--format: unknown format " + quoted(value) + " (wav, flac or aiff)");
            break;
        case Option::encoding: {
            const auto encoding = AudioFileFormat::encodingFromName(value);
            if (!encoding)
                return failure("--encoding: unknown encoding " + quoted(value) +
                               " (pcm16, pcm24, pcm32 or float)");
            options.outputFormat.encoding = *encoding;
            break;
        }
        case Option::resources:
            if (value.empty()) return failure("--resources needs a folder");
            options.resourceFolder = std::string(value);
            break;
        case Option::overwriteInput:
            options.overwriteInput = true;
            break;
        case Option::noProgress:
            options.progress = false;
            break;
        case Option::listPresets:
            listPresets = true;
            break;
        case Option::listParameters:
            listParameters = true;
            break;
        case Option::help:
            result.action = Action::help;
            return result;
        case Option::version:
            result.action = Action::version;
            return result;
        }
        if (!problem.empty()) return failure(problem);
    }

    if (options.presetName && options.presetFile)
        return failure("--preset and --preset-file cannot be used together");
    if (listPresets && listParameters)
        return failure("--list-presets and --list-params cannot be used together");
    if (listPresets || listParameters) {
        if (!files.empty())
            return failure(std::string(listPresets ? "--list-presets" : "--list-params") +
                           " renders nothing and takes no INPUT or OUTPUT");
        result.action = listPresets ? Action::listPresets : Action::listParameters;
        return result;
    }

    if (files.empty()) return failure("missing INPUT and OUTPUT (see --help)");
    if (files.size() == 1) return failure("missing OUTPUT after " + quoted(files[0]) + " (see --help)");
    if (files.size() > 2) return failure("too many file names: " + quoted(files[2]) + " (see --help)");
    options.inputPath = files[0];
    options.outputPath = files[1];

    const std::optional<AudioFileFormat::Container> named =
        AudioFileFormat::containerFromPath(options.outputPath);
    // A WAV file named out.flac would mislead every program that trusts the name.
    if (container && named && *container != *named)
        return failure("--format " + std::string(AudioFileFormat::extensionOf(*container)) +
                       " contradicts the output name " + quoted(options.outputPath) + " (a " +
                       AudioFileFormat::containerName(*named) + " name); drop --format or rename OUTPUT");
    if (!container) container = named;
    if (!container)
        return failure("cannot tell the output format from " + quoted(options.outputPath) +
                       ": name it .wav, .flac, .aif or .aiff, or give --format");
    options.outputFormat.container = *container;
    if (!AudioFileFormat::canHold(*container, options.outputFormat.encoding))
        return failure(std::string(AudioFileFormat::containerName(*container)) + " cannot hold " +
                       AudioFileFormat::encodingName(options.outputFormat.encoding) +
                       " samples; use --encoding pcm16 or pcm24");

    result.action = Action::render;
    return result;
}

std::string OptionParser::helpText() {
    return R"(Usage: calvane-render [OPTIONS] INPUT OUTPUT
       calvane-render [--preset NAME | --preset-file FILE] [--set NAME=VALUE]...
                      --list-params
       calvane-render --list-presets

Renders an audio file through Calvane, the stereo echo, the way the plug-in
processes it in a host, and writes the result to a new file.

Files
  INPUT                 WAV, FLAC or AIFF (or any other file libsndfile reads),
                        mono or stereo, 22050 to 768000 Hz; mono feeds both
                        of the echo's inputs.
  OUTPUT                stereo, at the input's sample rate. It is written under
                        a temporary name in its own folder and renamed when
                        complete: a failed or interrupted render (Ctrl-C, a
                        closed terminal, SIGQUIT, SIGPIPE, SIGTERM) leaves no
                        file behind and never touches an existing OUTPUT.
                        OUTPUT may not be INPUT itself (the same name, a
                        symbolic link to it or a hard link of it) unless
                        --overwrite-input is given.
  --format FORMAT       wav, flac or aiff (default: from OUTPUT's extension,
                        .wav, .flac, .aif or .aiff). Needed only for an OUTPUT
                        without one of these extensions; with one, FORMAT
                        must agree with it.
  --overwrite-input     lets OUTPUT be INPUT itself: the input file is
                        replaced by the result once the render is complete.
  --encoding ENCODING   pcm16, pcm24 (default), pcm32 or float. FLAC holds
                        pcm16 and pcm24 only. Integer encodings clip at full
                        scale (a warning tells how often); float keeps every
                        value.

Sound
  --preset NAME         a factory or user preset by its full name,
                        "Category: Name", as --list-presets prints it, in any
                        letter case (the « » around "User presets" may be
                        left out); the name alone serves when no other preset
                        has it. An unknown name gets a suggestion.
  --preset-file FILE    a preset .yaml file.
                        Without either, the program the plug-in starts with
                        (the first one --list-presets prints).
  --set NAME=VALUE      sets a parameter, by its name as --list-params prints
                        it, after the preset; repeat it for more parameters,
                        applied in order. VALUE is the normalised value from 0
                        to 1, or the value in the units the parameter shows:
                          input=-6dB             a level, -44dB to +12dB
                          "time 1=250ms"         a free time, 0ms to 2000ms
                                                 (also 0.25s); sets sync off
                          "time 1=4/32"          a synced time, 1/32 to 32/32;
                                                 sets sync on, triplets off
                          "time 2=3/24"          1/24 to 24/24; sets sync and
                                                 triplets on
                          "rate 1=40Hz", "LP1=2.5kHz", "HP2=300Hz"
                          "pitch 1=+7st"         semitones, -12st to +12st
                          "div 1=3"              cycles, 2 to 6 (a plain 0 or
                                                 1 is normalised: 0 is one
                                                 cycle, 1 is six)
                          "sync 1=on", "phase 2=off" and the other switches
                          "tape comp=gentle"     off, gentle or strong
                          "ana drift=mode 1"     off, mode 1 or mode 2
                        Units and words in any letter case.
  --tempo BPM           the host tempo, 1 to 999 (default 120). Every block
                        carries it, so synced echo times follow it.
  --tail SECONDS|auto   what follows the end of INPUT. auto (the default):
                        silence runs through the echo until the output has
                        stayed below -90 dBFS for longer than the longest echo
                        time plus half a second, for at most 60 seconds (an
                        echo still sounding then is cut, with a warning).
                        SECONDS: exactly that much silence, 0 to 3600 (0:
                        OUTPUT is as long as INPUT).
  --preroll SECONDS     silence run through the echo before INPUT and not
                        written, so that delay times and levels have settled
                        when INPUT starts; 0 to 60 (default 5). With 0 the
                        render starts from a freshly loaded plug-in, as a host
                        would.
  --block FRAMES        frames per processing block, 1 to 65536 (default 256).

Information
  --list-presets        prints the full name of every preset, in menu order.
  --list-params         prints every parameter: index, name, default value,
                        current value and value text, after --preset,
                        --preset-file and --set.
  --resources FOLDER    the plug-in's resource folder, the one that holds
                        Presets/ (default: see Presets below).
  --no-progress         no progress bar.
  -h, --help            this text.
  --version             the version.

Presets
  Factory presets are read from the resource folder: the one --resources
  names, else the first of these, relative to the folder holding this program,
  that has a Presets folder:
    ../Calvane.vst/Contents/Resources          (the build tree; an installation
                                                with the bundle in the prefix)
    ../lib/vst/Calvane.vst/Contents/Resources  (the bundle in the prefix's VST
                                                folder)
  User presets are read from $XDG_DATA_HOME/Audio/Presets/Calvane/ (default
  ~/.local/share/Audio/Presets/Calvane/); a file in a sub-folder belongs to the
  category named after that folder. Problems found while reading presets are
  shown on standard error as warnings.

Progress
  A progress bar appears on standard error when it is a terminal and the
  render has been running for more than a second. With the automatic tail
  it counts up to the longest tail (60 seconds) and jumps to the end when
  the echo has rung out sooner.

Exit status
  0      the file was written (warnings may have been shown)
  1      nothing was written: a problem with a file, preset, parameter or the
         render
  2      nothing was done: the command line is wrong
  128+N  stopped by signal N (130 for Ctrl-C, 129 when the terminal closes);
         nothing was written. The render stops at its next block; a second
         signal stops it at once, again leaving no file behind.

Examples
  calvane-render --preset "dub: dub delay" voice.wav voice-dub.wav
  calvane-render --preset-file mine.yaml --set "feed 1=0.7" --tempo 96 \
                 in.flac out.flac
  calvane-render --preset "Basic Echoes: Quarter Note Echo" --set "dry=0" \
                 --list-params
  calvane-render --encoding float --preroll 0 --block 256 in.wav exact.wav
)";
}
