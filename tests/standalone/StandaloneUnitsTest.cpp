// The standalone application's parts in process: its command line, the tempo and position it hands the
// engine from the JACK transport, the program changes it lets through to the engine, and the saved
// program (reading, setting aside a bad file, atomic writes, and what a bad file leaves the core with).

#include "HostPluginInterface.h"
#include "Platform.h"
#include "PluginCore.h"
#include "PluginFactory.h"
#include "PresetManager.h"
#include "ProgramChangeList.h"
#include "SavedState.h"
#include "StandaloneApplication.h"
#include "StandaloneOptions.h"
#include "TestEnvironment.h"
#include "TransportTiming.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// ------------------------------------------------------------------------------------- command line

struct OptionCase {
    // The arguments as a shell would split them, without the program's own name; an empty list
    // stands for a plain start.
    std::vector<std::string> words;
    StandaloneOptions::Action action;
    // Compared for rows that parse; the error rows carry a 0 here that is not looked at.
    double tempo;
    // Null means that no preset was asked for.
    const char* preset;
    bool connect;
    bool window;
    // A part of the expected message, not the whole of it, so the wording around it can change
    // without touching the table.
    const char* error;
};

TEST(StandaloneOptions, ReadsEveryOptionAndRefusesWhatItCannotUse) {
    using Action = StandaloneOptions::Action;
    // The rows sit on the edges of the ranges: 1 bpm is taken, 0 and 1000 are not. "nan" needs its
    // own row because a number parser may accept it, and a NaN compares false with both limits, so
    // a plain range check could let it through.
    const OptionCase cases[] = {
        {{}, Action::run, 120, nullptr, false, true, ""},
        {{"--bpm", "96", "--connect", "--no-gui"}, Action::run, 96, nullptr, true, false, ""},
        {{"--bpm=72.5", "--preset=Dub: Dub Delay"}, Action::run, 72.5, "Dub: Dub Delay", false, true, ""},
        {{"--preset", "dub delay"}, Action::run, 120, "dub delay", false, true, ""},
        {{"--list-presets"}, Action::listPresets, 120, nullptr, false, true, ""},
        {{"--bpm", "1", "-h"}, Action::help, 1, nullptr, false, true, ""},
        {{"--version"}, Action::version, 120, nullptr, false, true, ""},
        {{"--name", ""}, Action::error, 0, nullptr, false, true, "--name needs a client name"},
        {{"--name", "a:b"}, Action::error, 0, nullptr, false, true, "cannot hold ':'"},
        {{"--name", std::string(64, 'n')}, Action::error, 0, nullptr, false, true, "at most 63 bytes"},
        {{"--bpm", "0"}, Action::error, 0, nullptr, false, true, "--bpm: 0 is out of range (1 to 999 bpm)"},
        {{"--bpm", "1000"}, Action::error, 0, nullptr, false, true, "out of range"},
        {{"--bpm", "fast"}, Action::error, 0, nullptr, false, true, "--bpm: 'fast' is not a number"},
        {{"--bpm", "nan"}, Action::error, 0, nullptr, false, true, "is not a number"},
        {{"--bpm"}, Action::error, 0, nullptr, false, true, "--bpm needs a value"},
        {{"--preset", ""}, Action::error, 0, nullptr, false, true, "--preset needs a preset name"},
        {{"--preset", "a", "--preset", "b"}, Action::error, 0, nullptr, false, true, "more than once"},
        {{"--connect=yes"}, Action::error, 0, nullptr, false, true, "--connect takes no value"},
        {{"--gui"}, Action::error, 0, nullptr, false, true, "unknown option '--gui'"},
        {{"in.wav"}, Action::error, 0, nullptr, false, true, "unexpected word 'in.wav'"},
    };
    for (const OptionCase& c : cases) {
        std::string words;
        for (const std::string& word : c.words)
            words += " " + word;
        // Names the failing row by its command line, since the expectations below are shared by
        // the whole table.
        SCOPED_TRACE("calvane" + words);
        const StandaloneOptions::Parsed parsed = StandaloneOptions::parse(c.words);
        EXPECT_EQ(parsed.action, c.action);
        // After an error the options carry no promise, so an error row ends with its message.
        if (c.action == Action::error) {
            EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
            continue;
        }
        EXPECT_EQ(parsed.options.tempoBpm, c.tempo);
        // value_or makes an unset preset and an empty one look alike here; the two cannot be
        // confused, because the table expects an empty --preset value to be refused.
        EXPECT_EQ(parsed.options.presetName.value_or(""), c.preset != nullptr ? c.preset : "");
        EXPECT_EQ(parsed.options.connectToSystem, c.connect);
        EXPECT_EQ(parsed.options.window, c.window);
    }
}

