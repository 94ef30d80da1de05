#include "RenderCommand.h"

#include "AudioFileReader.h"
#include "AudioFileWriter.h"
#include "OptionParser.h"
#include "Platform.h"
#include "ProgressBar.h"
#include "RenderInstance.h"
#include "ResourceLocator.h"
#include "TerminalText.h"
#include "Vesper_TapPluginFactory.h"
#include "VstSynth.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string_view>
#include <sys/stat.h>

// Index: stop requests · messages · resources and sound · listings · render

namespace {

volatile std::sig_atomic_t stopSignal = 0;

std::string quoted(const std::string& text) {
    std::string result(1, '\'');
    result += text;
    result += '\'';
    return result;
}

// Why OUTPUT is the file INPUT is, or nothing when they are different files (or OUTPUT does not exist
// yet): the same path, a symbolic link, or a hard link (same device and inode either way).
std::optional<std::string> sameFileAs(const std::string& input, const std::string& output) {
    struct stat in {};
    struct stat out {};
    if (stat(input.c_str(), &in) != 0 || stat(output.c_str(), &out) != 0) return std::nullopt;
    if (in.st_dev != out.st_dev || in.st_ino != out.st_ino) return std::nullopt;
    // The folders resolved, the names as written: "./a.wav" and "a.wav" are one path.
    const auto place = [](const std::string& path) {
        std::error_code ignored;
        const std::filesystem::path written(path);
        return std::filesystem::weakly_canonical(written.parent_path().empty() ? "." : written.parent_path(),
                                                 ignored) /
               written.filename();
    };
    if (place(input) == place(output)) return std::string("the same path");
    struct stat link {};
    const bool linked = (lstat(output.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) ||
                        (lstat(input.c_str(), &link) == 0 && S_ISLNK(link.st_mode));
    return std::string(linked ? "through a symbolic link" : "through a hard link");
}

// Six significant digits, as the preset documents write values; a stored -0 shows as the 0 it is.
std::string valueText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value) + 0.0);
    return text;
}

} // namespace

void RenderCommand::requestStop(int signalNumber) {
    stopSignal = signalNumber;
}

RenderCommand::RenderCommand(std::ostream& out, std::ostream& err, bool errorIsTerminal)
    : out(out), err(err), errorIsTerminal(errorIsTerminal) {}

// Messages quote preset names and file contents: printed escaped, like every text from a file.
void RenderCommand::error(const std::string& message) {
    err << kProgramName << ": error: " << TerminalText::escaped(message) << '\n';
}

void RenderCommand::warning(const std::string& message) {
    err << kProgramName << ": warning: " << TerminalText::escaped(message) << '\n';
}

// The core's log holds one message per entry, each followed by indented context lines (key, preset,
// file); the context lines keep their indentation under the warning they belong to.
void RenderCommand::showMessages(RenderInstance& instance) {
    for (const std::string& message : instance.takeMessages()) {
        // Some messages say "Warning: " themselves; one such word per line is enough.
        constexpr std::string_view kOwnPrefix = "Warning: ";
        if (!message.empty() && message.front() == ' ')
            err << TerminalText::escaped(message) << '\n';
        else if (message.rfind(kOwnPrefix, 0) == 0)
            warning(message.substr(kOwnPrefix.size()));
        else
            warning(message);
    }
}

int RenderCommand::run(const std::vector<std::string>& words) {
    const OptionParser::Result parsed = OptionParser::parse(words);
    switch (parsed.action) {
    case OptionParser::Action::error:
        error(parsed.error);
        return kUsage;
    case OptionParser::Action::help:
        out << OptionParser::helpText();
        return kSuccess;
    case OptionParser::Action::version:
        out << kProgramName << ' ' << Vesper_TapPluginFactory::kProperties.version << " ("
            << Vesper_TapPluginFactory::kProperties.pluginName << ")\n";
        return kSuccess;
    default:
        break;
    }

    const RenderOptions& options = parsed.options;
    if (!setUpResources(options)) return kFailure;
    RenderInstance instance;
    showMessages(instance);

    switch (parsed.action) {
    case OptionParser::Action::listPresets:
        return listPresets(instance);
    case OptionParser::Action::listParameters:
        return listParameters(options, instance);
    default:
        return render(options, instance);
    }
}

