// The built calvane on a private JACK server (dummy driver), driven by a test client of our own as a
// studio would drive it: a click into its inputs, its outputs recorded, MIDI into its midi_in, and the
// transport's timebase master coming in. What it plays is compared with the renderer's output of the same
// program at the same tempo (RenderInstance, in process), which is how the plug-in sounds in a host.
// Also: no server, a server that stops, the quit signals and a saved program that is no program.

#include "ChildProcess.h"
#include "EchoProbe.h"
#include "JackTestClient.h"
#include "Platform.h"
#include "RenderInstance.h"
#include "TestEnvironment.h"
#include "UserFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr double kRate = 48000.0;
// Silence before a click: the delay glides to its time from almost none when an instance starts and
// after a tempo or program change; it has settled to well under a sample by then.
constexpr double kSettleSeconds = 2.5;
// What is compared after each click: the dry click and the first repeats.
constexpr double kWindowSeconds = 1.2;
constexpr float kClick = 0.5f;

std::size_t frameAt(double seconds) {
    return static_cast<std::size_t>(seconds * kRate);
}

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Stereo {
    std::vector<float> channel[2];
};

// The renderer's output for one click after kSettleSeconds of silence, from the click on.
Stereo rendered(const std::string& preset, double bpm) {
    RenderInstance instance;
    instance.setSampleRate(kRate);
    std::string error;
    if (!preset.empty()) {
        EXPECT_TRUE(instance.selectPreset(preset, error)) << error;
    }
    instance.resume();
    const std::size_t silence = frameAt(kSettleSeconds);
    const std::size_t total = silence + frameAt(kWindowSeconds) + 256;
    std::vector<float> in(total, 0.0f);
    in[silence] = kClick;
    Stereo out;
    out.channel[0].assign(total, 0.0f);
    out.channel[1].assign(total, 0.0f);
    double ppq = 0.0;
    for (std::size_t at = 0; at < total; at += 256) {
        const int frames = static_cast<int>(std::min<std::size_t>(256, total - at));
        float* inputs[2] = {in.data() + at, in.data() + at};
        float* outputs[2] = {out.channel[0].data() + at, out.channel[1].data() + at};
        instance.process(inputs, outputs, frames, ppq, bpm);
        ppq += frames * bpm / (60.0 * kRate);
    }
    for (auto& channel : out.channel)
        channel.erase(channel.begin(), channel.begin() + static_cast<std::ptrdiff_t>(silence));
    return out;
}

// The first frame at or after from where either channel sounds: a click's dry sound.
std::size_t onset(const Stereo& signal, std::size_t from) {
    for (std::size_t i = from; i < signal.channel[0].size(); ++i)
        if (std::fabs(signal.channel[0][i]) > 0.02f || std::fabs(signal.channel[1][i]) > 0.02f) return i;
    return signal.channel[0].size();
}

// How one click's response compares with another's: where each channel's loudest repeat lies and how
// far the two responses are apart, sample by sample, over the window.
struct Comparison {
    long repeatOffset[2];    // frames, recorded minus reference
    long referenceRepeat[2]; // frames after the dry click
    float largestDifference;
    float largestReference;
};

Comparison compare(const Stereo& recorded, std::size_t recordedClick, const Stereo& reference) {
    Comparison result{};
    const std::size_t window = frameAt(kWindowSeconds);
    const std::size_t referenceClick = onset(reference, 0);
    for (int c = 0; c < 2; ++c) {
        const std::vector<float>& ours = recorded.channel[c];
        const std::vector<float>& theirs = reference.channel[c];
        const std::size_t skipDry = frameAt(0.02);
        const auto ourRepeat = static_cast<long>(
            echoprobe::loudest(ours, recordedClick + skipDry, recordedClick + window) - recordedClick);
        const auto theirRepeat = static_cast<long>(
            echoprobe::loudest(theirs, referenceClick + skipDry, referenceClick + window) - referenceClick);
        result.repeatOffset[c] = ourRepeat - theirRepeat;
        result.referenceRepeat[c] = theirRepeat;
        for (std::size_t i = 0;
             i < window && recordedClick + i < ours.size() && referenceClick + i < theirs.size(); ++i) {
            result.largestDifference = std::max(
                result.largestDifference, std::fabs(ours[recordedClick + i] - theirs[referenceClick + i]));
            result.largestReference =
                std::max(result.largestReference, std::fabs(theirs[referenceClick + i]));
        }
    }
    return result;
}

