// content_audition: renders the factory presets for listening and reading.
//
//   content_audition [--rate HZ] [--tail SECONDS] [--wav FOLDER] [--resources FOLDER] [NAME-FILTER]
//
// For every preset whose "category/name" contains the filter it prints the test-phrase figures (peak,
// loudest echo after the phrase, when the tail fell below -60 dBFS) and the first repeats of a short
// 1 kHz burst per channel (time after the burst in ms and level in dBFS). With --wav it also writes the
// phrase render and the burst response as 32-bit float WAV files per preset.
//
// Sections: WAV writing · burst analysis · main.

#include "FactoryCollection.h"
#include "PresetRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void writeLittleEndian(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

bool writeFloatWav(const std::filesystem::path& path, const StereoBuffer& audio, double rate) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    const auto frames = static_cast<std::uint32_t>(audio.left.size());
    const std::uint32_t dataBytes = frames * 2u * 4u;
    out.write("RIFF", 4);
    writeLittleEndian(out, 36u + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    writeLittleEndian(out, 16, 4);
    writeLittleEndian(out, 3, 2); // IEEE float
    writeLittleEndian(out, 2, 2);
    writeLittleEndian(out, static_cast<std::uint32_t>(rate), 4);
    writeLittleEndian(out, static_cast<std::uint32_t>(rate) * 8u, 4);
    writeLittleEndian(out, 8, 2);
    writeLittleEndian(out, 32, 2);
    out.write("data", 4);
    writeLittleEndian(out, dataBytes, 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        out.write(reinterpret_cast<const char*>(&audio.left[i]), 4);
        out.write(reinterpret_cast<const char*>(&audio.right[i]), 4);
    }
    return static_cast<bool>(out);
}

double dbfs(double level) {
    return level > 0.0 ? 20.0 * std::log10(level) : -200.0;
}

// A 5 ms Hann-windowed 1 kHz burst at -12 dBFS, both channels.
StereoBuffer burst(double rate) {
    StereoBuffer input;
    const auto length = static_cast<std::size_t>(0.005 * rate);
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / length);
        const auto value = static_cast<float>(0.25 * window * std::sin(2.0 * std::numbers::pi * 1000.0 * t));
        input.left.push_back(value);
        input.right.push_back(value);
    }
    return input;
}

// Peaks of the 2 ms envelope that stand above -70 dBFS, at least 15 ms apart, after the dry burst.
std::string repeats(const std::vector<float>& channel, double rate, int count) {
    const auto frame = static_cast<std::size_t>(0.002 * rate);
    std::vector<float> envelope;
    for (std::size_t start = 0; start + frame <= channel.size(); start += frame) {
        float peak = 0.0f;
        for (std::size_t i = start; i < start + frame; ++i)
            peak = std::max(peak, std::fabs(channel[i]));
        envelope.push_back(peak);
    }
    std::string text;
    int found = 0;
    std::size_t lastPeak = 0;
    for (std::size_t i = 5; i + 1 < envelope.size() && found < count; ++i) {
        if (envelope[i] < 0.000316f || envelope[i] < envelope[i - 1] || envelope[i] < envelope[i + 1])
            continue;
        if (found > 0 && (i - lastPeak) * 2 < 15) continue;
        char entry[48];
        std::snprintf(entry, sizeof entry, " %5.0f(%4.0f)", static_cast<double>(i) * 2.0, dbfs(envelope[i]));
        text += entry;
        lastPeak = i;
        ++found;
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    double rate = 44100.0;
    PresetRenderer::Options options;
    std::string wavFolder;
    std::string filter;
    std::string resources = CALVANE_CONTENT_RESOURCES_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--rate" && i + 1 < argc)
            rate = std::atof(argv[++i]);
        else if (argument == "--tail" && i + 1 < argc)
            options.tailLimitSeconds = std::atof(argv[++i]);
        else if (argument == "--wav" && i + 1 < argc)
            wavFolder = argv[++i];
        else if (argument == "--resources" && i + 1 < argc)
            resources = argv[++i];
        else
            filter = argument;
    }
    // Keep the real user's presets out of the listing.
    char home[] = "/tmp/calvane-audition-XXXXXX";
    if (mkdtemp(home) == nullptr) return 1;
    setenv("HOME", home, 1);
    setenv("XDG_DATA_HOME", home, 1);
    setenv("XDG_CONFIG_HOME", home, 1);

    const FactoryCollection collection(resources);
    for (const std::string& message : collection.messages())
        std::printf("log: %s\n", message.c_str());
    std::printf("%zu presets in %zu categories; first program: %s\n", collection.programs().size(),
                collection.categories().size(), collection.firstProgramName().c_str());

    const PresetRenderer renderer(rate);
    if (!wavFolder.empty()) {
        std::filesystem::create_directories(wavFolder);
        writeFloatWav(std::filesystem::path(wavFolder) / "_dry phrase.wav",
                      StereoBuffer{renderer.phrase().left(), renderer.phrase().right()}, rate);
    }
    std::printf("%-44s %7s %7s %7s  repeats of a burst, ms(dBFS): left | right\n", "preset", "peak", "echo",
                "tail s");
    for (const FactoryProgram& program : collection.programs()) {
        const std::string fullName = program.category + "/" + program.name;
        if (fullName.find(filter) == std::string::npos) continue;
        StereoBuffer audio;
        const RenderFigures figures =
            renderer.renderPhrase(program.values, options, wavFolder.empty() ? nullptr : &audio);
        const StereoBuffer response = renderer.renderInput(program.values, burst(rate), 6.0);
        char tail[16];
        if (figures.tailEnded)
            std::snprintf(tail, sizeof tail, "%.1f", figures.lastLoudSeconds);
        else
            std::snprintf(tail, sizeof tail, ">%.0f", figures.renderedSeconds - TestPhrase::kEndSeconds);
        std::printf("%-44s %7.1f %7.1f %7s %s |%s%s\n", fullName.c_str(), dbfs(figures.peak),
                    dbfs(figures.echoPeak), tail, repeats(response.left, rate, 6).c_str(),
                    repeats(response.right, rate, 6).c_str(), figures.finite ? "" : "  NOT FINITE");
        if (!wavFolder.empty()) {
            std::string file = program.category + " - " + program.name + ".wav";
            writeFloatWav(std::filesystem::path(wavFolder) / file, audio, rate);
            writeFloatWav(std::filesystem::path(wavFolder) /
                              (program.category + " - " + program.name + " (burst).wav"),
                          response, rate);
        }
    }
    std::filesystem::remove_all(home);
    return 0;
}
