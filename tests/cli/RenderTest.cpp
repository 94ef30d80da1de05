// Real renders by the built calvane-render, checked from the files it writes: echo timing for presets by
// name and by file, --set (normalised and in the parameters' units), tempo; channel handling, formats, determinism, clipping, listings, warnings,
// interruption and replacing existing files.

#include "ChildProcess.h"
#include "SoundFiles.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;
// impulse() and loudestAfterImpulse() both turn this into a frame by the same truncation, for
// example 4410 at 44100 Hz, so the measured delays start exactly at the impulse.
constexpr double kImpulseSeconds = 0.1;

// Checks nothing itself; used directly where a test expects warnings, a listing or some other text
// that renderQuietly would reject.
ChildProcess::Result render(const std::vector<std::string>& arguments) {
    return ChildProcess::run(CALVANE_RENDER_PATH, arguments);
}

// Renders and expects success without a word on standard error (so no progress bar off a terminal).
Sound renderQuietly(const std::vector<std::string>& arguments, const fs::path& output) {
    const ChildProcess::Result result = render(arguments);
    // Not fatal, so the function goes on to read the output even after a failed run. readSound
    // then returns a default Sound if the file cannot be opened, and the caller's own checks run
    // on that.
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    return readSound(output.string());
}

// One sample at half scale, kImpulseSeconds in, in every channel.
Sound impulse(int channels, int rate, double seconds, int format) {
    Sound sound{channels, rate, format, {}};
    // Samples are interleaved, so the size is frames times channels. The sound has to last longer
    // than kImpulseSeconds, or the write below would land behind the end.
    sound.samples.assign(static_cast<std::size_t>(seconds * rate) * static_cast<std::size_t>(channels), 0.0f);
    const auto at = static_cast<long>(kImpulseSeconds * rate);
    for (int c = 0; c < channels; ++c)
        sound.samples[static_cast<std::size_t>(at * channels + c)] = 0.5f;
    return sound;
}

// Seconds from the impulse to the loudest left sample between `from` and `to` seconds after it.
double loudestAfterImpulse(const Sound& sound, double from, double to) {
    const auto impulseFrame = static_cast<long>(kImpulseSeconds * sound.sampleRate);
    long best = -1;
    float bestLevel = 0.0f;
    // The window is cut at the end of the sound, so `to` may reach past it. With `from` at 0.02
    // and 44100 Hz the search starts 882 frames after the impulse, at frame 5292, which keeps the
    // impulse itself out.
    for (long frame = impulseFrame + static_cast<long>(from * sound.sampleRate);
         frame < std::min(sound.frames(), impulseFrame + static_cast<long>(to * sound.sampleRate)); ++frame) {
        // Strictly greater, so of several equally loud samples the earliest one counts. Only
        // channel 0 is examined.
        if (std::fabs(sound.at(frame, 0)) > bestLevel) {
            bestLevel = std::fabs(sound.at(frame, 0));
            best = frame;
        }
    }
    // Does not stop the test. If the window is silent, best is still -1 and the result is about
    // -0.1 s, which cannot be mistaken for an echo time.
    EXPECT_GT(bestLevel, 0.01f) << "no echo found";
    return static_cast<double>(best - impulseFrame) / sound.sampleRate;
}

// A preset document written by hand; parameters not named keep their defaults.
void writePreset(const fs::path& path, const std::string& name,
                 const std::map<std::string, std::string>& values) {
    // Needed for the user presets, whose folders may not exist yet; does nothing for a folder that
    // is already there.
    fs::create_directories(path.parent_path());
    std::ofstream file(path);
    file << "---\nPreset:\n  product: Calvane\n  version: 1.0.0\n  format: 1\n  name: " << name
         << "\nParams:\n";
    // The map hands the parameters out sorted by name, so their order in the file is not the order
    // in which a test lists them.
    for (const auto& [key, value] : values)
        file << "  " << key << ": " << value << "\n";
}

// Line 1 alone, one repeat, no dry signal: the first thing after the impulse is the echo. "time 1" at
// 10/96 synced is 4/32 of a bar.
const std::map<std::string, std::string> kSingleEcho = {
    {"time 1", "0.104167"}, {"sync 1", "1"},    {"Line 1 On", "1"}, {"feed 1", "0"},    {"level 1", "1"},
    {"pan 1", "0.5"},       {"Line 2 On", "0"}, {"dry", "0"},       {"tape comp", "0"}, {"ana drift", "0"}};

// GoogleTest builds a new fixture for each test, so every test starts with its own copy of the
// impulse and the preset.
class RenderTest : public testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::makeTemporaryFolder("render");
        input = dir / "impulse.wav";
        writeSound(input.string(), impulse(2, kRate, 1.0, wavPcm24()));
        preset = dir / "single-echo.yaml";
        writePreset(preset, "Single Echo", kSingleEcho);
    }
    // String form for command line arguments; where a test needs a path object it uses dir / name
    // instead, and both name the same file.
    std::string path(const std::string& name) const { return (dir / name).string(); }

    fs::path dir;
    fs::path input;
    fs::path preset;
};