// ------------------------------------------------------------------------------- resources and sound

bool RenderCommand::setUpResources(const RenderOptions& options) {
    if (options.resourceFolder) {
        if (!ResourceLocator::hasPresetsFolder(*options.resourceFolder)) {
            error("--resources: " + quoted(*options.resourceFolder) + " holds no Presets folder");
            return false;
        }
        Platform::setResourceDirectory(*options.resourceFolder);
        return true;
    }
    const std::string program = ResourceLocator::runningProgramPath();
    if (const std::optional<std::string> folder = ResourceLocator::find(program)) {
        Platform::setResourceDirectory(*folder);
        return true;
    }
    // User presets and preset files still work; only the factory set is missing.
    std::string looked;
    for (const std::string& candidate : ResourceLocator::candidates(program))
        looked += (looked.empty() ? "" : ", ") + candidate;
    warning("no factory presets: no Presets folder in " +
            (looked.empty() ? std::string("(unknown)") : looked) +
            "; name the resource folder with --resources");
    Platform::setResourceDirectory("");
    return true;
}

bool RenderCommand::applySound(const RenderOptions& options, RenderInstance& instance) {
    std::string why;
    if (options.presetName && !instance.selectPreset(*options.presetName, why)) {
        error(why);
        return false;
    }
    if (options.presetFile) {
        const bool loaded = instance.loadPresetFile(*options.presetFile, why);
        showMessages(instance);
        if (!loaded) {
            error("cannot use preset file " + quoted(*options.presetFile) + ": " + why);
            return false;
        }
    }
    for (const ParameterSetting& setting : options.settings) {
        const std::optional<std::size_t> index = instance.findParameter(setting.name);
        if (!index || setting.writes.empty()) {
            const auto similar = instance.similarParameterName(setting.name);
            error("--set: unknown parameter " + quoted(setting.name) +
                  (similar ? " (did you mean " + quoted(*similar) + "? see --list-params)"
                           : " (see --list-params)"));
            return false;
        }
        if (!setting.note.empty()) warning("--set: " + setting.note);
        for (const ParameterValue::Write& write : setting.writes)
            instance.setParameter(write.index, write.value);
    }
    return true;
}

// ------------------------------------------------------------------------------------------ listings

int RenderCommand::listPresets(RenderInstance& instance) {
    // One line per preset, whatever its name or folder holds.
    for (const std::string& name : instance.presetFullNames())
        out << TerminalText::escaped(name) << '\n';
    return kSuccess;
}

int RenderCommand::listParameters(const RenderOptions& options, RenderInstance& instance) {
    if (!applySound(options, instance)) return kFailure;
    const std::vector<RenderInstance::ParameterRow> rows = instance.parameterRows();
    std::size_t nameWidth = 4;
    for (const auto& row : rows)
        nameWidth = std::max(nameWidth, row.name.size());
    char line[256];
    std::snprintf(line, sizeof line, "%5s  %-*s  %-8s  %-8s  %s\n", "index", static_cast<int>(nameWidth),
                  "name", "default", "value", "text");
    out << line;
    for (const auto& row : rows) {
        std::snprintf(line, sizeof line, "%5zu  %-*s  %-8s  %-8s  %s\n", row.index,
                      static_cast<int>(nameWidth), row.name.c_str(), valueText(row.defaultValue).c_str(),
                      valueText(row.value).c_str(), row.text.c_str());
        out << line;
    }
    return kSuccess;
}

// -------------------------------------------------------------------------------------------- render

