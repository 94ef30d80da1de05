#include "PresetTestBench.h"
#include "ScopedFileSizeLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string kFactory = PresetManager::kFactoryPresetsCategory;
const std::string kUser = PresetManager::kUserPresetsCategory;
const std::string kProject = PresetManager::kProjectPresetsCategory;
const std::string kConverted = PresetManager::kConvertedPresetsCategory;
const std::string kInit = PresetManager::kInitCategory;

std::vector<std::string> namesIn(const PresetManager& manager, const std::string& category) {
    std::vector<std::string> names;
    for (const Program* program : manager.getProgramsInCategory(category.c_str()))
        names.push_back(program->getName());
    return names;
}

class PresetManagerTest : public testing::Test {
protected:
    void factoryPreset(const std::string& relativePath, const std::string& name, float mix = 0.5f) {
        writeTextFile(bench.factoryFolder / relativePath,
                      presetDocument(name, {"mix: " + std::to_string(mix)}));
    }
    void userPreset(const std::string& relativePath, const std::string& name, float mix = 0.5f) {
        writeTextFile(bench.userFolder / relativePath, presetDocument(name, {"mix: " + std::to_string(mix)}));
    }

    PresetTestBench bench;
    PresetManager& manager = bench.manager;
};

TEST_F(PresetManagerTest, EmptyFoldersGiveTheInitProgram) {
    manager.loadPresets();
    ASSERT_NE(manager.getCurrentProgram(), nullptr);
    EXPECT_TRUE(manager.getCurrentProgram()->isDirty()) << "never saved";
    manager.selectProgram(0, 0);
    ASSERT_EQ(manager.getCategories(), std::vector<std::string>{kInit});
    const Program* current = manager.getCurrentProgram();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->getFullName(), kInit + ": Init");
    EXPECT_EQ(manager.getCurrentProgramName(), "Init");
    for (std::size_t index = 0; index < 39; ++index)
        EXPECT_EQ(current->getParameterValue(index), EchoParameters::kTable[index].defaultValue);
    EXPECT_TRUE(manager.areAllPresetFilesLoaded());
}

TEST_F(PresetManagerTest, FoldersNameCategoriesAndEverythingIsSorted) {
    factoryPreset("c.yaml", "c");
    factoryPreset("A/b.yaml", "b");
    factoryPreset("A/B/x.yaml", "x");
    factoryPreset("zeta/z1.yaml", "z1");
    factoryPreset("Alpha/a2.yaml", "b two");
    factoryPreset("Alpha/a1.yaml", "A one");
    userPreset("Alpha/u.yaml", "c three");
    userPreset("mine.yaml", "Mine");
    userPreset("notes.txt", "not a preset");
    manager.loadPresets();

    const std::vector<std::string> categories = {"A", "Alpha", "B", "zeta", kFactory, kUser};
    EXPECT_EQ(manager.getCategories(), categories);
    EXPECT_EQ(namesIn(manager, "A"), std::vector<std::string>{"b"});
    EXPECT_EQ(namesIn(manager, "B"), std::vector<std::string>{"x"}) << "the folder holding the file names it";
    EXPECT_EQ(namesIn(manager, kFactory), std::vector<std::string>{"c"});
    EXPECT_EQ(namesIn(manager, "Alpha"), (std::vector<std::string>{"A one", "b two", "c three"}))
        << "a factory and a user folder of one name form one category";
    EXPECT_EQ(namesIn(manager, kUser), std::vector<std::string>{"Mine"});
    EXPECT_TRUE(manager.getProgramsInCategory("nothing").empty());
    EXPECT_TRUE(manager.getProgramsInCategory(nullptr).empty());
    EXPECT_TRUE(manager.areAllPresetFilesLoaded());
    EXPECT_TRUE(manager.getProgramsInCategory(kFactory.c_str())[0]->isFactoryPreset());
    EXPECT_FALSE(manager.getProgramsInCategory(kUser.c_str())[0]->isFactoryPreset());
}