TEST_F(RenderTest, SyncedEchoFollowsTheTempo) {
    // Half a beat: 30 / bpm seconds.
    for (const double bpm : {120.0, 90.0, 150.0}) {
        // The same name in each round, so the second and third renders also overwrite an earlier
        // output.
        const std::string out = path("tempo.wav");
        std::ostringstream tempo;
        // Default stream formatting prints 120.0 as "120". The expected delays are 0.25 s at 120
        // bpm, 0.333 s at 90 and 0.2 s at 150.
        tempo << bpm;
        const Sound sound = renderQuietly({"--preset-file", preset.string(), "--tempo", tempo.str(),
                                           "--encoding", "float", input.string(), out},
                                          out);
        EXPECT_NEAR(loudestAfterImpulse(sound, 0.02, 0.9), 30.0 / bpm, 0.002) << bpm << " bpm";
    }
}

TEST_F(RenderTest, SetOverridesThePresetInOrder) {
    // Free time: "time 1" × 2 s; the later --set of the same name wins.
    const std::string out = path("set.wav");
    // 0.15 gives 0.3 s. Had the first value won, the echo would come at 0.8 s, still inside the
    // search window, so the test would measure the wrong time rather than find nothing.
    const Sound sound = renderQuietly({"--preset-file", preset.string(), "--set", "sync 1=0", "--set",
                                       "time 1=0.4", "--set", "time 1=0.15", input.string(), out},
                                      out);
    EXPECT_NEAR(loudestAfterImpulse(sound, 0.02, 0.9), 0.3, 0.002);
}

// The value text --list-params shows for each parameter, by name ("2", "time 1", ..., "250 ms").
std::map<std::string, std::pair<std::string, std::string>> valuesAndTexts(const std::string& listing) {
    std::map<std::string, std::pair<std::string, std::string>> rows;
    std::istringstream lines(listing);
    std::string line;
    std::getline(lines, line); // the heading
    while (std::getline(lines, line)) {
        // Columns are two or more blanks apart; a value text may hold one ("250 ms").
        std::vector<std::string> columns;
        std::size_t at = line.find_first_not_of(' ');
        while (at != std::string::npos) {
            std::size_t end = line.find("  ", at);
            columns.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end == std::string::npos ? end : line.find_first_not_of(' ', end);
        }
        if (columns.size() == 5) rows[columns[1]] = {columns[3], columns[4]};
    }
    return rows;
}

