// The process's factory bank: what it makes of a file is what the YAML reader makes of it (programs,
// failures and log messages alike), a file is parsed once until it changes on disk, and every instance
// gets programs of its own.
#include "FactoryBankCache.h"
#include "PresetTestBench.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

// One instance's reading side: parameters, log and program factory in factory-preset mode.
struct Reader {
    Parameters parameters;
    Platform::Logger logger;
    // Must stay after parameters and logger, which it is built from. The call to defined() fills
    // the parameter table before the factory's constructor receives it.
    ProgramFactory factory{defined(parameters), "Calvane", "1.0.0", logger};
    Reader() { factory.createFactoryPresets(); }
    // Returns the object it was given, so that the table can be defined inside the initialiser of
    // factory.
    static const Parameters& defined(Parameters& parameters) {
        EchoParameters::defineAll(parameters);
        return parameters;
    }
};

// A failed ASSERT here leaves only this helper; the calling test goes on with its next file or
// reader.
void expectSamePrograms(const Program* cached, const Program* read, const std::string& what) {
    // Once this holds, both are null or neither is, so testing one pointer below is enough.
    ASSERT_EQ(cached == nullptr, read == nullptr) << what;
    if (cached == nullptr) return;
    EXPECT_EQ(cached->getName(), read->getName()) << what;
    EXPECT_EQ(cached->getFilePath(), read->getFilePath()) << what;
    EXPECT_EQ(cached->isFactoryPreset(), read->isFactoryPreset()) << what;
    EXPECT_EQ(cached->isDirty(), read->isDirty()) << what;
    // The loop indexes both programs by the count of one, so unequal counts must stop here.
    ASSERT_EQ(cached->getNumParameters(), read->getNumParameters()) << what;
    for (std::size_t index = 0; index < read->getNumParameters(); ++index) {
        const float a = cached->getParameterValue(index), b = read->getParameterValue(index);
        // Compares bits, not values: a NaN equals the same NaN, and 0.0 differs from -0.0, neither
        // of which == would give.
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << what << ", parameter " << index;
    }
}

// The cache (first reading and a later one from its record) against the YAML reader, for one file.
void expectReadAsTheYamlReaderDoes(const fs::path& folder, const fs::path& file, const std::string& what) {
    // Three readers with a log each, so the messages of one reading can be compared with those of
    // another. Only plain bypasses the cache and serves as the reference.
    Reader plain, first, later;
    const std::unique_ptr<Program> read = plain.factory.loadYamlPreset(file.string());
    // The order matters: first makes the cache read the file, later is served from the record that
    // left.
    for (Reader* reader : {&first, &later}) {
        const std::unique_ptr<Program> cached =
            FactoryBankCache::process().loadProgram(folder.string(), file.string(), reader->factory);
        expectSamePrograms(cached.get(), read.get(), what);
        // For later this means that a record must also bring back the messages of the reading it
        // stands for.
        EXPECT_EQ(reader->logger.getMessages(), plain.logger.getMessages()) << what;
    }
}

TEST(FactoryBankCache, ReadsEveryShippedFactoryPresetAsTheYamlReaderDoes) {
    const fs::path folder = CALVANE_FACTORY_PRESETS_DIR;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".yaml") continue;
        // The root is passed as the folder even for files in subfolders, so the whole bank is
        // looked up under one folder.
        expectReadAsTheYamlReaderDoes(folder, entry.path(), entry.path().string());
        ++files;
    }
    // Without a lower bound, an empty or wrong folder would pass with nothing compared.
    EXPECT_GE(files, 50);
}