TEST_F(PresetManagerTest, GuillemetCategoriesFollowFolderCategories) {
    std::vector<std::string> names = {kUser, "zeta", kFactory, "Alpha", kProject, kConverted, kInit, "beta"};
    std::sort(names.begin(), names.end(), PresetManager::compareCategoryNames);
    const std::vector<std::string> expected = {"Alpha",  "beta", "zeta",   kConverted,
                                               kFactory, kInit,  kProject, kUser};
    EXPECT_EQ(names, expected);
}

TEST_F(PresetManagerTest, ABrokenFileIsSkippedAndReported) {
    factoryPreset("good.yaml", "Good");
    writeTextFile(bench.factoryFolder / "bad.yaml", "---\nPreset: [\n");
    manager.loadPresets();
    EXPECT_FALSE(manager.areAllPresetFilesLoaded());
    EXPECT_EQ(namesIn(manager, kFactory), std::vector<std::string>{"Good"});
    ASSERT_FALSE(bench.messages().empty());
    EXPECT_EQ(bench.messages().back(), "    file: " + (bench.factoryFolder / "bad.yaml").string());
}

TEST_F(PresetManagerTest, ProjectChunksAreAddedAfterTheSortedCategoriesAndSelected) {
    factoryPreset("f.yaml", "F");
    manager.loadPresets();
    manager.selectProgram(0, 0);
    Program* first = manager.loadYamlChunk(presetDocument("Song B", {"mix: 0.125"}));
    Program* second = manager.loadYamlChunk(presetDocument("Song A", {"mix: 0.25"}));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(manager.getCategories(), (std::vector<std::string>{kFactory, kProject}));
    EXPECT_EQ(namesIn(manager, kProject), (std::vector<std::string>{"Song A", "Song B"}));
    EXPECT_EQ(manager.getCurrentProgram(), second);
    EXPECT_EQ(manager.getCurrentCategoryIndex(), 1u);
    EXPECT_EQ(manager.getCurrentProgramIndex(), 0u);
    EXPECT_TRUE(second->isFactoryPreset());
    EXPECT_EQ(second->getParameterValue(indexOf("mix")), 0.25f);

    EXPECT_EQ(manager.loadYamlChunk("abc"), nullptr);
    EXPECT_EQ(manager.getCurrentProgram(), second) << "a failed chunk leaves the selection";
}

TEST_F(PresetManagerTest, SelectingDiscardsUnsavedEditsEvenOfTheSameProgram) {
    factoryPreset("a.yaml", "A", 0.25f);
    factoryPreset("b.yaml", "B", 0.75f);
    manager.loadPresets();
    manager.selectProgram(0, 0);
    Program* a = manager.getCurrentProgram();
    const std::size_t mix = indexOf("mix");

    a->changeParameterValue(mix, 0.9f);
    manager.selectProgram(0, 0);
    EXPECT_EQ(manager.getCurrentProgram(), a);
    EXPECT_EQ(a->getParameterValue(mix), 0.25f);
    EXPECT_FALSE(a->isDirty());

    a->changeParameterValue(mix, 0.9f);
    manager.selectProgram(0, 1);
    EXPECT_EQ(manager.getCurrentProgram()->getName(), "B");
    EXPECT_EQ(a->getParameterValue(mix), 0.25f);

    Program* b = manager.getCurrentProgram();
    b->changeParameterValue(mix, 0.1f);
    manager.selectProgram(7, 0); // no such category
    EXPECT_EQ(manager.getCurrentProgram(), b);
    EXPECT_EQ(b->getParameterValue(mix), 0.75f);
    manager.selectProgram(0, 9); // no such program
    EXPECT_EQ(manager.getCurrentProgram(), b);
    EXPECT_EQ(manager.getCurrentProgramIndex(), 1u);
}

// A host thread that read the current program just before a switch on the audio thread writes its value
// into the program being left; that edit must not come back when the program is selected again.
TEST_F(PresetManagerTest, AnEditThatLandsInAProgramAfterItWasLeftIsGoneWhenItIsSelectedAgain) {
    factoryPreset("a.yaml", "A", 0.25f);
    factoryPreset("b.yaml", "B", 0.75f);
    manager.loadPresets();
    manager.selectProgram(0, 0);
    Program* a = manager.getCurrentProgram();
    const std::size_t mix = indexOf("mix");

    manager.selectProgram(0, 1);
    a->changeParameterValue(mix, 0.9f); // too late: A is no longer current
    manager.selectProgram(0, 0);
    EXPECT_EQ(manager.getCurrentProgram(), a);
    EXPECT_EQ(a->getParameterValue(mix), 0.25f);
    EXPECT_FALSE(a->isDirty());
}

