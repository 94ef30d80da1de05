// Every bad input to calvane-render, run as a child process: the exit status, the message, and that the
// output folder holds afterwards exactly what it held before (no output, no temporary file, an existing
// output untouched).

#include "ChildProcess.h"
#include "NonRegularFiles.h"
#include "SoundFiles.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// What {out} is before the run.
enum class Before {
    nothing,
    // a file whose contents must survive
    userFile,
    // a hard link or a symbolic link of {stereo}
    hardLinkOfInput,
    linkToInput,
};

struct ErrorCase {
    const char* name;
    // Placeholders: {stereo} {three} {rate8k} {text} {broken} {noname} {missing} {fifo} {dir} {out} (=
    // {dir}/out.wav).
    std::vector<std::string> arguments;
    int exitCode;
    const char* message;
    Before before = Before::nothing;
};

// Exit 2: the command line itself is wrong. Exit 1: a file, preset, parameter or format problem.
const ErrorCase kCases[] = {
    {"MissingInput", {"{missing}", "{out}"}, 1, "cannot read input '{missing}': no such file"},
    {"InputNotSound", {"{text}", "{out}"}, 1, "cannot read input '{text}': not a sound file"},
    {"InputIsFolder", {"{dir}", "{out}"}, 1, "cannot read input '{dir}': is a folder"},
    // libsndfile would wait for a writer, or read a device as sound.
    {"InputIsFifo", {"{fifo}", "{out}"}, 1, "cannot read input '{fifo}': is not a regular file"},
    {"InputIsDevice", {"/dev/zero", "{out}"}, 1, "cannot read input '/dev/zero': is not a regular file"},
    {"PresetFileIsFifo",
     {"--preset-file", "{fifo}", "{stereo}", "{out}"},
     1,
     "cannot use preset file '{fifo}': not a regular file"},
    {"ThreeChannels", {"{three}", "{out}"}, 1, "has 3 channels; Calvane takes mono or stereo input"},
    {"RateTooLow", {"{rate8k}", "{out}"}, 1, "has a sample rate of 8000 Hz"},
    {"UnknownPreset",
     {"--preset", "Nowhere: Nothing", "{stereo}", "{out}"},
     1,
     "unknown preset 'Nowhere: Nothing' (see --list-presets)"},
    {"UnknownPresetKeepsOutput",
     {"--preset", "Nothing", "{stereo}", "{out}"},
     1,
     "unknown preset 'Nothing'",
     Before::userFile},
    {"MisspeltPresetGetsASuggestion",
     {"--preset", "dub delai", "{stereo}", "{out}"},
     1,
     "unknown preset 'dub delai' (did you mean 'Dub: Dub Delay'? see --list-presets)"},
    // Nothing close in spelling: names holding the words typed, then names sharing most of them.
    {"LooseNameGetsPresetsHoldingIt",
     {"--preset", "ping pong", "{stereo}", "{out}"},
     1,
     "(did you mean 'Stereo Images: Ping-Pong Eighths' or 'Stereo Images: Ping-Pong Quarters'? see "
     "--list-presets)"},
    {"WordOfANameAndACategory",
     {"--preset", "slapback", "{stereo}", "{out}"},
     1,
     "(did you mean 'Doubling and Slapback: Tape Slapback'? see --list-presets)"},
    {"NameWithAWordLeftOut",
     {"--preset", "quarter echo", "{stereo}", "{out}"},
     1,
     "(did you mean 'Basic Echoes: Quarter Note Echo'? see --list-presets)"},
    {"PresetFileWithAnEmptyName",
     {"--preset-file", "{noname}", "{stereo}", "{out}"},
     1,
     "warning: YAML error at line 7, column 1: invalid scalar\n    file: {noname}\n"},
    {"OutputIsTheInput",
     {"{stereo}", "{stereo}"},
     1,
     "output '{stereo}' is the input file '{stereo}' (the same path); nothing was written. Name another "
     "OUTPUT, or give --overwrite-input"},
    {"OutputIsAHardLinkOfTheInput",
     {"{stereo}", "{out}"},
     1,
     "is the input file '{stereo}' (through a hard link)",
     Before::hardLinkOfInput},
    {"OutputLinksToTheInput",
     {"{stereo}", "{out}"},
     1,
     "is the input file '{stereo}' (through a symbolic link)",
     Before::linkToInput},
    {"FormatContradictsTheExtension",
     {"--format", "flac", "{stereo}", "{out}"},
     2,
     "--format flac contradicts the output name '{dir}/out.wav' (a WAV name)"},
    {"MissingPresetFile",
     {"--preset-file", "{missing}", "{stereo}", "{out}"},
     1,
     "cannot use preset file '{missing}': no such file"},
    {"BrokenPresetFile",
     {"--preset-file", "{broken}", "{stereo}", "{out}"},
     1,
     "cannot use preset file '{broken}': not a Calvane preset document"},
    {"UnknownParameter",
     {"--set", "feedback=0.5", "{stereo}", "{out}"},
     1,
     "--set: unknown parameter 'feedback' (see --list-params)"},
    {"ParameterInWrongCase", {"--set", "FEED 1=0.5", "{stereo}", "{out}"}, 1, "did you mean 'feed 1'?"},
    {"ValueAboveOne", {"--set", "feed 1=1.5", "{stereo}", "{out}"}, 2, "the value must be from 0 to 1"},
    {"ValueBelowZero", {"--set", "feed 1=-0.1", "{stereo}", "{out}"}, 2, "the value must be from 0 to 1"},
    {"ValueNotNumber", {"--set", "feed 1=half", "{stereo}", "{out}"}, 2, "'half' is not a number"},
    {"ValueNotANumber", {"--set", "feed 1=nan", "{stereo}", "{out}"}, 2, "'nan' is not a number"},
    {"SetWithoutValue", {"--set", "feed 1", "{stereo}", "{out}"}, 2, "write NAME=VALUE"},
    {"SetWithAnEmptyValue", {"--set", "feed 1=", "{stereo}", "{out}"}, 2, "write NAME=VALUE"},
    {"TimeOutOfRange",
     {"--set", "time 1=2500ms", "{stereo}", "{out}"},
     2,
     "--set 'time 1=2500ms': '2500ms' is out of range for time 1 (0ms to 2000ms)"},
    {"TimeWithoutItsUnit",
     {"--set", "time 1=250", "{stereo}", "{out}"},
     2,
     "'250' is no normalised value (0 to 1); time 1 also takes a free time in ms"},
    {"SyncedTimeBeyondTheBar", {"--set", "time 2=25/24", "{stereo}", "{out}"}, 2, "(1/24 to 24/24)"},
    {"SyncedTimeBetweenSteps",
     {"--set", "time 2=4.5/32", "{stereo}", "{out}"},
     2,
     "no synced time of time 2"},
    {"UnitTheParameterDoesNotShow",
     {"--set", "feed 1=-3dB", "{stereo}", "{out}"},
     2,
     "'-3dB' is not a number (feed 1 takes a normalised value, 0 to 1)"},
    {"FilterBelowItsRange",
     {"--set", "LP1=100Hz", "{stereo}", "{out}"},
     2,
     "out of range for LP1 (500Hz to 20000Hz)"},
    {"DivBeyondSix",
     {"--set", "div 1=7", "{stereo}", "{out}"},
     2,
     "div 1 also takes a step as it shows, a whole number from 2 to 6"},
    {"SwitchWord", {"--set", "sync 1=maybe", "{stereo}", "{out}"}, 2, "'maybe' is no value of sync 1"},
    {"ModeWord", {"--set", "tape comp=medium", "{stereo}", "{out}"}, 2, "or off, gentle or strong"},
    {"TempoZero", {"--tempo", "0", "{stereo}", "{out}"}, 2, "--tempo: 0 is out of range (1 to 999 bpm)"},
    {"TempoNotNumber", {"--tempo=fast", "{stereo}", "{out}"}, 2, "--tempo: 'fast' is not a number"},
    {"NegativeTail", {"--tail", "-1", "{stereo}", "{out}"}, 2, "--tail: -1 is out of range"},
    {"TailWithUnit", {"--tail", "4s", "{stereo}", "{out}"}, 2, "--tail: '4s' is not a number"},
    {"NegativePreRoll", {"--preroll", "-2", "{stereo}", "{out}"}, 2, "--preroll: -2 is out of range"},
    {"ZeroBlock", {"--block", "0", "{stereo}", "{out}"}, 2, "--block: 0 is out of range (1 to 65536 frames)"},
    {"FractionalBlock", {"--block", "2.5", "{stereo}", "{out}"}, 2, "'2.5' is not a whole number"},
    {"OptionWithoutValue", {"{stereo}", "{out}", "--tempo"}, 2, "--tempo needs a value"},
    {"UnknownOption", {"--feedback", "{stereo}", "{out}"}, 2, "unknown option '--feedback'"},
    {"MissingOutput", {"{stereo}"}, 2, "missing OUTPUT"},
    {"TooManyFiles", {"{stereo}", "{out}", "{stereo}"}, 2, "too many file names"},
    {"PresetAndPresetFile",
     {"--preset", "a", "--preset-file", "{broken}", "{stereo}", "{out}"},
     2,
     "--preset and --preset-file cannot be used together"},
    {"UnknownExtension",
     {"{stereo}", "{dir}/out.mp3"},
     2,
     "cannot tell the output format from '{dir}/out.mp3'"},
    {"UnknownFormat", {"--format", "mp3", "{stereo}", "{out}"}, 2, "--format: unknown format 'mp3'"},
    {"UnknownEncoding",
     {"--encoding", "pcm8", "{stereo}", "{out}"},
     2,
     "--encoding: unknown encoding 'pcm8'"},
    {"FlacFloat", {"--encoding", "float", "{stereo}", "{dir}/out.flac"}, 2, "FLAC cannot hold float samples"},
    {"OutputFolderMissing",
     {"{stereo}", "{dir}/no/such/out.wav"},
     1,
     "its folder {dir}/no/such does not exist"},
    // Nobody, not even root, creates files in /proc.
    {"OutputFolderUnwritable",
     {"{stereo}", "/proc/calvane-out.wav"},
     1,
     "cannot write output '/proc/calvane-out.wav': cannot create a file in /proc"},
    {"OutputIsFolder",
     {"--format", "wav", "{stereo}", "{dir}"},
     1,
     "cannot write output '{dir}': is a folder"},
    {"OutputIsDevice", {"--format", "wav", "{stereo}", "/dev/null"}, 1, "exists and is not a regular file"},
    {"ResourcesWithoutPresets", {"--resources", "{dir}", "{stereo}", "{out}"}, 1, "holds no Presets folder"},
    {"ListWithFiles", {"--list-params", "{stereo}"}, 2, "--list-params renders nothing"},
};

