// The three fronts agree: calvane-render, the VST 2.4 module (through our test host) and the LV2 plug-in
// (through lilv) give the same output for the same preset and input, each driven in a host's order:
// sample rate, then the preset (a factory preset by name; the preset document as the VST chunk; the
// LV2 preset's ports and the document as LV2 state), then resume, then 256-frame blocks with the
// transport playing at 120 bpm from the start.

#include "Lv2TestHost.h"
#include "TestEnvironment.h"
#include "VstTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

constexpr double kRate = 48000.0;
constexpr int kBlock = 256;
constexpr double kTailSeconds = 2.0;

using lv2host::Stereo;

// ---- 32-bit float WAV, written and read here so no front's own file code is involved

void writeFloatWav(const std::filesystem::path& path, const Stereo& signal) {
    const auto frames = static_cast<std::uint32_t>(signal.left.size());
    const std::uint32_t dataBytes = frames * 2 * 4;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(3); // IEEE float
    u16(2);
    u32(static_cast<std::uint32_t>(kRate));
    u32(static_cast<std::uint32_t>(kRate) * 8);
    u16(8);
    u16(32);
    out.write("data", 4);
    u32(dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        out.write(reinterpret_cast<const char*>(&signal.left[i]), 4);
        out.write(reinterpret_cast<const char*>(&signal.right[i]), 4);
    }
}

// Stereo 32-bit float only (plain or extensible format tag); empty on anything else.
Stereo readFloatWav(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u32 = [&bytes](std::size_t at) {
        std::uint32_t v = 0;
        std::memcpy(&v, &bytes[at], 4);
        return v;
    };
    auto u16 = [&bytes](std::size_t at) {
        std::uint16_t v = 0;
        std::memcpy(&v, &bytes[at], 2);
        return v;
    };
    Stereo signal;
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return signal;
    bool isFloatStereo = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = u32(at + 4);
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && at + 24 <= bytes.size()) {
            std::uint16_t tag = u16(at + 8);
            if (tag == 0xFFFE && at + 34 <= bytes.size()) tag = u16(at + 32);
            isFloatStereo = tag == 3 && u16(at + 10) == 2 && u16(at + 22) == 32;
        } else if (std::memcmp(&bytes[at], "data", 4) == 0 && isFloatStereo) {
            const std::size_t frames = std::min<std::size_t>(size, bytes.size() - at - 8) / 8;
            signal.left.resize(frames);
            signal.right.resize(frames);
            for (std::size_t i = 0; i < frames; ++i) {
                std::memcpy(&signal.left[i], &bytes[at + 8 + i * 8], 4);
                std::memcpy(&signal.right[i], &bytes[at + 12 + i * 8], 4);
            }
            return signal;
        }
        at += 8 + size + (size & 1);
    }
    return signal;
}