// What the renderer makes of the same click, within a sample of its repeats and a fraction of its level.
void expectSounds(const Stereo& recorded, std::size_t click, const Stereo& reference, const char* what) {
    SCOPED_TRACE(what);
    const std::size_t at = onset(recorded, click > 256 ? click - 256 : 0);
    ASSERT_LT(at, click + 4096) << "no dry click in the recording";
    const Comparison comparison = compare(recorded, at, reference);
    for (int c = 0; c < 2; ++c)
        EXPECT_LE(std::abs(comparison.repeatOffset[c]), 1)
            << "channel " << c << ": the loudest repeat " << comparison.referenceRepeat[c]
            << " frames after the click";
    EXPECT_LE(comparison.largestDifference, 0.01f * comparison.largestReference)
        << "largest difference " << comparison.largestDifference << " of " << comparison.largestReference;
}

// One run of the built program, its user folders fresh for the test.
class StandaloneJack : public testing::Test {
protected:
    void SetUp() override {
        if (!server.installed) GTEST_SKIP() << server.problem;
        ASSERT_TRUE(server.available) << server.problem;
        testsupport::pointUserFoldersInto(testsupport::makeTemporaryFolder("home"));
        statePath = fs::path(std::getenv("XDG_DATA_HOME")) / "Quillmark Data/Calvane/Standalone Program.yaml";
        Platform::setResourceDirectory(
            (testsupport::buildDirectory() / "Calvane.vst/Contents/Resources").string());
    }

    void start(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--no-gui", "--name", clientName});
        program = std::make_unique<ChildProcess>(CALVANE_STANDALONE_PATH, arguments);
    }

    // The test client, its ports connected to calvane's once calvane has made them; null with the reason
    // in whyNot.
    std::unique_ptr<testsupport::JackTestClient>
    connectClient(double seconds, std::vector<float> signal,
                  std::vector<testsupport::JackTestClient::MidiMessage> midi = {}) {
        auto client =
            std::make_unique<testsupport::JackTestClient>(server, studioName.c_str(), frameAt(seconds));
        if (!client->valid()) {
            whyNot = "the test client could not open";
            return nullptr;
        }
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (jack_port_by_name(client->jack(), (clientName + ":midi_in").c_str()) == nullptr) {
            if (std::chrono::steady_clock::now() > deadline || !program->running()) {
                const ChildProcess::Result result = program->waitFor(1s);
                whyNot = "calvane made no ports (exit code " + std::to_string(result.exitCode) +
                         "): " + result.err;
                return nullptr;
            }
            std::this_thread::sleep_for(20ms);
        }
        client->play(signal, signal);
        client->send(std::move(midi));
        if (!client->activate() || !client->connectTo(clientName)) {
            whyNot = "the test client could not start or connect";
            return nullptr;
        }
        return client;
    }

    Stereo recording(const testsupport::JackTestClient& client) {
        Stereo result;
        for (int c = 0; c < 2; ++c)
            result.channel[c] = client.recorded(c);
        return result;
    }

    ChildProcess::Result quit(int signalNumber = SIGTERM) {
        program->signal(signalNumber);
        return program->waitFor(15s);
    }

    testsupport::JackTestServer server{static_cast<int>(kRate), 256};
    std::unique_ptr<ChildProcess> program;
    fs::path statePath;
    std::string whyNot;
    // Names of this test's own (see JackTestServer::openClient).
    const std::string clientName = "calvane-" + std::to_string(getpid());
    const std::string studioName = "studio-" + std::to_string(getpid());
};