TEST_F(PresetManagerTest, UserPresetNamesAreMatchedExactlyAndOnlyDirectlyInTheUserFolder) {
    userPreset("Init.yaml", "Init");
    userPreset("Sub/deep.yaml", "Deep");
    manager.loadPresets();
    EXPECT_TRUE(manager.userPresetNameExists("Init"));
    EXPECT_FALSE(manager.userPresetNameExists("init"));
    EXPECT_FALSE(manager.userPresetNameExists("Deep"));
}

TEST_F(PresetManagerTest, ConvertedProgramsAreListedByHowTheyWereKept) {
    manager.loadPresets();
    bench.factory.startNewProgram();
    auto saved = bench.factory.getProgram();
    saved->setName("Saved");
    bench.factory.startNewProgram();
    auto unsaved = bench.factory.getProgram();
    unsaved->setName("Unsaved");
    manager.addConvertedProgram(std::move(saved), true);
    manager.addConvertedProgram(std::move(unsaved), false);
    EXPECT_EQ(namesIn(manager, kUser), std::vector<std::string>{"Saved"});
    EXPECT_EQ(namesIn(manager, kConverted), std::vector<std::string>{"Unsaved"});
}

TEST_F(PresetManagerTest, SavingACopyAsNewPresetWritesASafeFileThatLoadsBack) {
    factoryPreset("f.yaml", "Factory");
    manager.loadPresets();
    manager.selectProgram(0, 0);
    manager.getCurrentProgram()->changeParameterValue(indexOf("dry"), 0.3f);

    for (const char* name : {"Deep/Wide", "Deep/Wide", "../../escape"}) {
        std::unique_ptr<Program> copy = manager.copyCurrentProgram(name);
        ASSERT_TRUE(copy);
        EXPECT_TRUE(copy->isUnsavedChunk());
        EXPECT_FALSE(copy->isFactoryPreset());
        EXPECT_EQ(copy->getCategory(), kUser);
        EXPECT_TRUE(copy->isDirty());
        ASSERT_TRUE(manager.saveNew(copy.get(), ""));
        EXPECT_FALSE(copy->isDirty());
        EXPECT_EQ(fs::path(copy->getFilePath()).lexically_normal().parent_path(), bench.userFolder);
        manager.addProgram(std::move(copy), true);
    }
    EXPECT_TRUE(fs::exists(bench.userFolder / "Deep%Wide.yaml"));
    EXPECT_TRUE(fs::exists(bench.userFolder / "Deep%Wide1.yaml"));
    EXPECT_TRUE(fs::exists(bench.userFolder / "..%..%escape.yaml"));

    PresetManager reloaded(bench.factory);
    reloaded.loadPresets();
    const std::vector<Program*> users = reloaded.getProgramsInCategory(kUser.c_str());
    ASSERT_EQ(users.size(), 3u);
    for (const Program* program : users)
        EXPECT_EQ(program->getParameterValue(indexOf("dry")), 0.3f);
}

TEST_F(PresetManagerTest, SavingWritesTheEditedSetWhateverIsShown) {
    userPreset("mine.yaml", "Mine", 0.25f);
    manager.loadPresets();
    manager.selectProgram(0, 0);
    Program* program = manager.getCurrentProgram();
    program->changeParameterValue(indexOf("mix"), 0.75f);
    program->selectValueSet(Program::Original); // the A/B compare shows the saved values
    ASSERT_TRUE(manager.overwrite(program));
    EXPECT_FALSE(program->isDirty());
    EXPECT_EQ(program->getSelectedValueSet(), Program::Current);
    EXPECT_NE(readTextFile(bench.userFolder / "mine.yaml").find("\n  mix: 0.75\n"), std::string::npos);
}