// A value in the units the parameter shows arrives as the value that shows it; a time's unit also sets
// its sync and triplets switches. Read back through the engine's own value texts.
TEST_F(RenderTest, SetTakesTheUnitsTheParameterShows) {
    struct Case {
        std::vector<std::string> settings;
        // Parameter name → its value text, or (for parameters whose text is the bare 0..1 value) "=" and
        // the normalised value.
        std::map<std::string, std::string> expected;
        const char* warning = nullptr;
    };
    const Case cases[] = {
        {{"time 1=250ms"}, {{"time 1", "250 ms"}, {"sync 1", "0.00"}}},
        {{"time 1=0.3 s", "time 2=2000MS"},
         {{"time 1", "300 ms"}, {"time 2", "2000 ms"}, {"sync 2", "0.00"}}},
        {{"time 1=0ms", "time 2=333ms"}, {{"time 1", "0 ms"}, {"time 2", "333 ms"}}},
        {{"sync 1=off", "triplets 1=on", "time 1=6/32"},
         {{"time 1", "6/32"}, {"sync 1", "1.00"}, {"triplets 1", "0.00"}}},
        {{"time 2=3/24"}, {{"time 2", "3/24"}, {"sync 2", "1.00"}, {"triplets 2", "1.00"}}},
        {{"input=-6dB"}, {{"input", "=0.678571"}}},
        {{"input=+12 dB", "mix=0.25"}, {{"input", "=1"}, {"mix", "0.25"}}},
        {{"input=-44dB"}, {{"input", "=0"}}},
        {{"rate 1=40Hz", "rate 2=100hz"}, {{"rate 1", "40.0 Hz"}, {"rate 2", "100.0 Hz"}}},
        {{"LP1=2.5kHz", "LP2=20kHz", "HP1=300 Hz", "HP2=20Hz"},
         {{"LP1", "2500.0 Hz"}, {"LP2", "20000.0 Hz"}, {"HP1", "300.0 Hz"}, {"HP2", "20.0 Hz"}}},
        {{"pitch 1=+7st", "pitch 2=-12 st"}, {{"pitch 1", "7.0 st"}, {"pitch 2", "-12.0 st"}}},
        {{"div 1=3", "div 2=6"}, {{"div 1", "3"}, {"div 2", "6"}}},
        // A plain 0 or 1 stays normalised, with a word on the 1 that may have meant one cycle.
        {{"div 1=0", "div 2=1"},
         {{"div 1", "1"}, {"div 2", "6"}},
         "calvane-render: warning: --set: 'div 2=1' is the normalised value 1, which shows as 6; for the "
         "first "
         "step write 0\n"},
        {{"sync 1=off", "phase 2=ON", "Line 2 On=Off"},
         {{"sync 1", "0.00"}, {"phase 2", "1.00"}, {"Line 2 On", "0.00"}}},
        {{"tape comp=gentle", "ana drift=Mode 2"}, {{"tape comp", "0.50"}, {"ana drift", "1.00"}}},
        {{"tape comp=strong", "ana drift=mode 1"}, {{"tape comp", "1.00"}, {"ana drift", "0.50"}}},
        {{"tape comp=off", "ana drift=off", "feed 1=0.7"},
         {{"tape comp", "0.00"}, {"ana drift", "0.00"}, {"feed 1", "0.70"}}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--preset-file", preset.string()};
        for (const std::string& setting : c.settings)
            arguments.insert(arguments.end(), {"--set", setting});
        arguments.push_back("--list-params");
        const auto result = render(arguments);
        const std::string label = testing::PrintToString(c.settings);
        ASSERT_EQ(result.exitCode, 0) << label << ": " << result.err;
        EXPECT_EQ(result.err, c.warning ? c.warning : "") << label;
        const auto rows = valuesAndTexts(result.out);
        for (const auto& [name, expected] : c.expected) {
            ASSERT_TRUE(rows.count(name)) << label << ": no row " << name << "\n" << result.out;
            const auto& [value, text] = rows.at(name);
            if (expected.front() == '=')
                EXPECT_EQ(value, expected.substr(1)) << label << ": " << name;
            else
                EXPECT_EQ(text, expected) << label << ": " << name;
        }
    }
}

// Every synced step, in 32nds and in 24ths, shows as typed once the engine has put it on its grid.
TEST_F(RenderTest, EverySyncedTimeReadsBackAsTyped) {
    for (int n = 1; n <= 32; ++n) {
        const std::string in32 = std::to_string(n) + "/32";
        const std::string in24 = std::to_string(std::min(n, 24)) + "/24";
        const auto result = render({"--preset-file", preset.string(), "--set", "time 1=" + in32, "--set",
                                    "time 2=" + in24, "--list-params"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const auto rows = valuesAndTexts(result.out);
        EXPECT_EQ(rows.at("time 1").second, in32);
        EXPECT_EQ(rows.at("time 2").second, in24);
    }
}

// The unit is heard, not only shown: a time in ms on a synced preset gives a free echo at that time.
TEST_F(RenderTest, TimeInMillisecondsIsTheEchoHeard) {
    const std::string out = path("ms.wav");
    const Sound sound = renderQuietly({"--preset-file", preset.string(), "--set", "time 1=300ms",
                                       "--encoding", "float", input.string(), out},
                                      out);
    EXPECT_NEAR(loudestAfterImpulse(sound, 0.02, 0.9), 0.3, 0.002);
}

// The program reaches the engine after the rate, as in a host, so its echo time is the same whatever
// the input's rate (a free time arriving while the start-up program's sync is on is gridded either way).
TEST_F(RenderTest, PresetEchoTimeDoesNotDependOnTheInputsRate) {
    std::map<std::string, std::string> values = kSingleEcho;
    // With sync off, "time 1" is a free time: 0.2 stands for 0.4 s.
    values["sync 1"] = "0";
    values["time 1"] = "0.2";
    writePreset(dir / "free.yaml", "Free", values);
    std::vector<double> delays;
    for (const int rate : {44100, 48000, 96000}) {
        const std::string in = path("in-" + std::to_string(rate) + ".wav");
        const std::string out = path("out-" + std::to_string(rate) + ".wav");
        writeSound(in, impulse(2, rate, 1.0, wavPcm24()));
        // Delays are kept in seconds, not frames, so that renders at different rates can be
        // compared.
        delays.push_back(loudestAfterImpulse(
            renderQuietly({"--preset-file", path("free.yaml"), in, out}, out), 0.02, 0.9));
    }
    // Half a millisecond is about 22 frames at 44100 Hz. The first render serves as the reference,
    // so this checks agreement between the rates and not the absolute delay.
    EXPECT_NEAR(delays[1], delays[0], 0.0005);
    EXPECT_NEAR(delays[2], delays[0], 0.0005);
}

TEST_F(RenderTest, FactoryPresetByFullNameOrByItsNameAlone) {
    // A quarter note at 120 bpm; the dry impulse itself lies before the search window.
    const Sound full = renderQuietly({"--preset", "Basic Echoes: Quarter Note Echo", "--encoding", "float",
                                      input.string(), path("full.wav")},
                                     dir / "full.wav");
    EXPECT_NEAR(loudestAfterImpulse(full, 0.05, 0.8), 0.5, 0.002);
    const Sound bare = renderQuietly(
        {"--preset", "Quarter Note Echo", "--encoding", "float", input.string(), path("bare.wav")},
        dir / "bare.wav");
    // Exact equality, because both spellings have to select the same preset and therefore give the
    // same render.
    EXPECT_EQ(bare.samples, full.samples);
}

TEST_F(RenderTest, UserPresetsAreListedAndRendered) {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // Fatal, because a null pointer must not reach the fs::path constructor below.
    ASSERT_NE(dataHome, nullptr);
    std::map<std::string, std::string> values = kSingleEcho;
    values["sync 1"] = "0";
    // On the engine's 1/96 grid, so the time does not depend on the sync state of the program before.
    values["time 1"] = "0.375";
    // A file directly in the Calvane folder is listed under the user preset heading, while one in
    // a subfolder takes the subfolder's name as its category, as "Live: Stage" below shows.
    writePreset(fs::path(dataHome) / "Audio/Presets/Calvane/Mine.yaml", "Mine", values);
    writePreset(fs::path(dataHome) / "Audio/Presets/Calvane/Live/Stage.yaml", "Stage", values);

    const auto listing = render({"--list-presets"});
    EXPECT_EQ(listing.exitCode, 0);
    // The line breaks on both sides make the entry fill a whole line, so a longer name containing
    // it would not match.
    EXPECT_NE(listing.out.find("\nBasic Echoes: Quarter Note Echo\n"), std::string::npos);
    EXPECT_NE(listing.out.find("\nLive: Stage\n"), std::string::npos);
    // The escapes are the UTF-8 bytes of the double angle quotation marks. Each ends where a
    // character follows that is no hex digit, here "U" and the colon.
    EXPECT_NE(listing.out.find("\n\xc2\xabUser presets\xc2\xbb: Mine\n"), std::string::npos) << listing.out;

    const Sound sound =
        renderQuietly({"--preset", "\xc2\xabUser presets\xc2\xbb: Mine", input.string(), path("mine.wav")},
                      dir / "mine.wav");
    // 0.375 is 36/96, and in free time 0.375 × 2 s gives 0.75 s.
    EXPECT_NEAR(loudestAfterImpulse(sound, 0.02, 0.9), 0.75, 0.002);
}

// Names from preset documents and folders are printed with their control characters escaped, one line
// per preset, and the printed form selects the preset; a stored -0 reads as 0.
TEST_F(RenderTest, ListingsEscapeControlCharactersAndShowZeroAsZero) {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(dataHome, nullptr);
    const fs::path user = fs::path(dataHome) / "Audio/Presets/Calvane";
    // The user folder holds these presets alone, and only while this test runs: a folder sorting before
    // the factory categories would give later renders another start-up program.
    struct Emptied {
        fs::path folder;
        explicit Emptied(fs::path f) : folder(std::move(f)) { clear(); }
        ~Emptied() { clear(); }
        void clear() const {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
            fs::create_directories(folder, ignored);
        }
    } emptied(user);
    const std::string mine = "\xc2\xabUser presets\xc2\xbb: ";
    struct Case {
        std::string folder;   // below the user presets folder; empty: the folder itself
        std::string yamlName; // as the document writes it
        std::string listed;   // as --list-presets prints it
    };
    const Case cases[] = {
        {"", "\"\\e[2J\\e[31mRed\"", mine + "\\x1b[2J\\x1b[31mRed"},
        {"", "\"nul\\0inside\"", mine + "nul\\x00inside"},
        {"", "\"two\\nlines\\tand\\rmore\"", mine + "two\\nlines\\tand\\rmore"},
        {"", "\"del\\x7f c1\\x9b\"", mine + "del\\x7f c1\\u009b"},
        {"Live\nSet", "Stage", "Live\\nSet: Stage"},
        {"bad\xff", "Byte", "bad\\xff: Byte"},
        {"", "Caf\xc3\xa9 \xe2\x80\x94 ok", mine + "Caf\xc3\xa9 \xe2\x80\x94 ok"},
    };
    std::map<std::string, std::string> zeros = kSingleEcho;
    zeros["dry"] = "-0";
    zeros["mix"] = "-0.0";
    int file = 0;
    for (const Case& c : cases)
        writePreset(user / c.folder / ("p" + std::to_string(file++) + ".yaml"), c.yamlName, zeros);

    const auto listing = render({"--list-presets"});
    ASSERT_EQ(listing.exitCode, 0) << listing.err;
    std::vector<std::string> lines;
    std::istringstream stream(listing.out);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    EXPECT_EQ(lines.size(), 52u + std::size(cases)) << "one line per preset";
    for (const std::string& line : lines)
        for (const char byte : line)
            EXPECT_FALSE(static_cast<unsigned char>(byte) < 0x20 || byte == 0x7f) << line;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listed);
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.listed), lines.end()) << listing.out;
        const auto shown = render({"--preset", c.listed, "--list-params"});
        ASSERT_EQ(shown.exitCode, 0) << shown.err;
        EXPECT_NE(shown.out.find("\n   32  dry          0.8       0         0.00\n"), std::string::npos)
            << shown.out;
        EXPECT_NE(shown.out.find("\n    1  mix          0.5       0         0.00\n"), std::string::npos);
    }
}