void PrintTo(const ErrorCase& testCase, std::ostream* stream) {
    *stream << testCase.name;
}

std::string substitute(std::string text, const std::map<std::string, std::string>& values) {
    for (const auto& [key, value] : values)
        for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
            text.replace(at, key.size(), value);
    return text;
}

std::set<std::string> listFolder(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

Sound sine(int channels, int rate, double seconds) {
    Sound sound{channels, rate, wavPcm24(), {}};
    const auto frames = static_cast<std::size_t>(seconds * rate);
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            sound.samples.push_back(static_cast<float>(0.25 * std::sin(0.05 * static_cast<double>(i))));
    return sound;
}

class RenderErrors : public testing::TestWithParam<ErrorCase> {
protected:
    static void SetUpTestSuite() {
        fixtures = new fs::path(testsupport::makeTemporaryFolder("fixtures"));
        writeSound((*fixtures / "stereo.wav").string(), sine(2, 44100, 0.2));
        writeSound((*fixtures / "three.wav").string(), sine(3, 44100, 0.2));
        writeSound((*fixtures / "rate8k.wav").string(), sine(1, 8000, 0.2));
        std::ofstream(*fixtures / "text.txt") << "plain text, no sound\n";
        // A YAML syntax error: an unterminated flow mapping.
        std::ofstream(*fixtures / "broken.yaml") << "---\nPreset: {product: Calvane\n";
        std::ofstream(*fixtures / "noname.yaml") << "---\nPreset:\n  product: Calvane\n  version: 1.0.0\n  "
                                                    "format: 1\n  name:\nParams:\n  mix: 0.5\n";
        testsupport::makeFifo(*fixtures / "input.fifo");
        stereoBytes = new std::string(readFile(*fixtures / "stereo.wav"));
    }
    static void TearDownTestSuite() {
        delete fixtures;
        fixtures = nullptr;
        delete stereoBytes;
        stereoBytes = nullptr;
    }
    static fs::path* fixtures;
    // The input every case may not touch, not even when OUTPUT is the input.
    static std::string* stereoBytes;
};

fs::path* RenderErrors::fixtures = nullptr;
std::string* RenderErrors::stereoBytes = nullptr;

TEST_P(RenderErrors, FailsWithMessageAndLeavesNoFile) {
    const ErrorCase& testCase = GetParam();
    const fs::path dir = testsupport::makeTemporaryFolder("out");
    const std::map<std::string, std::string> values = {{"{stereo}", (*fixtures / "stereo.wav").string()},
                                                       {"{three}", (*fixtures / "three.wav").string()},
                                                       {"{rate8k}", (*fixtures / "rate8k.wav").string()},
                                                       {"{text}", (*fixtures / "text.txt").string()},
                                                       {"{broken}", (*fixtures / "broken.yaml").string()},
                                                       {"{noname}", (*fixtures / "noname.yaml").string()},
                                                       {"{missing}", (*fixtures / "missing.wav").string()},
                                                       {"{fifo}", (*fixtures / "input.fifo").string()},
                                                       {"{out}", (dir / "out.wav").string()},
                                                       {"{dir}", dir.string()}};
    const std::string previous = "not a sound, but the user's file";
    switch (testCase.before) {
    case Before::nothing:
        break;
    case Before::userFile:
        std::ofstream(dir / "out.wav") << previous;
        break;
    case Before::hardLinkOfInput:
        fs::create_hard_link(*fixtures / "stereo.wav", dir / "out.wav");
        break;
    case Before::linkToInput:
        fs::create_symlink(*fixtures / "stereo.wav", dir / "out.wav");
        break;
    }
    const std::set<std::string> before = listFolder(dir);
    const std::set<std::string> fixturesBefore = listFolder(*fixtures);

    std::vector<std::string> arguments;
    for (const std::string& argument : testCase.arguments)
        arguments.push_back(substitute(argument, values));
    ChildProcess::Result result;
    // A renderer that waits on the FIFO is let go (and the case fails) instead of hanging the suite.
    EXPECT_TRUE(testsupport::finishesWithoutWaitingOn(
        *fixtures / "input.fifo", [&] { result = ChildProcess::run(CALVANE_RENDER_PATH, arguments); }, 20.0));

    EXPECT_EQ(result.exitCode, testCase.exitCode) << result.err;
    EXPECT_NE(result.err.find("calvane-render: error: "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(substitute(testCase.message, values)), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(listFolder(dir), before);
    EXPECT_EQ(listFolder(*fixtures), fixturesBefore);
    EXPECT_TRUE(readFile(*fixtures / "stereo.wav") == *stereoBytes) << "the input changed";
    if (testCase.before == Before::userFile) {
        EXPECT_EQ(readFile(dir / "out.wav"), previous);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RenderErrors, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ErrorCase>& info) {
                             return std::string(info.param.name);
                         });

// The reader's reasons come before the refusal, as warnings with their context lines.
TEST(RenderErrorMessages, BrokenPresetFileShowsTheReadersReason) {
    const fs::path dir = testsupport::makeTemporaryFolder("broken");
    std::ofstream(dir / "broken.yaml") << "---\nPreset: {product: Calvane\n";
    writeSound((dir / "in.wav").string(), sine(1, 44100, 0.1));
    const auto result =
        ChildProcess::run(CALVANE_RENDER_PATH, {"--preset-file", (dir / "broken.yaml").string(),
                                                (dir / "in.wav").string(), (dir / "out.wav").string()});
    EXPECT_EQ(result.exitCode, 1);
    const std::size_t reason = result.err.find("calvane-render: warning: YAML error at line ");
    const std::size_t context = result.err.find("\n    file: " + (dir / "broken.yaml").string());
    const std::size_t refusal = result.err.find("calvane-render: error: cannot use preset file");
    ASSERT_NE(reason, std::string::npos) << result.err;
    ASSERT_NE(context, std::string::npos) << result.err;
    ASSERT_NE(refusal, std::string::npos) << result.err;
    EXPECT_LT(reason, context);
    EXPECT_LT(context, refusal);
}

} // namespace