TEST_F(PresetManagerTest, AFailedSaveKeepsTheOldFileAndLeavesTheProgramDirty) {
    userPreset("mine.yaml", "Mine", 0.25f);
    manager.loadPresets();
    manager.selectProgram(0, 0);
    Program* program = manager.getCurrentProgram();
    const std::string before = readTextFile(bench.userFolder / "mine.yaml");
    program->changeParameterValue(indexOf("mix"), 0.75f);
    {
        ScopedFileSizeLimit limit(16);
        EXPECT_FALSE(manager.overwrite(program));
    }
    EXPECT_TRUE(program->isDirty());
    EXPECT_EQ(readTextFile(bench.userFolder / "mine.yaml"), before);

    std::unique_ptr<Program> copy = manager.copyCurrentProgram("Nowhere");
    EXPECT_FALSE(manager.saveNew(copy.get(), (bench.userFolder / "missing").string()));
    EXPECT_TRUE(copy->isDirty());
    EXPECT_TRUE(copy->isUnsavedChunk());
    EXPECT_FALSE(manager.saveNew(nullptr, ""));
    EXPECT_FALSE(manager.overwrite(nullptr));
}

// Names of any length are saved: the file name is cut to the limit on a character boundary (its
// temporary name too), and the preset comes back with its whole name (before, 239 bytes and more failed).
TEST_F(PresetManagerTest, LongNamesAreSavedAndComeBackWhole) {
    std::string letters;
    for (int i = 0; i < 150; ++i)
        letters += "\xc3\xa9";
    const std::string names[] = {std::string(238, 'a'), std::string(239, 'b'), std::string(250, 'c'),
                                 std::string(251, 'd'), std::string(600, 'e'), letters};
    userPreset("mine.yaml", "Mine");
    manager.loadPresets();
    manager.selectProgram(0, 0);
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        std::unique_ptr<Program> copy = manager.copyCurrentProgram(name);
        ASSERT_TRUE(manager.saveNew(copy.get(), ""));
        EXPECT_LE(fs::path(copy->getFilePath()).filename().string().size(), 255u);
        EXPECT_EQ(copy->getName(), name);
    }
    // Another instance reads the folder.
    ProgramFactory factory(bench.parameters, "Calvane", "1.0.0", bench.logger);
    PresetManager reread(factory);
    reread.loadPresets();
    std::vector<std::string> expected(std::begin(names), std::end(names));
    expected.push_back("Mine");
    std::vector<std::string> found = namesIn(reread, kUser);
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
    EXPECT_TRUE(reread.areAllPresetFilesLoaded());
}

// A write that fails half-way (a full disk) says so in the log, with the reason.
TEST_F(PresetManagerTest, AFailedWriteIsLoggedWithItsReason) {
    userPreset("mine.yaml", "Mine");
    manager.loadPresets();
    manager.selectProgram(0, 0);
    Program* program = manager.getCurrentProgram();
    program->changeParameterValue(indexOf("mix"), 0.75f);
    {
        ScopedFileSizeLimit limit(16);
        EXPECT_FALSE(manager.overwrite(program));
    }
    ASSERT_FALSE(bench.messages().empty());
    EXPECT_EQ(bench.messages().back(), "Failed to write preset file " + program->getFilePath() +
                                           " for program Mine: " + std::strerror(EFBIG));
}