TEST_F(StandaloneJack, EchoesSitWhereTheStartUpProgramPutsThemAt120AndMoveWhenAMasterSets90) {
    start({});
    // Click 1 with no timebase master; the master comes in with 90 bpm after its repeats, and click 2
    // follows once the delay has glided to its new time.
    const std::size_t click1 = frameAt(kSettleSeconds);
    const std::size_t master = click1 + frameAt(2.0);
    const std::size_t click2 = master + frameAt(kSettleSeconds);
    const double seconds = static_cast<double>(click2) / kRate + kWindowSeconds + 0.5;
    std::vector<float> signal(frameAt(seconds), 0.0f);
    signal[click1] = signal[click2] = kClick;
    auto client = connectClient(seconds, signal);
    ASSERT_NE(client, nullptr) << whyNot;
    ASSERT_TRUE(client->waitForFrame(master, 30.0));
    ASSERT_TRUE(client->becomeTimebaseMaster(90.0));
    ASSERT_TRUE(client->waitForFrame(frameAt(seconds), 60.0));
    client->deactivate();

    const Stereo recorded = recording(*client);
    const Stereo at120 = rendered("", 120.0);
    const Stereo at90 = rendered("", 90.0);
    expectSounds(recorded, click1, at120, "120 bpm, no master");
    expectSounds(recorded, click2, at90, "90 bpm from the timebase master");
    const Comparison tempos = compare(at90, onset(at90, 0), at120);
    EXPECT_GT(std::abs(tempos.repeatOffset[0]), frameAt(0.05)) << "the two tempos put the repeats apart";

    const ChildProcess::Result result = quit();
    EXPECT_EQ(result.exitCode, 0) << result.err;
}

TEST_F(StandaloneJack, TheBpmOptionIsTheTempoWithoutAMaster) {
    start({"--bpm", "100"});
    const std::size_t click = frameAt(kSettleSeconds);
    const double seconds = kSettleSeconds + kWindowSeconds + 0.5;
    std::vector<float> signal(frameAt(seconds), 0.0f);
    signal[click] = kClick;
    auto client = connectClient(seconds, signal);
    ASSERT_NE(client, nullptr) << whyNot;
    ASSERT_TRUE(client->waitForFrame(frameAt(seconds), 60.0));
    client->deactivate();
    expectSounds(recording(*client), click, rendered("", 100.0), "--bpm 100");
    EXPECT_EQ(quit().exitCode, 0);
}

// Program 2 of the start-up category is the third preset in its menu.
TEST_F(StandaloneJack, AMidiProgramChangeSwitchesToThatProgramOfTheCategory) {
    start({});
    const std::size_t click1 = frameAt(kSettleSeconds);
    const std::size_t change = click1 + frameAt(2.0);
    const std::size_t click2 = change + frameAt(kSettleSeconds);
    const double seconds = static_cast<double>(click2) / kRate + kWindowSeconds + 0.5;
    std::vector<float> signal(frameAt(seconds), 0.0f);
    signal[click1] = signal[click2] = kClick;
    // Notes and controllers around it change nothing; the program change is on channel 5.
    auto client = connectClient(seconds, signal,
                                {{change - 10, {0x90, 64, 100}, 3},
                                 {change, {0xC4, 2, 0}, 2},
                                 {change + 10, {0xB0, 1, 127}, 3},
                                 {change + 20, {0x80, 64, 0}, 3}});
    ASSERT_NE(client, nullptr) << whyNot;
    ASSERT_TRUE(client->waitForFrame(frameAt(seconds), 60.0));
    client->deactivate();

    RenderInstance names;
    const std::vector<std::string> presets = names.presetFullNames();
    const std::string category = presets[0].substr(0, presets[0].find(": "));
    ASSERT_EQ(presets[2].rfind(category + ": ", 0), 0u);
    const Stereo recorded = recording(*client);
    expectSounds(recorded, click1, rendered(presets[0], 120.0), presets[0].c_str());
    expectSounds(recorded, click2, rendered(presets[2], 120.0), presets[2].c_str());

    const ChildProcess::Result result = quit();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string saved = fileText(statePath);
    EXPECT_NE(saved.find("name: " + presets[2].substr(category.size() + 2)), std::string::npos) << saved;
}