TEST_F(RenderTest, MonoInputFeedsBothInputsAtTheInputsRate) {
    // Float files, so that both inputs hold exactly the same values with no rounding from an
    // integer format.
    Sound mono{1, 48000, wavFloat(), {}};
    Sound stereo{2, 48000, wavFloat(), {}};
    for (int i = 0; i < 24000; ++i) {
        // A slow sine shapes a faster one, so the level keeps changing and a shift in time between
        // the two renders would show.
        const auto x = static_cast<float>(0.3 * std::sin(0.01 * i) * std::sin(0.0003 * i));
        mono.samples.push_back(x);
        stereo.samples.push_back(x);
        stereo.samples.push_back(x);
    }
    writeSound(path("mono.wav"), mono);
    writeSound(path("stereo.wav"), stereo);
    const Sound fromMono =
        renderQuietly({"--tail", "0.25", "--encoding", "float", path("mono.wav"), path("from-mono.wav")},
                      dir / "from-mono.wav");
    const Sound fromStereo =
        renderQuietly({"--tail", "0.25", "--encoding", "float", path("stereo.wav"), path("from-stereo.wav")},
                      dir / "from-stereo.wav");
    // The output is stereo even though the input had one channel.
    EXPECT_EQ(fromMono.channels, 2);
    EXPECT_EQ(fromMono.sampleRate, 48000);
    // Input plus tail; the pre-roll is not written.
    EXPECT_EQ(fromMono.frames(), 24000 + 12000);
    // Compared sample for sample: a mono channel has to reach both inputs at full level, with no
    // scaling, to match the stereo file.
    EXPECT_EQ(fromMono.samples, fromStereo.samples);
}