// No case states its own result; the YAML reader's answer is the expectation, whether that is a
// program or a failure. A change in that reader therefore changes what the cache has to do.
TEST(FactoryBankCache, ReadsUnusualDocumentsAsTheYamlReaderDoes) {
    // Ends inside the Preset section, so a case continues it with a name indented by two spaces.
    // The cases with CR LF lines and a worded format spell out their own header.
    const std::string header = "---\nPreset:\n  product: Calvane\n  version: 1.0.0\n  format: 1\n";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"written form", header + "  name: Slap\nParams:\n  mix: 0.25\n  LP1: 1e-05\n  feed 1: 1\n"},
        {"no final line break", header + "  name: Slap\nParams:\n  mix: 0.25"},
        {"comment", header + "  name: Slap # x\nParams:\n  mix: 0.25\n"},
        {"quoted name", header + "  name: \"Slap: Back\"\nParams:\n  mix: 0.25\n"},
        {"value above 1", header + "  name: Loud\nParams:\n  mix: 1.5\n"},
        {"value not a number", header + "  name: Odd\nParams:\n  mix: .nan\n"},
        {"value a word", header + "  name: Odd\nParams:\n  mix: half\n"},
        {"unknown key", header + "  name: Odd\nParams:\n  nix: 0.5\n"},
        {"duplicate key", header + "  name: Twice\nParams:\n  mix: 0.25\n  mix: 0.75\n"},
        {"CR LF lines", "---\r\nPreset:\r\n  product: Calvane\r\n  version: 1.0.0\r\n  format: 1\r\n  name: "
                        "Win\r\nParams:\r\n  mix: 0.25\r\n"},
        {"null name", header + "  name: ~\nParams:\n  mix: 0.25\n"},
        {"format a word", "---\nPreset:\n  product: Calvane\n  version: 1.0.0\n  format: one\n  name: "
                          "F\nParams:\n  mix: 0.25\n"},
        {"missing name", header + "Params:\n  mix: 0.25\n"},
        {"empty parameters", header + "  name: Empty\nParams: {}\n"},
        {"second document", header + "  name: One\nParams:\n  mix: 0.25\n---\nPreset:\n  name: Two\n"},
        {"deeper indentation", header + "  name: Deep\nParams:\n    mix: 0.25\n"},
        {"not YAML", "\x01\x02{{{"},
    };
    const fs::path folder = testsupport::makeTemporaryFolder("bank");
    int n = 0;
    for (const auto& c : cases) {
        // The cache lives as long as the process, so a file name of its own keeps a case from
        // meeting the record of the one before.
        const fs::path file = folder / ("case" + std::to_string(n++) + ".yaml");
        writeTextFile(file, c.text);
        expectReadAsTheYamlReaderDoes(folder, file, c.what);
    }
}

TEST(FactoryBankCache, ParsesAFileOnceAndAgainWhenItChangesOnDisk) {
    const fs::path folder = testsupport::makeTemporaryFolder("bank");
    const fs::path file = folder / "slap.yaml";
    writeTextFile(file, presetDocument("Slap", {"mix: 0.25"}));
    // Takes a new Reader on each call, so only the cache can carry a value from one call to the
    // next. The result -1 means no program and differs from the mix values written here.
    const auto mixOf = [&] {
        Reader reader;
        const auto program =
            FactoryBankCache::process().loadProgram(folder.string(), file.string(), reader.factory);
        return program ? program->getParameterValue(indexOf("mix")) : -1.0f;
    };
    EXPECT_EQ(mixOf(), 0.25f);
    EXPECT_EQ(FactoryBankCache::process().recordCount(folder.string()), 1u);

    // Same size and modification time: the record stands (the file is not read again).
    const auto written = fs::last_write_time(file);
    // "0.75" is as long as "0.25", so the size stays the same and only the modification time has
    // to be put back.
    writeTextFile(file, presetDocument("Slap", {"mix: 0.75"}));
    fs::last_write_time(file, written);
    EXPECT_EQ(mixOf(), 0.25f);

    // Another modification time: read again.
    fs::last_write_time(file, written + std::chrono::seconds(2));
    EXPECT_EQ(mixOf(), 0.75f);
    // Another size: read again.
    writeTextFile(file, presetDocument("Slap", {"mix: 0.125"}));
    // Sets the time the previous reading saw, so the size, one character more for "0.125" than for
    // "0.75", is the only difference left.
    fs::last_write_time(file, written + std::chrono::seconds(2));
    EXPECT_EQ(mixOf(), 0.125f);
    // Gone: nothing, as for any missing file.
    fs::remove(file);
    // A record must not outlive its file, although the cache has already read it three times.
    EXPECT_EQ(mixOf(), -1.0f);
}