// Whichever signal asks, the program quits with status 0, its program saved; started again, it is back.
// The preset has no analogue drift, whose sweep would depend on how long the program has run.
TEST_F(StandaloneJack, QuitSignalsEndCleanlyAndTheProgramIsBackNextTime) {
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signalNumber));
        fs::remove(statePath);
        start({"--preset", "basic echoes: dark half note repeats"});
        std::unique_ptr<testsupport::JackTestClient> client = connectClient(0.1, {});
        ASSERT_NE(client, nullptr) << whyNot;
        client.reset();
        const ChildProcess::Result result = quit(signalNumber);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_NE(fileText(statePath).find("name: Dark Half Note Repeats"), std::string::npos);
    }
    // Started without --preset: the saved program.
    start({});
    const std::size_t click = frameAt(kSettleSeconds);
    const double seconds = kSettleSeconds + kWindowSeconds + 0.5;
    std::vector<float> signal(frameAt(seconds), 0.0f);
    signal[click] = kClick;
    auto client = connectClient(seconds, signal);
    ASSERT_NE(client, nullptr) << whyNot;
    ASSERT_TRUE(client->waitForFrame(frameAt(seconds), 60.0));
    client->deactivate();
    expectSounds(recording(*client), click, rendered("Basic Echoes: Dark Half Note Repeats", 120.0),
                 "the saved program");
    EXPECT_EQ(quit().exitCode, 0);
}

TEST_F(StandaloneJack, AServerThatStopsEndsItWithOneLineAndStatusOneAndTheProgramSaved) {
    start({"--preset", "Dub: Steppers Echo"});
    ASSERT_NE(connectClient(0.1, {}), nullptr) << whyNot;
    server.stop();
    const ChildProcess::Result result = program->waitFor(15s);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err.rfind("calvane: error: the JACK server ended the client", 0), 0u) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_NE(fileText(statePath).find("name: Steppers Echo"), std::string::npos);
}

TEST_F(StandaloneJack, ABrokenSavedProgramGivesTheMessageAndTheDefaultProgram) {
    fs::create_directories(statePath.parent_path());
    const std::string broken = "---\nPreset:\n  product: Calvane\n  name: [half\n";
    std::ofstream(statePath, std::ios::binary) << broken;
    start({});
    ASSERT_NE(connectClient(0.1, {}), nullptr) << whyNot;
    const ChildProcess::Result result = quit();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.err.find("calvane: warning: the saved program '" + statePath.string() +
                              "' could not be read (not a Calvane program document: YAML error at line"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("starting on the default program"), std::string::npos) << result.err;
    EXPECT_EQ(fileText(statePath.string() + ".unreadable"), broken);
    RenderInstance names;
    const std::string startUp = names.presetFullNames()[0];
    EXPECT_NE(fileText(statePath).find("name: " + startUp.substr(startUp.find(": ") + 2)), std::string::npos);
}

// The renderer's names, listing and suggestions, before any server is asked for.
TEST(StandaloneWithoutJack, PresetsGoByTheRenderersNames) {
    setenv("JACK_DEFAULT_SERVER", "calvane-test-no-such-server", 1);
    Platform::setResourceDirectory(
        (testsupport::buildDirectory() / "Calvane.vst/Contents/Resources").string());
    RenderInstance renderer;
    std::string listing;
    for (const std::string& name : renderer.presetFullNames())
        listing += name + "\n";
    const ChildProcess::Result listed = ChildProcess::run(CALVANE_STANDALONE_PATH, {"--list-presets"});
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_EQ(listed.out, listing);

    const ChildProcess::Result unknown =
        ChildProcess::run(CALVANE_STANDALONE_PATH, {"--preset", "dub delai"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(
        unknown.err,
        "calvane: error: unknown preset 'dub delai' (did you mean 'Dub: Dub Delay'? see --list-presets)\n");
}

// Needs no server at all.
TEST(StandaloneWithoutJack, NoServerGivesOneLineAndStatusOne) {
    setenv("JACK_DEFAULT_SERVER", "calvane-test-no-such-server", 1);
    const ChildProcess::Result result = ChildProcess::run(
        CALVANE_STANDALONE_PATH, {"--no-gui", "--name", "calvane-" + std::to_string(getpid())});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "calvane: error: no JACK server is running (start one, e.g. with QjackCtl, or use "
                          "PipeWire's JACK)\n");
    EXPECT_EQ(result.out, "");
}

} // namespace