TEST_F(RenderTest, FlacAndAiffInAndOut) {
    Sound music = impulse(2, kRate, 0.5, flacPcm24());
    // Rounding to multiples of 1/8388608, one 24-bit step, lets FLAC and AIFF store the very same
    // input. The peak stays below 0.5 + 0.2, so nothing clips in the files.
    for (std::size_t i = 0; i < music.samples.size(); ++i)
        music.samples[i] += static_cast<float>(
            std::round(0.2 * std::sin(0.003 * static_cast<double>(i)) * 8388608.0) / 8388608.0);
    writeSound(path("in.flac"), music);
    // writeSound goes by this field and not by the file extension, so it has to change before the
    // second file is written.
    music.format = aiffPcm24();
    writeSound(path("in.aiff"), music);

    const Sound reference =
        renderQuietly({"--tail", "0.5", "--encoding", "float", path("in.flac"), path("reference.wav")},
                      dir / "reference.wav");
    // The short upper-case extension also checks that the format is recognised whatever the case.
    const Sound aiff = renderQuietly({"--tail", "0.5", path("in.flac"), path("out.AIF")}, dir / "out.AIF");
    const Sound flac = renderQuietly({"--tail", "0.5", path("in.aiff"), path("out.flac")}, dir / "out.flac");
    // The extension .audio names no known format, so --format has to decide.
    const Sound named = renderQuietly(
        {"--tail", "0.5", "--format", "wav", "--encoding", "pcm16", path("in.aiff"), path("out.audio")},
        dir / "out.audio");
    EXPECT_EQ(reference.format, wavFloat());
    EXPECT_EQ(aiff.format, aiffPcm24());
    EXPECT_EQ(flac.format, flacPcm24());
    EXPECT_EQ(named.format, wavPcm16());
    // Fatal, because the loop below indexes all four sounds by the length of the reference.
    ASSERT_EQ(aiff.samples.size(), reference.samples.size());
    ASSERT_EQ(flac.samples.size(), reference.samples.size());
    ASSERT_EQ(named.samples.size(), reference.samples.size());
    // Within one step of each encoding, plus rounding.
    for (std::size_t i = 0; i < reference.samples.size(); ++i) {
        // Fatal inside the loop, so a wrong render stops at the first bad sample instead of
        // reporting thousands.
        ASSERT_NEAR(aiff.samples[i], reference.samples[i], 2.0 / 8388608.0) << i;
        ASSERT_NEAR(flac.samples[i], reference.samples[i], 2.0 / 8388608.0) << i;
        ASSERT_NEAR(named.samples[i], reference.samples[i], 2.0 / 32768.0) << i;
    }
}

// Reads the header along with the samples, so anything that varied between runs, such as a time
// stamp, would make two files differ.
std::string fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