int RenderCommand::render(const RenderOptions& options, RenderInstance& instance) {
    std::string why;
    AudioFileReader reader;
    if (!reader.open(options.inputPath, why)) {
        error("cannot read input " + quoted(options.inputPath) + ": " + why);
        return kFailure;
    }
    const int channels = reader.channels();
    if (channels < 1 || channels > 2) {
        error("input " + quoted(options.inputPath) + " has " + std::to_string(channels) +
              " channels; Calvane takes mono or stereo input");
        return kFailure;
    }
    const double rate = reader.sampleRate();
    if (rate < VstSynth::kMinimumSampleRate || rate > VstSynth::kMaximumSampleRate) {
        error("input " + quoted(options.inputPath) + " has a sample rate of " +
              std::to_string(reader.sampleRate()) + " Hz; Calvane renders at " +
              std::to_string(static_cast<int>(VstSynth::kMinimumSampleRate)) + " to " +
              std::to_string(static_cast<int>(VstSynth::kMaximumSampleRate)) + " Hz");
        return kFailure;
    }

    if (const std::optional<std::string> how = sameFileAs(options.inputPath, options.outputPath);
        how && !options.overwriteInput) {
        error("output " + quoted(options.outputPath) + " is the input file " + quoted(options.inputPath) +
              " (" + *how +
              "); nothing was written. Name another OUTPUT, or give --overwrite-input to "
              "replace the input with the result");
        return kFailure;
    }

    instance.setSampleRate(rate);
    if (!applySound(options, instance)) return kFailure;

    AudioFileWriter writer;
    if (!writer.open(options.outputPath, options.outputFormat, reader.sampleRate(), 2, why)) {
        error("cannot write output " + quoted(options.outputPath) + ": " + why);
        return kFailure;
    }

    instance.resume();
    const auto block = static_cast<std::size_t>(options.blockFrames);
    const auto preRollFrames = static_cast<std::int64_t>(std::llround(options.preRollSeconds * rate));
    const bool automaticTail = options.automaticTail;
    const auto tailFrames = static_cast<std::int64_t>(std::llround(
        (automaticTail ? RenderOptions::kMaximumAutomaticTailSeconds : options.tailSeconds) * rate));
    // The automatic tail ends once this many output frames in a row were quiet: no repeat can follow a
    // gap longer than the longest echo time.
    const auto quietFramesNeeded = static_cast<std::int64_t>(std::llround(
        (instance.longestEchoSeconds(options.tempoBpm, rate) + RenderOptions::kQuietMarginSeconds) * rate));
    const std::int64_t inputFrames = std::max<std::int64_t>(reader.frames(), 0);

    std::vector<float> interleavedIn(block * static_cast<std::size_t>(channels));
    std::vector<float> inLeft(block), inRight(block), outLeft(block), outRight(block);
    std::vector<float> interleavedOut(block * 2);
    std::array<float*, 2> inputs{inLeft.data(), inRight.data()};
    std::array<float*, 2> outputs{outLeft.data(), outRight.data()};

    // With the automatic tail the bar counts to its longest length and jumps to the end when it is done.
    ProgressBar progress(preRollFrames + inputFrames + tailFrames, automaticTail);
    const bool showProgress = options.progress && errorIsTerminal;
    const auto started = std::chrono::steady_clock::now();
    std::int64_t processed = 0;
    std::int64_t written = 0;
    std::int64_t clipped = 0;
    float peak = 0.0f;
    std::int64_t quietRun = 0;

    // The transport starts at the first block (pre-roll included) and runs at exactly the given tempo.
    const auto processBlock = [&](int frames) {
        const double ppq = static_cast<double>(processed) * options.tempoBpm / (60.0 * rate);
        instance.process(inputs.data(), outputs.data(), frames, ppq, options.tempoBpm);
        processed += frames;
    };
    const auto failWith = [&](const std::string& message) {
        if (showProgress) err << progress.abandon();
        writer.discard();
        error(message);
        return kFailure;
    };
    // Checks and writes the block just processed; false with the reason in problem. With untilQuiet the
    // block ends early, right at the frame that completes the quiet stretch (frames says how many went).
    const auto writeBlock = [&](int& frames, std::string& problem, bool untilQuiet = false) {
        for (int i = 0; i < frames; ++i) {
            const float left = outLeft[static_cast<std::size_t>(i)];
            const float right = outRight[static_cast<std::size_t>(i)];
            if (!std::isfinite(left) || !std::isfinite(right)) {
                problem = "the echo produced a sample that is not a number at " +
                          std::to_string(static_cast<double>(written + i) / rate) + " s; nothing was written";
                return false;
            }
            const float level = std::max(std::fabs(left), std::fabs(right));
            peak = std::max(peak, level);
            quietRun = level < RenderOptions::kQuietLevel ? quietRun + 1 : 0;
            if (untilQuiet && quietRun >= quietFramesNeeded) frames = i + 1;
            clipped += (std::fabs(left) > 1.0f ? 1 : 0) + (std::fabs(right) > 1.0f ? 1 : 0);
            interleavedOut[2 * static_cast<std::size_t>(i)] = left;
            interleavedOut[2 * static_cast<std::size_t>(i) + 1] = right;
        }
        if (!writer.write(interleavedOut.data(), frames, problem)) {
            problem = "cannot write output " + quoted(options.outputPath) + ": " + problem;
            return false;
        }
        written += frames;
        return true;
    };
    const auto stopRequested = [&] { return stopSignal != 0; };
    const auto showProgressNow = [&] {
        if (!showProgress) return;
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        err << progress.update(processed, elapsed) << std::flush;
    };

    // Pre-roll: silence through the echo, not written.
    std::fill(inLeft.begin(), inLeft.end(), 0.0f);
    std::fill(inRight.begin(), inRight.end(), 0.0f);
    for (std::int64_t done = 0; done < preRollFrames;) {
        if (stopRequested()) break;
        const int frames =
            static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(block), preRollFrames - done));
        processBlock(frames);
        done += frames;
        showProgressNow();
    }

    // The input; a mono file feeds both of the echo's inputs.
    std::string problem;
    while (!stopRequested()) {
        const std::int64_t got = reader.read(interleavedIn.data(), static_cast<std::int64_t>(block), problem);
        if (got < 0) return failWith("cannot read input " + quoted(options.inputPath) + ": " + problem);
        if (got == 0) break;
        for (std::size_t i = 0; i < static_cast<std::size_t>(got); ++i) {
            inLeft[i] = interleavedIn[i * static_cast<std::size_t>(channels)];
            inRight[i] = channels == 2 ? interleavedIn[i * 2 + 1] : inLeft[i];
        }
        int frames = static_cast<int>(got);
        processBlock(frames);
        if (!writeBlock(frames, problem)) return failWith(problem);
        showProgressNow();
    }

    // The tail: silence so the echoes ring out, for a fixed time or until the output has been quiet for
    // longer than the longest echo time.
    std::fill(inLeft.begin(), inLeft.end(), 0.0f);
    std::fill(inRight.begin(), inRight.end(), 0.0f);
    bool rungOut = automaticTail && quietRun >= quietFramesNeeded;
    for (std::int64_t done = 0; done < tailFrames && !rungOut && !stopRequested();) {
        int frames =
            static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(block), tailFrames - done));
        processBlock(frames);
        if (!writeBlock(frames, problem, automaticTail)) return failWith(problem);
        rungOut = automaticTail && quietRun >= quietFramesNeeded;
        done += frames;
        showProgressNow();
    }

    if (stopRequested()) {
        if (showProgress) err << progress.abandon();
        writer.discard();
        error("interrupted; nothing was written");
        return 128 + stopSignal;
    }
    if (!writer.commit(problem))
        return failWith("cannot write output " + quoted(options.outputPath) + ": " + problem);
    if (showProgress) err << progress.finish();

    if (automaticTail && !rungOut) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "the echo was still sounding %.0f s after the input ended and was cut there; "
                      "give --tail SECONDS for a longer tail",
                      RenderOptions::kMaximumAutomaticTailSeconds);
        warning(text);
    }
    if (clipped > 0 && !options.outputFormat.isFloat()) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "%lld output samples lay beyond full scale and were clipped (peak %+.1f dBFS); "
                      "--encoding float keeps them",
                      static_cast<long long>(clipped), 20.0 * std::log10(static_cast<double>(peak)));
        warning(text);
    }
    return kSuccess;
}