TEST(FactoryBankCache, EveryInstanceOwnsItsPrograms) {
    PresetTestBench first;
    writeTextFile(first.factoryFolder / "Short/slap.yaml", presetDocument("Slap", {"mix: 0.25"}));
    writeTextFile(first.factoryFolder / "broken.yaml", "Preset: [");
    first.manager.loadPresets();
    PresetTestBench second;
    // Points the second manager at the first bench's files before it loads, so both managers go
    // through the same files in the cache.
    Platform::setResourceDirectory(first.factoryFolder.parent_path().string());
    second.manager.loadPresets();

    for (PresetTestBench* bench : {&first, &second}) {
        EXPECT_FALSE(bench->manager.areAllPresetFilesLoaded());
        // Guards the [0] accesses below, which need a program in each manager.
        ASSERT_EQ(bench->manager.getProgramsInCategory("Short").size(), 1u);
    }
    EXPECT_EQ(second.messages(), first.messages()) << "the broken file's messages reach both logs";
    Program* mine = first.manager.getProgramsInCategory("Short")[0];
    Program* theirs = second.manager.getProgramsInCategory("Short")[0];
    ASSERT_NE(mine, theirs);
    // Changes value, name and dirty state of one program; if the two shared anything of these, the
    // other would show 0.9, "Mine" or dirty.
    mine->changeParameterValue(indexOf("mix"), 0.9f);
    mine->setName("Mine");
    EXPECT_EQ(theirs->getParameterValue(indexOf("mix")), 0.25f);
    EXPECT_EQ(theirs->getName(), "Slap");
    EXPECT_FALSE(theirs->isDirty());
}

TEST(FactoryBankCache, TwoThreadsFillingTheCacheAtOnceBothGetEveryProgram) {
    const fs::path folder = testsupport::makeTemporaryFolder("bank");
    constexpr int kFiles = 40;
    // Multiples of 1/64 need at most six decimals, which is what std::to_string writes: 1/64
    // becomes 0.015625 and 39/64 becomes 0.609375. They are exact as floats too, so the == below
    // is sound.
    for (int i = 0; i < kFiles; ++i)
        writeTextFile(folder / (std::to_string(i) + ".yaml"),
                      presetDocument("P" + std::to_string(i), {"mix: " + std::to_string(i / 64.0)}));
    // Each thread counts in its own element, so the counters need no lock.
    int correct[2] = {0, 0};
    auto load = [&](int which) {
        // Parameters, log and factory belong to one thread; the cache is what the two share.
        Reader reader;
        for (int i = 0; i < kFiles; ++i) {
            const auto program = FactoryBankCache::process().loadProgram(
                folder.string(), (folder / (std::to_string(i) + ".yaml")).string(), reader.factory);
            if (program && program->getName() == "P" + std::to_string(i) &&
                program->getParameterValue(indexOf("mix")) == static_cast<float>(i / 64.0))
                ++correct[which];
        }
    };
    // Both threads walk the files in the same order, which makes them likely to ask for the same
    // one at the same time.
    std::thread other(load, 1);
    load(0);
    // Needed before correct[1] is read, and before the locals that the lambda holds by reference
    // go away.
    other.join();
    EXPECT_EQ(correct[0], kFiles);
    EXPECT_EQ(correct[1], kFiles);
    // Two threads loading the same file must still leave one record for it, so 40 and not up to
    // 80.
    EXPECT_EQ(FactoryBankCache::process().recordCount(folder.string()), static_cast<std::size_t>(kFiles));
}

} // namespace