// Exit status of a program started with an argument vector (no shell); -1 when it could not run.
int runProgram(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Stereo withTail(const Stereo& input) {
    Stereo padded = input;
    const auto tail = static_cast<std::size_t>(kTailSeconds * kRate);
    padded.left.resize(input.left.size() + tail, 0.0f);
    padded.right.resize(input.right.size() + tail, 0.0f);
    return padded;
}

// ---- the three fronts

Stereo renderWithCli(const std::string& preset, const std::filesystem::path& inputFile,
                     const std::filesystem::path& folder) {
    const std::filesystem::path output = folder / "cli.wav";
    const int status =
        runProgram({CALVANE_RENDER_PATH, "--preroll", "0", "--block", std::to_string(kBlock), "--tempo",
                    "120", "--encoding", "float", "--tail", "2", "--no-progress", "--resources",
                    CALVANE_RESOURCES_DIR, "--preset", preset, inputFile.string(), output.string()});
    EXPECT_EQ(status, 0) << "calvane-render";
    return readFloatWav(output);
}

Stereo renderWithVst2(const std::string& document, const Stereo& input) {
    std::string error;
    const auto module = vsthost::Module::load(CALVANE_MODULE_PATH, error);
    EXPECT_TRUE(module) << error;
    if (!module) return {};
    vsthost::Instance host(module);
    host.dispatch(effOpen);
    host.dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
    host.dispatch(effSetBlockSize, 0, kBlock);
    EXPECT_EQ(host.setChunk(document), 1);
    host.dispatch(effMainsChanged, 0, 1);
    vsthost::setPlaying(host.timeInfo, 120.0, 0.0, kRate);
    Stereo in = input;
    Stereo out{std::vector<float>(in.left.size()), std::vector<float>(in.left.size())};
    for (std::size_t start = 0; start < in.left.size(); start += kBlock) {
        const auto n = static_cast<VstInt32>(std::min<std::size_t>(kBlock, in.left.size() - start));
        host.process(&in.left[start], &in.right[start], &out.left[start], &out.right[start], n);
    }
    return out;
}

Stereo renderWithLv2(const std::string& label, const std::string& document, const Stereo& input) {
    lv2host::World world;
    lv2host::Instance host(world, kRate);
    EXPECT_TRUE(host.valid());
    if (!host.valid()) return {};
    std::string presetUri;
    for (const auto& [uri, presetLabel] : world.presets())
        if (presetLabel == label) presetUri = uri;
    EXPECT_TRUE(host.applyPreset(presetUri)) << label;
    EXPECT_EQ(host.restoreProgram(document), LV2_STATE_SUCCESS);
    host.activate();
    return host.render(input, {static_cast<std::uint32_t>(kBlock)}, {lv2host::rollingAt(0, 120.0)});
}

double largestDifference(const Stereo& a, const Stereo& b) {
    if (a.left.size() != b.left.size() || a.left.empty()) return INFINITY;
    double largest = 0.0;
    for (std::size_t i = 0; i < a.left.size(); ++i)
        largest = std::max({largest, static_cast<double>(std::fabs(a.left[i] - b.left[i])),
                            static_cast<double>(std::fabs(a.right[i] - b.right[i]))});
    return largest;
}

struct GoldenCase {
    const char* category;
    const char* name;
};

void PrintTo(const GoldenCase& c, std::ostream* out) {
    *out << c.category << ": " << c.name;
}

class ThreeFronts : public testing::TestWithParam<GoldenCase> {};

TEST_P(ThreeFronts, SamePresetAndInputGiveTheSameOutput) {
    const GoldenCase& c = GetParam();
    const std::string label = std::string(c.category) + ": " + c.name;
    const std::string document = readText(std::filesystem::path(CALVANE_RESOURCES_DIR) / "Presets" /
                                          c.category / (std::string(c.name) + ".yaml"));
    ASSERT_EQ(document.rfind("---", 0), 0u) << label;

    const std::filesystem::path folder = testsupport::makeTemporaryFolder("golden");
    const Stereo input = lv2host::music(2.0, kRate);
    writeFloatWav(folder / "input.wav", input);
    const Stereo padded = withTail(input);

    const Stereo cli = renderWithCli(label, folder / "input.wav", folder);
    const Stereo vst2 = renderWithVst2(document, padded);
    const Stereo lv2 = renderWithLv2(label, document, padded);
    ASSERT_EQ(cli.left.size(), padded.left.size()) << "renderer output length";

    double peak = 0.0;
    for (float v : cli.left)
        peak = std::max(peak, static_cast<double>(std::fabs(v)));
    EXPECT_GT(peak, 0.01) << label;
    EXPECT_LE(largestDifference(cli, vst2), 1e-6) << label << ": renderer and VST 2.4 module";
    EXPECT_LE(largestDifference(cli, lv2), 1e-6) << label << ": renderer and LV2 plug-in";
    EXPECT_LE(largestDifference(vst2, lv2), 1e-6) << label << ": VST 2.4 module and LV2 plug-in";
}

INSTANTIATE_TEST_SUITE_P(Presets, ThreeFronts,
                         testing::Values(GoldenCase{"Basic Echoes", "Quarter Note Echo"},
                                         GoldenCase{"Modulated and Tape", "Analog Drift Echo"},
                                         GoldenCase{"Pitch Cascades", "Octave Up Cascade"},
                                         GoldenCase{"Stereo Images", "Cross-Fed Cascade"}));

// A fresh instance, no preset applied: the VST 2.4 module starts on its start-up program, and an LV2 host
// sets every port to its default, so the port defaults must be that program for both to sound alike.
TEST(FreshInstances, LV2AtItsPortDefaultsSoundsLikeTheVstModule) {
    const Stereo input = withTail(lv2host::music(2.0, kRate));

    std::string error;
    const auto module = vsthost::Module::load(CALVANE_MODULE_PATH, error);
    ASSERT_TRUE(module) << error;
    vsthost::Instance vst(module);
    vst.dispatch(effOpen);
    vst.dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
    vst.dispatch(effSetBlockSize, 0, kBlock);
    vst.dispatch(effMainsChanged, 0, 1);
    vsthost::setPlaying(vst.timeInfo, 120.0, 0.0, kRate);
    Stereo in = input;
    Stereo fromVst{std::vector<float>(in.left.size()), std::vector<float>(in.left.size())};
    for (std::size_t start = 0; start < in.left.size(); start += kBlock) {
        const auto n = static_cast<VstInt32>(std::min<std::size_t>(kBlock, in.left.size() - start));
        vst.process(&in.left[start], &in.right[start], &fromVst.left[start], &fromVst.right[start], n);
    }

    lv2host::World world;
    lv2host::Instance lv2(world, kRate);
    ASSERT_TRUE(lv2.valid());
    lv2.activate();
    const Stereo fromLv2 =
        lv2.render(input, {static_cast<std::uint32_t>(kBlock)}, {lv2host::rollingAt(0, 120.0)});

    double peak = 0.0;
    for (float v : fromVst.left)
        peak = std::max(peak, static_cast<double>(std::fabs(v)));
    EXPECT_GT(peak, 0.01);
    EXPECT_LE(largestDifference(fromVst, fromLv2), 1e-6);
}

} // namespace