TEST_F(RenderTest, SameRenderSameBytesWhateverTheBlockSize) {
    const std::vector<std::string> common = {"--preset", "Dub: Dub Delay", "--tail",
                                             "1",        "--encoding",     "float"};
    // Puts the extra options between the common ones and the two file names, then renders. Each
    // call copies `common`, so the options of one render do not leak into the next.
    auto with = [&](std::vector<std::string> extra, const std::string& out) {
        std::vector<std::string> arguments = common;
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        arguments.push_back(input.string());
        arguments.push_back(path(out));
        return renderQuietly(arguments, dir / out);
    };
    const Sound first = with({}, "first.wav");
    // The returned sound is not needed here; the call is made for the file it leaves behind.
    with({}, "second.wav");
    EXPECT_EQ(fileBytes(path("first.wav")), fileBytes(path("second.wav")));
    // Neither 37 nor 4096 divides the 88200 frames of input and tail, so the output does not split
    // into whole blocks of either size.
    EXPECT_EQ(with({"--block", "37"}, "small.wav").samples, first.samples);
    EXPECT_EQ(with({"--block", "4096"}, "large.wav").samples, first.samples);
}

TEST_F(RenderTest, IntegerOutputClipsWithAWarningFloatKeepsTheOvershoot) {
    // Half a second at 0.95 of full scale, close enough to the limit that the added echoes and
    // gain push the sum over it.
    Sound loud{2, kRate, wavFloat(), {}};
    for (int i = 0; i < kRate / 2; ++i) {
        const auto x = static_cast<float>(0.95 * std::sin(0.05 * i));
        loud.samples.push_back(x);
        loud.samples.push_back(x);
    }
    writeSound(path("loud.wav"), loud);
    // Full dry signal plus both lines at full level, uncompressed, from a +12 dB input stage.
    const std::vector<std::string> hot = {"--set", "dry=1",     "--set", "input=1",     "--set",  "level 1=1",
                                          "--set", "level 2=1", "--set", "tape comp=0", "--tail", "0.5"};

    std::vector<std::string> clipping = hot;
    clipping.insert(clipping.end(), {path("loud.wav"), path("clipped.wav")});
    // Uses render() because the expected warning would fail the empty standard error check of
    // renderQuietly.
    const auto result = render(clipping);
    // Clipping is reported but does not count as a failure.
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.err.find("calvane-render: warning: "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("were clipped"), std::string::npos) << result.err;
    float clippedPeak = 0.0f;
    for (float x : readSound(path("clipped.wav")).samples)
        clippedPeak = std::max(clippedPeak, std::fabs(x));
    EXPECT_LE(clippedPeak, 1.0f);

    std::vector<std::string> floating = hot;
    floating.insert(floating.end(), {"--encoding", "float", path("loud.wav"), path("float.wav")});
    float floatPeak = 0.0f;
    for (float x : renderQuietly(floating, dir / "float.wav").samples)
        floatPeak = std::max(floatPeak, std::fabs(x));
    // Shows that these settings really exceed full scale, so the integer render above had
    // something to clip. renderQuietly has also checked that the float render gave no warning.
    EXPECT_GT(floatPeak, 1.0f);
}

TEST_F(RenderTest, ListParamsShowsThePresetWithItsSettings) {
    // No file names are given: the listing needs no input and writes no output.
    const auto result = render(
        {"--preset-file", preset.string(), "--set", "feed 1=0.7", "--set", "pitch 1=1", "--list-params"});
    // Fatal, as is the row count below, because the checks at the end index the rows directly.
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::istringstream lines(result.out);
    std::string line;
    std::vector<std::string> rows;
    while (std::getline(lines, line))
        rows.push_back(line);
    ASSERT_EQ(rows.size(), 40u) << result.out; // a heading and 39 parameters
    // Splitting at white space keeps the test independent of column widths, at the price that a
    // name such as "feed 1" takes two entries.
    auto columns = [](const std::string& row) {
        std::vector<std::string> words;
        std::istringstream stream(row);
        for (std::string word; stream >> word;)
            words.push_back(word);
        return words;
    };
    // index, name (two words here), default, value, value text with its unit.
    EXPECT_EQ(columns(rows[1 + 8]), (std::vector<std::string>{"8", "feed", "1", "0.46", "0.7", "0.70"}));
    // 0.104167 × 96 is 10, the grid step shown as 4/32. Sync is on in the preset, so the text is a
    // note length and not a time in seconds.
    EXPECT_EQ(columns(rows[1 + 2]),
              (std::vector<std::string>{"2", "time", "1", "0.104167", "0.104167", "4/32"}));
    EXPECT_EQ(columns(rows[1 + 11]),
              (std::vector<std::string>{"11", "pitch", "1", "0.5", "1", "12.0", "st"}));
    // The name is a single word, hence one entry fewer than for "feed 1". The 0 comes from the
    // preset, against a default of 0.8.
    EXPECT_EQ(columns(rows[1 + 32]), (std::vector<std::string>{"32", "dry", "0.8", "0", "0.00"}));
}