// A real full disk where this machine lets the test make one: a tiny file system of its own, filled up.
TEST_F(PresetManagerTest, AFullDiskIsLoggedWithItsReason) {
    const fs::path disk = testsupport::makeTemporaryFolder("full-disk");
    if (geteuid() != 0 || unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=8k") != 0)
        GTEST_SKIP() << "no private mount namespace here (needs root); the injected failure above stands in";
    {
        std::ofstream filler(disk / "filler", std::ios::binary);
        const std::string block(1024, 'f');
        for (int i = 0; i < 64 && filler; ++i)
            filler << block << std::flush;
    }
    manager.loadPresets();
    std::unique_ptr<Program> copy = manager.copyCurrentProgram("Nowhere");
    const bool saved = manager.saveNew(copy.get(), disk.string());
    const std::string last = bench.messages().empty() ? "" : bench.messages().back();
    umount2(disk.c_str(), MNT_DETACH);
    EXPECT_FALSE(saved);
    EXPECT_EQ(last, "Failed to write preset file " + disk.string() +
                        "/Nowhere.yaml for program Nowhere: " + std::strerror(ENOSPC));
}

// The temporary files a crash left in the user folder go when it is read next; a user's files stay.
TEST_F(PresetManagerTest, LoadingRemovesStaleTemporaryFilesOfSaves) {
    const pid_t gone = [] {
        const pid_t child = fork();
        if (child == 0) _exit(0);
        waitpid(child, nullptr, 0);
        return child;
    }();
    userPreset("mine.yaml", "Mine");
    const fs::path leftover = bench.userFolder / ("Live/Stage.yaml.tmp-" + std::to_string(gone) + "-3");
    const fs::path users = bench.userFolder / "notes.tmp-2024-05";
    writeTextFile(leftover, "---\nPreset:\n  pro");
    writeTextFile(users, "the user's own");
    for (const fs::path& path : {leftover, users}) {
        const timespec old[2] = {{std::time(nullptr) - 600, 0}, {std::time(nullptr) - 600, 0}};
        utimensat(AT_FDCWD, path.c_str(), old, 0);
    }
    manager.loadPresets();
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(fs::exists(users));
    EXPECT_EQ(namesIn(manager, kUser), std::vector<std::string>{"Mine"});
}

TEST_F(PresetManagerTest, FactoryListOffersReadOnlyProgramsInMenuOrder) {
    factoryPreset("Short/slap.yaml", "Slap");
    factoryPreset("Short/doubler.yaml", "Doubler");
    factoryPreset("long.yaml", "Long");
    userPreset("mine.yaml", "Mine");
    manager.loadPresets();
    manager.selectProgram(0, 0);
    manager.loadYamlChunk(presetDocument("Song", {}));

    const std::vector<std::string> expected = {"Short: Doubler", "Short: Slap", kFactory + ": Long",
                                               kProject + ": Song"};
    EXPECT_EQ(manager.getIndexedFactoryProgramNames(), expected);

    // A later chunk sorts before "Song"; the entry still selects "Song".
    manager.loadYamlChunk(presetDocument("Album", {}));
    manager.selectFactoryProgramByIndex(3);
    EXPECT_EQ(manager.getCurrentProgram()->getName(), "Song");
    manager.selectFactoryProgramByIndex(1);
    EXPECT_EQ(manager.getCurrentProgram()->getFullName(), "Short: Slap");
    manager.selectFactoryProgramByIndex(99);
    EXPECT_EQ(manager.getCurrentProgram()->getFullName(), "Short: Slap");
    EXPECT_EQ(manager.getIndexedFactoryProgramNames(), expected) << "built once";
}

} // namespace

// A host may load its state (a new project program, added on the main thread) while MIDI program changes
// select on the audio thread: what the selection reads is published whole, so the two never meet
// half-built lists (the ThreadSanitizer build runs this too).
TEST(PresetManagerThreads, StateLoadsWhileMidiProgramChangesSelect) {
    PresetTestBench bench;
    for (int i = 0; i < 4; ++i)
        writeTextFile(bench.factoryFolder / ("p" + std::to_string(i) + ".yaml"),
                      presetDocument("p" + std::to_string(i), {"mix: 0.25"}));
    PresetManager& manager = bench.manager;
    manager.loadPresets();
    manager.selectProgram(0, 0);
    const std::string chunk = manager.getYamlChunkForProgram(manager.getCurrentProgram());

    std::atomic<bool> loading{true};
    std::thread audio([&] {
        for (std::size_t n = 0; loading.load(std::memory_order_relaxed); ++n)
            manager.selectProgram(n % 3, n % 5);
    });
    for (int i = 0; i < 300; ++i)
        ASSERT_NE(manager.loadYamlChunk(chunk), nullptr);
    loading = false;
    audio.join();
    EXPECT_EQ(manager.getProgramsInCategory(kProject.c_str()).size(), 300u);
}