TEST(StandaloneOptions, TheClientIsCalledCalvaneUnlessNamed) {
    EXPECT_EQ(StandaloneOptions::parse({}).options.clientName, "calvane");
    EXPECT_EQ(StandaloneOptions::parse({"--name", "calvane guitar"}).options.clientName, "calvane guitar");
    // 63 bytes is the longest name taken; the table above refuses 64. This also covers the
    // --name=value form.
    EXPECT_EQ(StandaloneOptions::parse({"--name=" + std::string(63, 'n')}).options.clientName,
              std::string(63, 'n'));
}

TEST(StandaloneOptions, HelpNamesEveryOptionPortAndTheSavedProgramsFile) {
    // The path is handed in rather than looked up, so the text does not depend on the home folder
    // of whoever runs the test.
    const std::string help =
        StandaloneOptions::helpText("/home/me/.local/share/Quillmark Data/Calvane/x.yaml");
    for (const char* word :
         {"--preset", "--bpm", "--connect", "--name", "--no-gui", "--list-presets", "--help", "--version",
          "in_l", "in_r", "out_l", "out_r", "midi_in", "timebase master",
          "/home/me/.local/share/Quillmark Data/Calvane/x.yaml", ".unreadable", "SIGTERM"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        // The help must fit a terminal of 80 columns, except where it quotes the path, whose
        // length depends on the user's folders.
        if (line.find("/home/me") == std::string::npos) {
            EXPECT_LE(line.size(), 80u) << line;
        }
    }
}

// -------------------------------------------------------------------------------------- transport

TEST(TransportTiming, TheMastersBarBeatAndTempoOrTheUsersTempoAndOwnCount) {
    using BBT = TransportTiming::BarBeatTick;
    // Builds a valid position with 1920 ticks to a beat, so tick 960 is half a beat. Bars and
    // beats count from 1, ticks from 0.
    const auto master = [](std::int32_t bar, std::int32_t beat, std::int32_t tick, float perBar, float type,
                           double bpm) {
        BBT position;
        position.valid = true;
        position.bar = bar;
        position.beat = beat;
        position.tick = tick;
        position.beatsPerBar = perBar;
        position.beatType = type;
        position.ticksPerBeat = 1920.0;
        position.beatsPerMinute = bpm;
        return position;
    };
    struct Case {
        const char* what;
        BBT position;
        double tempo;
        double ppq;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Usable but for its zero ticks per beat, which would otherwise end up as a divisor.
    BBT noTicks = master(1, 1, 0, 4, 4, 90);
    noTicks.ticksPerBeat = 0.0;
    // The same numbers as the row that gives 9.5, but marked invalid: expecting the user's tempo
    // and position 0 shows that the other fields are then ignored.
    BBT stale = master(3, 2, 960, 4, 4, 90);
    stale.valid = false;
    // The position is in quarter notes: whole bars times beats per bar, plus whole beats, plus
    // tick / ticksPerBeat, the sum times 4 / beatType. Bar 3, beat 2, tick 960 in 4/4 gives 8 + 1
    // + 0.5 = 9.5; bar 2, beat 4 in 6/8 gives (6 + 3) * 4/8 = 4.5. A position with one unusable
    // field is dropped as a whole, tempo included.
    const Case cases[] = {
        {"start of the song", master(1, 1, 0, 4, 4, 90), 90, 0.0},
        {"bar 3, beat 2 and a half, 4/4", master(3, 2, 960, 4, 4, 90), 90, 9.5},
        {"bar 2, beat 4, 6/8: eighths", master(2, 4, 0, 6, 8, 140), 140, 4.5},
        {"bar 1, beat 2, 3/2: halves", master(1, 2, 0, 3, 2, 60), 60, 2.0},
        {"no master", stale, 100, 0.0},
        {"tempo 0", master(1, 1, 0, 4, 4, 0), 100, 0.0},
        {"tempo not a number", master(1, 1, 0, 4, 4, nan), 100, 0.0},
        {"beat 0", master(1, 0, 0, 4, 4, 90), 100, 0.0},
        {"no ticks in a beat", noTicks, 100, 0.0},
        {"beat type 0", master(1, 1, 0, 4, 0, 90), 100, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each row, so its own frame count starts at 0. The user's tempo of 100
        // appears in no master position, which makes it plain whose tempo came back.
        TransportTiming timing(100.0);
        const TransportTiming::Block block = timing.next(c.position, 256, 48000.0);
        EXPECT_EQ(block.tempoBpm, c.tempo);
        EXPECT_DOUBLE_EQ(block.ppqPosition, c.ppq);
    }
}

TEST(TransportTiming, WithoutAMasterThePositionCountsThePlayedFramesAndCarriesOnFromTheMasters) {
    TransportTiming timing(120.0);
    const TransportTiming::BarBeatTick none;
    // 120 bpm at 48 kHz: a quarter note is 24000 frames.
    EXPECT_DOUBLE_EQ(timing.next(none, 12000, 48000.0).ppqPosition, 0.0);
    // next() returns where the block starts and counts the block's frames for the following call:
    // the first 12000 frames show up here as 12000 / 24000 = 0.5.
    EXPECT_DOUBLE_EQ(timing.next(none, 12000, 48000.0).ppqPosition, 0.5);
    EXPECT_DOUBLE_EQ(timing.next(none, 256, 48000.0).ppqPosition, 1.0);
    // Beat, tick and metre are left at their defaults. Bar 5 comes out as 4 * 4 = 16 only if those
    // defaults mean the first beat of a 4/4 bar.
    TransportTiming::BarBeatTick master;
    master.valid = true;
    master.bar = 5;
    master.beatsPerMinute = 60.0;
    // The master's position replaces the own count, which stood just past 1.0, instead of being
    // added to it.
    EXPECT_DOUBLE_EQ(timing.next(master, 48000, 48000.0).ppqPosition, 16.0);
    // The master has gone: one second at 60 bpm later is one quarter on, now at the user's tempo.
    const TransportTiming::Block after = timing.next(none, 256, 48000.0);
    // The 48000 frames of the master's block are counted at the master's 60 bpm, 16 + 1 = 17; at
    // the user's 120 bpm they would have given 18.
    EXPECT_DOUBLE_EQ(after.ppqPosition, 17.0);
    EXPECT_EQ(after.tempoBpm, 120.0);
}

// ------------------------------------------------------------------------------- program changes

TEST(ProgramChangeList, KeepsProgramChangesAtTheirFramesAndNothingElse) {
    ProgramChangeList list;
    struct Message {
        std::vector<unsigned char> bytes;
        bool kept;
    };
    // Kept are the statuses 0xC0 to 0xCF, on whatever channel, when a data byte below 0x80
    // follows. A surplus third byte does no harm, but a missing program number, or one with its
    // top bit set, has the message refused.
    const Message messages[] = {
        {{0xC0, 5}, true},       {{0xCF, 127}, true},         {{0xC3, 2, 0}, true}, {{0x90, 60, 100}, false},
        {{0xB0, 7, 100}, false}, {{0xE0, 0, 64}, false},      {{0xD0, 64}, false},  {{0xC0}, false},
        {{0xC0, 0x80}, false},   {{0xF0, 0x7E, 0xF7}, false}, {{0xFE}, false},      {{}, false},
    };
    std::uint32_t frame = 0;
    std::vector<std::pair<std::uint32_t, Message>> kept;
    for (const Message& message : messages) {
        // The last row is empty and its data() may be null, so take() has to go by the length
        // before it reads a byte.
        EXPECT_EQ(list.take(frame, message.bytes.data(), message.bytes.size()), message.kept)
            << std::hex << (message.bytes.empty() ? 0 : message.bytes[0]);
        if (message.kept) kept.emplace_back(frame, message);
        // Moves on for refused messages too, so a frame belongs to a message's place in the table;
        // the three kept ones stand at 0, 7 and 14.
        frame += 7;
    }
    // Fatal on a mismatch, because the loop below reads the list by the indexes of kept.
    ASSERT_EQ(list.size(), kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        // The list holds pointers to the general event type; the type field checked next is what
        // makes reading it as a MIDI event valid.
        const auto* event =
            reinterpret_cast<const VstMidiEvent*>(vstEventAt(list.list(), static_cast<VstInt32>(i)));
        EXPECT_EQ(event->type, kVstMidiType);
        EXPECT_EQ(event->deltaFrames, static_cast<VstInt32>(kept[i].first));
        EXPECT_EQ(static_cast<unsigned char>(event->midiData[0]), kept[i].second.bytes[0]);
        EXPECT_EQ(static_cast<unsigned char>(event->midiData[1]), kept[i].second.bytes[1]);
        // A program change has two bytes, so the third byte of the event must be zero and not a
        // leftover.
        EXPECT_EQ(event->midiData[2], 0);
    }
    list.clear();
    EXPECT_EQ(list.size(), 0u);
    const unsigned char change[] = {0xC0, 1};
    // Equal messages are not merged: the same change fills the list up to its capacity, one entry
    // per call.
    for (std::size_t i = 0; i < ProgramChangeList::kCapacity; ++i)
        EXPECT_TRUE(list.take(static_cast<std::uint32_t>(i), change, 2));
    EXPECT_FALSE(list.take(0, change, 2)) << "a full list takes no more";
    // The refused message has neither replaced an entry nor raised the count.
    EXPECT_EQ(list.size(), ProgramChangeList::kCapacity);
}

// ---------------------------------------------------------------------------------- saved program

std::string fileText(const fs::path& path) {
    // Binary, so that zero bytes and line ends come back as they are. A file that cannot be opened
    // reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // the function returns. Existing content is replaced.
    std::ofstream(path, std::ios::binary) << text;
}

TEST(SavedState, ReadsOnlyARegularFileOfSensibleSize) {
    const fs::path folder = testsupport::makeTemporaryFolder("saved-state");
    const SavedState state((folder / SavedState::kFileName).string());
    // No file yet is the normal first start, told apart from a file that cannot be read.
    EXPECT_EQ(state.read().kind, SavedState::Reading::Kind::absent);

    std::string problem;
    ASSERT_TRUE(state.write("---\nPreset: x\n", problem)) << problem;
    SavedState::Reading reading = state.read();
    EXPECT_EQ(reading.kind, SavedState::Reading::Kind::document);
    EXPECT_EQ(reading.text, "---\nPreset: x\n");

    // mkfifo fails if the path already exists, so the document has to go first.
    fs::remove(state.path());
    ASSERT_EQ(mkfifo(state.path().c_str(), 0600), 0);
    reading = state.read(); // must not wait for a writer
    EXPECT_EQ(reading.kind, SavedState::Reading::Kind::unreadable);
    EXPECT_EQ(reading.problem, "not a regular file");

    fs::remove(state.path());
    fs::create_directory(state.path());
    EXPECT_EQ(state.read().problem, "not a regular file");

    fs::remove(state.path());
    // A regular file one byte over the limit, so nothing but its size can be the reason to refuse
    // it.
    writeFile(state.path(), std::string(static_cast<std::size_t>(PluginCore::kMaxChunkBytes) + 1, 'a'));
    EXPECT_EQ(state.read().problem, "larger than any program document");
}

TEST(SavedState, WritesIntoAFolderItMakesAndLeavesNoTemporaryFile) {
    // The last two folders do not exist yet; write() has to make both.
    const fs::path folder = testsupport::makeTemporaryFolder("saved-state") / "Quillmark Data" / "Calvane";
    const SavedState state((folder / SavedState::kFileName).string());
    std::string problem;
    ASSERT_TRUE(state.write("first", problem)) << problem;
    ASSERT_TRUE(state.write("second", problem)) << problem;
    EXPECT_EQ(fileText(state.path()), "second");
    // The program file is the single entry; a temporary file left by either write would make it
    // two.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

    // The parent of this path is a regular file, so the folder for it cannot be made and the write
    // must fail.
    const SavedState blocked((folder / SavedState::kFileName / "inside.yaml").string());
    EXPECT_FALSE(blocked.write("third", problem));
    EXPECT_FALSE(problem.empty());
    EXPECT_EQ(fileText(state.path()), "second") << "a failed write leaves the old file";
}

// One instance as the application makes it, with resources from the build.
class InstanceFixture : public testing::Test {
protected:
    // The resource folder is set before the factory is asked for an instance, so whatever the core
    // loads as it is made already comes from the build.
    void SetUp() override {
        Platform::setResourceDirectory(
            (testsupport::buildDirectory() / "Calvane.vst/Contents/Resources").string());
        factory = PluginCore::entry();
        core = factory->getPluginInstance();
        core->connectHostAdapter(&host);
    }
    // The fixture's members outlive TearDown, so the host is still there for the core while it
    // shuts down.
    void TearDown() override { core->shutdown(); }

    // Returns the document the core writes for a factory program, by selecting that program and
    // reading the chunk. It leaves the core on the first program of the first category, whatever
    // was active before. The category must exist: an unknown name gives an index one past the
    // last.
    std::string documentOf(const char* category, std::size_t program) {
        PresetManager& presets = core->getPresetManager();
        const auto categories = presets.getCategories();
        const std::size_t index = static_cast<std::size_t>(
            std::find(categories.begin(), categories.end(), category) - categories.begin());
        // Selecting moves the preset manager alone; setActiveProgram then hands its current
        // program to the core, whose chunk is read next.
        presets.selectProgram(index, program);
        core->setActiveProgram(presets.getCurrentProgram(), PluginCore::ProgramSelect);
        void* data = nullptr;
        const std::int32_t size = core->getChunk(&data, false);
        // Copied before the programs are switched again, because data points to memory that this
        // function does not own.
        std::string text(static_cast<const char*>(data), static_cast<std::size_t>(size));
        // Back to the first program, so that a test finding the other one active later knows it
        // came from the saved file.
        presets.selectProgram(0, 0);
        core->setActiveProgram(presets.getCurrentProgram(), PluginCore::ProgramSelect);
        return text;
    }

    SilentHost host;
    PluginFactory* factory = nullptr;
    PluginCore* core = nullptr;
};

using RestoreProgram = InstanceFixture;

TEST_F(RestoreProgram, ASavedProgramComesBackWithItsNameAndValues) {
    const fs::path folder = testsupport::makeTemporaryFolder("restore");
    const SavedState state((folder / SavedState::kFileName).string());
    std::ostringstream err;
    // Without a file there is nothing to restore and nothing to warn about; the check of err at
    // the end covers this call too.
    EXPECT_EQ(StandaloneApplication::restoreProgram(*core, state, err),
              StandaloneApplication::Restored::nothing);

    const std::string document = documentOf("Dub", 0);
    std::string problem;
    ASSERT_TRUE(state.write(document, problem));
    EXPECT_EQ(StandaloneApplication::restoreProgram(*core, state, err),
              StandaloneApplication::Restored::program);
    EXPECT_EQ(core->getPresetManager().getCurrentProgram()->getName(), "Dub Delay");
    void* data = nullptr;
    const std::int32_t size = core->getChunk(&data, false);
    // Written out again, the restored program must match the saved document byte for byte, which
    // covers its values without listing them.
    EXPECT_EQ(std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)), document);
    EXPECT_EQ(err.str(), "");
}

// A bad file costs nothing: the start-up program stays, the file is kept beside under a new name, and
// both the error stream and the message log say why.
TEST_F(RestoreProgram, ABrokenOrForeignFileLeavesTheDefaultProgramAndIsKept) {
    const std::string good = documentOf("Dub", 0);
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    };
    // The binary text gives its length because it holds zero bytes, where a plain literal would
    // end. Half a document might still be valid YAML, so an unclosed bracket is added to make the
    // parser fail. The theme file does parse, and fails later for want of a key. The folder row
    // leaves its text unused.
    const Case cases[] = {
        {"empty", "", "not a Calvane program document"},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "does not contain a YAML header"},
        {"cut short", good.substr(0, good.size() / 2) + "\n  : [", "YAML error at line"},
        {"a theme, not a program",
         fileText(fs::path(Platform::getResourceDirectory()) / "Appearance/pure.yaml"), "key not found"},
        {"a folder", "", "not a regular file"},
    };
    // Read after documentOf(), which has put the core back on the first program; this is the state
    // a bad file must not change.
    const std::string startUp = core->getPresetManager().getCurrentProgram()->getFullName();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = testsupport::makeTemporaryFolder("restore");
        const SavedState state((folder / SavedState::kFileName).string());
        if (std::string(c.what) == "a folder")
            fs::create_directory(state.path());
        else
            writeFile(state.path(), c.text);
        // An earlier set-aside file is the user's too.
        writeFile(state.path() + SavedState::kUnreadableSuffix, "older");
        // One core serves the whole table, so the log still holds the earlier rows' messages; the
        // search below starts after them.
        const std::size_t logged = core->getLogger().getMessages().size();
        std::ostringstream err;
        EXPECT_EQ(StandaloneApplication::restoreProgram(*core, state, err),
                  StandaloneApplication::Restored::defaultProgram);
        EXPECT_EQ(core->getPresetManager().getCurrentProgram()->getFullName(), startUp);
        // The plain suffix is taken by the older file, so the new one is numbered, starting at 2.
        const std::string aside = state.path() + SavedState::kUnreadableSuffix + "2";
        // The file is moved, not copied, so the next start does not stumble over it again.
        EXPECT_FALSE(fs::exists(state.path()));
        // A folder has no text to compare.
        if (std::string(c.what) != "a folder") {
            EXPECT_EQ(fileText(aside), c.text);
        }
        EXPECT_EQ(fileText(state.path() + SavedState::kUnreadableSuffix), "older");
        const std::string message = err.str();
        // With a start position of 0, rfind tries the very beginning alone, so a result of 0 means
        // that the message starts with this text.
        EXPECT_EQ(message.rfind(
                      "calvane: warning: the saved program '" + state.path() + "' could not be read (", 0),
                  0u)
            << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        EXPECT_NE(message.find("starting on the default program; the file is kept as '" + aside + "'"),
                  std::string::npos)
            << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << "one line";
        const auto& messages = core->getLogger().getMessages();
        // The log holds the same sentence under another prefix: 18 is the length of "calvane:
        // warning: ", and taking 19 from the size drops the final newline as well.
        EXPECT_NE(std::find(messages.begin() + static_cast<std::ptrdiff_t>(logged), messages.end(),
                            "Saved program: " + message.substr(18, message.size() - 19)),
                  messages.end());
    }
}

} // namespace