TEST_F(RenderTest, PresetReaderWarningsGoToStandardError) {
    std::map<std::string, std::string> values = kSingleEcho;
    // A name the program does not know. In a preset file it causes only a warning, whereas --set
    // with an unknown name is refused.
    values["flux capacitor"] = "0.5";
    writePreset(dir / "odd.yaml", "Odd", values);
    const auto result = render({"--preset-file", path("odd.yaml"), input.string(), path("odd.wav")});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.err.find(
                  "calvane-render: warning: ignoring unrecognised parameter\n    key: flux capacitor\n"),
              std::string::npos)
        << result.err;
    EXPECT_TRUE(fs::exists(dir / "odd.wav"));
}

TEST(RenderHelp, DocumentsEveryOption) {
    const auto result = ChildProcess::run(CALVANE_RENDER_PATH, {"--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    for (const char* option :
         {"--preset ", "--preset-file", "--set NAME=VALUE", "--tempo", "--tail", "--preroll", "--block",
          "--format", "--encoding", "--overwrite-input", "--list-presets", "--list-params", "--resources",
          "--no-progress", "--help", "--version", "Exit status"})
        EXPECT_NE(result.out.find(option), std::string::npos) << option;
}

TEST_F(RenderTest, InterruptedRenderLeavesNothingBehind) {
    // A folder apart from the fixture's, which already holds the impulse and the preset, so that
    // being empty means no output was begun.
    const fs::path outDir = testsupport::makeTemporaryFolder("interrupted");
    // Starts the program without waiting for it, unlike ChildProcess::run. An hour of tail keeps
    // the render busy long enough for the signal to arrive before it ends.
    ChildProcess child(CALVANE_RENDER_PATH,
                       {"--tail", "3600", input.string(), (outDir / "long.wav").string()});
    // Wait for the temporary file: the render is then under way.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (fs::is_empty(outDir) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(fs::is_empty(outDir));
    child.signal(SIGINT);
    const auto result = child.wait();
    // The shell's convention for death by a signal; SIGINT is 2 on Linux, so 130.
    EXPECT_EQ(result.exitCode, 128 + SIGINT);
    EXPECT_NE(result.err.find("calvane-render: error: interrupted"), std::string::npos) << result.err;
    // Neither the temporary file nor a partial long.wav may remain.
    EXPECT_TRUE(fs::is_empty(outDir));
}

TEST_F(RenderTest, ReplacesAnExistingOutputThroughALink) {
    // Not a sound file, so reading a sound from target.wav afterwards proves that its contents
    // were replaced.
    std::ofstream(dir / "target.wav") << "old contents";
    fs::create_symlink(dir / "target.wav", dir / "link.wav");
    // Written through the link but read from its target, which shows that the render followed the
    // link.
    const Sound sound = renderQuietly({input.string(), path("link.wav")}, dir / "target.wav");
    EXPECT_EQ(sound.channels, 2);
    EXPECT_TRUE(fs::is_symlink(dir / "link.wav"));
    // The four entries are impulse.wav, single-echo.yaml, target.wav and link.wav.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 4); // no temporary left
}

} // namespace

namespace {

// A one-shot snare: a noise burst with a fast decay, then silence, 0.3 s in all.
Sound snare() {
    Sound sound{1, kRate, wavPcm24(), {}};
    std::uint32_t state = 12345;
    for (int i = 0; i < kRate * 3 / 10; ++i) {
        state = state * 1664525u + 1013904223u;
        const double noise = static_cast<double>(state >> 8) / 8388608.0 - 1.0;
        sound.samples.push_back(static_cast<float>(0.7 * noise * std::exp(-i / (0.03 * kRate))));
    }
    return sound;
}

float loudest(const Sound& sound, long fromFrame, long toFrame) {
    float level = 0.0f;
    for (long frame = fromFrame; frame < std::min(toFrame, sound.frames()); ++frame)
        for (int c = 0; c < sound.channels; ++c)
            level = std::max(level, std::fabs(sound.at(frame, c)));
    return level;
}

constexpr float kMinus90dB = 3.1622776e-5f;

} // namespace

// Rendered with no option at all, a one-shot keeps every echo, and what an automatic tail leaves out of
// a much longer fixed one is inaudible.
TEST_F(RenderTest, OneShotSnareWithDefaultOptionsRingsOut) {
    writeSound(path("snare.wav"), snare());
    const Sound automatic = renderQuietly({path("snare.wav"), path("auto.wav")}, dir / "auto.wav");
    const Sound fixed =
        renderQuietly({"--tail", "30", path("snare.wav"), path("fixed.wav")}, dir / "fixed.wav");
    const long inputFrames = kRate * 3 / 10;

    ASSERT_GT(automatic.frames(), inputFrames + kRate / 2);
    EXPECT_GT(loudest(automatic, inputFrames, automatic.frames()), 0.01f) << "no echo after the input";
    EXPECT_LT(loudest(automatic, automatic.frames() - kRate / 2, automatic.frames()), kMinus90dB);
    ASSERT_GT(fixed.frames(), automatic.frames());
    EXPECT_TRUE(std::equal(automatic.samples.begin(), automatic.samples.end(), fixed.samples.begin()));
    EXPECT_LT(loudest(fixed, automatic.frames(), fixed.frames()), kMinus90dB) << "an audible echo was cut";
}

