// calvane-phrase OUTPUT [RATE]: writes the demo phrase (DemoPhrase) as a mono 24-bit file at RATE Hz
// (default 44100), for demonstrations of calvane-render.

#include "AudioFileFormat.h"
#include "AudioFileWriter.h"
#include "DemoPhrase.h"
#include "StopSignals.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

constexpr const char* kProgramName = "calvane-phrase";

constexpr const char* kUsage =
    "Usage: calvane-phrase OUTPUT [RATE]\n"
    "Writes the calvane-render demo phrase (one bar at 120 bpm, mono, 24-bit) to OUTPUT,\n"
    "a .wav, .flac, .aif or .aiff file, at RATE Hz (default 44100). An existing OUTPUT is\n"
    "replaced; the file appears complete or not at all.\n"
    "\n"
    "  -h, --help  this text\n"
    "\n"
    "Exit status: 0 written, 1 the file could not be written, 2 the command line is wrong.\n";

volatile std::sig_atomic_t stopSignal = 0;

void onStop(int signalNumber) {
    stopSignal = signalNumber;
}

} // namespace

int main(int argc, char** argv) {
    StopSignals::install(kProgramName, onStop);

    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--help" || word == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (word.size() > 1 && word[0] == '-') {
            std::fprintf(stderr, "%s: error: unknown option '%s' (see --help)\n", kProgramName, argv[i]);
            return 2;
        }
    }
    if (argc < 2 || argc > 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string output = argv[1];
    int rate = 44100;
    if (argc == 3) {
        const std::string text = argv[2];
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rate);
        if (error != std::errc() || end != text.data() + text.size() || rate < 8000 || rate > 768000) {
            std::fprintf(stderr, "%s: error: RATE must be a whole number of Hz from 8000 to 768000\n",
                         kProgramName);
            return 2;
        }
    }
    AudioFileFormat format;
    const auto container = AudioFileFormat::containerFromPath(output);
    if (!container) {
        std::fprintf(stderr, "%s: error: name OUTPUT .wav, .flac, .aif or .aiff\n", kProgramName);
        return 2;
    }
    format.container = *container;

    const std::vector<float> phrase = DemoPhrase::make(rate);
    AudioFileWriter writer;
    std::string why;
    if (!writer.open(output, format, rate, 1, why) ||
        !writer.write(phrase.data(), static_cast<std::int64_t>(phrase.size()), why)) {
        std::fprintf(stderr, "%s: error: cannot write '%s': %s\n", kProgramName, output.c_str(), why.c_str());
        return 1;
    }
    if (stopSignal != 0) {
        writer.discard();
        std::fprintf(stderr, "%s: error: interrupted; nothing was written\n", kProgramName);
        return 128 + stopSignal;
    }
    if (!writer.commit(why)) {
        std::fprintf(stderr, "%s: error: cannot write '%s': %s\n", kProgramName, output.c_str(), why.c_str());
        return 1;
    }
    return 0;
}
