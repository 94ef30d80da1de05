// calvane-phrase OUTPUT [RATE]: writes the demo phrase (DemoPhrase) as a mono 24-bit file at RATE Hz
// (default 44100), for demonstrations of calvane-render.

#include "AudioFileFormat.h"
#include "AudioFileWriter.h"
#include "DemoPhrase.h"

#include <charconv>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fputs("Usage: calvane-phrase OUTPUT [RATE]\n"
                   "Writes the calvane-render demo phrase (one bar at 120 bpm, mono, 24-bit) to OUTPUT,\n"
                   "a .wav, .flac, .aif or .aiff file, at RATE Hz (default 44100).\n",
                   stderr);
        return 2;
    }
    const std::string output = argv[1];
    int rate = 44100;
    if (argc == 3) {
        const std::string text = argv[2];
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rate);
        if (error != std::errc() || end != text.data() + text.size() || rate < 8000 || rate > 768000) {
            std::fprintf(stderr,
                         "calvane-phrase: error: RATE must be a whole number of Hz from 8000 to 768000\n");
            return 2;
        }
    }
    AudioFileFormat format;
    const auto container = AudioFileFormat::containerFromPath(output);
    if (!container) {
        std::fprintf(stderr, "calvane-phrase: error: name OUTPUT .wav, .flac, .aif or .aiff\n");
        return 2;
    }
    format.container = *container;

    const std::vector<float> phrase = DemoPhrase::make(rate);
    AudioFileWriter writer;
    std::string why;
    if (!writer.open(output, format, rate, 1, why) ||
        !writer.write(phrase.data(), static_cast<std::int64_t>(phrase.size()), why) || !writer.commit(why)) {
        std::fprintf(stderr, "calvane-phrase: error: cannot write '%s': %s\n", output.c_str(), why.c_str());
        return 1;
    }
    return 0;
}