struct TailCase {
    const char* name;
    std::vector<std::string> options;
    // Seconds of output after the end of the input.
    double atLeast;
    double atMost;
    const char* warning = nullptr;
};

TEST_F(RenderTest, TailLengthsAutomaticAndFixed) {
    writeSound(path("snare.wav"), snare());
    const TailCase cases[] = {
        {"none", {"--tail", "0"}, 0.0, 0.0},
        {"fixed", {"--tail", "1.5"}, 1.5, 1.5},
        {"automatic, said so", {"--tail", "auto"}, 0.5, 60.0},
        // Both lines off: only the dry snare, so the quiet stretch is the half-second margin alone, most
        // of it already inside the input.
        {"no echo, no long tail", {"--set", "Line 1 On=0", "--set", "Line 2 On=0"}, 0.0, 0.5},
        {"an endless loop is cut at the cap",
         {"--preset", "Special Effects: Endless Loop (Sustains)"},
         60.0,
         60.0,
         "calvane-render: warning: the echo was still sounding 60 s after the input ended and was cut there"},
    };
    for (const TailCase& c : cases) {
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {path("snare.wav"), path("tail.wav")});
        const auto result = render(arguments);
        ASSERT_EQ(result.exitCode, 0) << c.name << ": " << result.err;
        EXPECT_EQ(result.err.find(c.warning ? c.warning : "warning"), c.warning ? 0u : std::string::npos)
            << c.name << ": " << result.err;
        const double after =
            static_cast<double>(readSound(path("tail.wav")).frames() - kRate * 3 / 10) / kRate;
        EXPECT_GE(after, c.atLeast - 1e-9) << c.name;
        EXPECT_LE(after, c.atMost + 1e-9) << c.name;
    }
}

// Letter case and the guillemets of the fixed categories do not matter; each spelling gives the same
// program as its canonical name.
TEST_F(RenderTest, PresetNamesInAnyCase) {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(dataHome, nullptr);
    writePreset(fs::path(dataHome) / "Audio/Presets/Calvane/Mine.yaml", "Mine", kSingleEcho);
    const std::pair<const char*, const char*> spellings[] = {
        {"basic echoes: quarter note echo", "Basic Echoes: Quarter Note Echo"},
        {"QUARTER NOTE ECHO", "Basic Echoes: Quarter Note Echo"},
        {"dub: DUB DELAY", "Dub: Dub Delay"},
        {"user presets: mine", "\xc2\xabUser presets\xc2\xbb: Mine"},
    };
    for (const auto& [typed, canonical] : spellings) {
        const auto expected = render({"--preset", canonical, "--list-params"});
        ASSERT_EQ(expected.exitCode, 0) << canonical << ": " << expected.err;
        const auto got = render({"--preset", typed, "--list-params"});
        EXPECT_EQ(got.exitCode, 0) << typed << ": " << got.err;
        EXPECT_EQ(got.out, expected.out) << typed;
    }
}

// Asked for explicitly, the result replaces the input: by its own name and through a link to it.
TEST_F(RenderTest, OverwriteInputReplacesTheInputWithTheResult) {
    const std::vector<std::string> sound = {"--preset-file", preset.string(), "--tail",
                                            "0.5",           "--encoding",    "float"};
    std::vector<std::string> arguments = sound;
    arguments.insert(arguments.end(), {input.string(), path("reference.wav")});
    const Sound reference = renderQuietly(arguments, dir / "reference.wav");

    for (const bool throughLink : {false, true}) {
        const fs::path source = dir / (throughLink ? "linked.wav" : "own.wav");
        fs::copy_file(input, source, fs::copy_options::overwrite_existing);
        const fs::path output = throughLink ? dir / "link.wav" : source;
        if (throughLink) fs::create_symlink(source, output);
        arguments = sound;
        arguments.insert(arguments.end(), {"--overwrite-input", source.string(), output.string()});
        EXPECT_EQ(renderQuietly(arguments, source).samples, reference.samples) << throughLink;
        EXPECT_EQ(fs::is_symlink(output), throughLink);
    }
}

TEST(PhraseProgram, HelpAndBadWords) {
    for (const char* help : {"--help", "-h"}) {
        const auto result = ChildProcess::run(CALVANE_PHRASE_PATH, {help});
        EXPECT_EQ(result.exitCode, 0) << help;
        EXPECT_EQ(result.out.rfind("Usage: calvane-phrase OUTPUT [RATE]\n", 0), 0u) << result.out;
        EXPECT_EQ(result.err, "");
    }
    const auto unknown = ChildProcess::run(CALVANE_PHRASE_PATH, {"--bogus"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.err.find("calvane-phrase: error: unknown option '--bogus'"), std::string::npos);
    const auto none = ChildProcess::run(CALVANE_PHRASE_PATH, {});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_NE(none.err.find("Usage:"), std::string::npos);
}
