// A FIFO, a device or a folder where the product expects one of its files: every reader refuses it at
// once (a FIFO opened to read waits for a writer forever; before, one at the preferences path hung plug-in
// creation), and the preferences read as if nothing were stored.
#include "NonRegularFiles.h"
#include "Logger.h"
#include "Platform.h"
#include "PreferencesRegistry.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>

namespace fs = std::filesystem;

namespace {

struct SpecialKind {
    const char* name;
    // Puts one at path; fifo is where the FIFO behind it lives (released if a reader waits on it).
    std::function<void(const fs::path& path, const fs::path& fifo)> make;
};

const SpecialKind kKinds[] = {
    {"a FIFO", [](const fs::path& path, const fs::path&) { testsupport::makeFifo(path); }},
    {"a link to a FIFO",
     [](const fs::path& path, const fs::path& fifo) {
         testsupport::makeFifo(fifo);
         fs::create_directories(path.parent_path());
         fs::create_symlink(fifo, path);
     }},
    {"a link to a device",
     [](const fs::path& path, const fs::path&) {
         fs::create_directories(path.parent_path());
         fs::create_symlink("/dev/zero", path);
     }},
    {"a folder", [](const fs::path& path, const fs::path&) { fs::create_directories(path / "inside"); }},
};

// Where the FIFO of each kind lives, so that a waiting reader can be let go.
fs::path fifoOf(const fs::path& path, const SpecialKind& kind) {
    return std::string(kind.name) == "a FIFO" ? path : path.parent_path() / "behind.fifo";
}

TEST(NonRegularFiles, EveryReaderRefusesThemAtOnce) {
    for (const SpecialKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const fs::path folder = testsupport::makeTemporaryFolder("special");
        const fs::path path = folder / "document.yaml";
        kind.make(path, fifoOf(path, kind));
        const fs::path fifo = fifoOf(path, kind);

        std::string contents = "left over";
        bool read = true;
        EXPECT_TRUE(testsupport::finishesWithoutWaitingOn(
            fifo, [&] { read = Platform::readRegularFile(path.string(), 1024, contents); }));
        EXPECT_FALSE(read);
        EXPECT_EQ(contents, "");
        int fd = -2;
        EXPECT_EQ(Platform::openRegularFileForReading(path.string(), fd),
                  Platform::FileOpenResult::notRegular);
        EXPECT_EQ(fd, -1);

        // Saving the log there: a FIFO would wait for a reader, a device swallow the log.
        Platform::Logger log;
        log.addMessage("a message");
        bool saved = true;
        EXPECT_TRUE(
            testsupport::finishesWithoutWaitingOn(fifo, [&] { saved = log.saveFile(path.string()); }));
        EXPECT_FALSE(saved);
    }
}

TEST(NonRegularFiles, PreferencesReadAsNothingStoredAndAreSavedAgain) {
    const fs::path fifo = testsupport::temporaryHome() / "preferences-behind.fifo";
    for (const SpecialKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        PreferencesRegistry registry("Calvane");
        const fs::path path = Platform::getPreferencesFilePath(registry.getDomain());
        fs::remove_all(path);
        kind.make(path, fifo);
        const fs::path waitedOn = std::string(kind.name) == "a FIFO" ? path : fifo;

        float skin = 0.0f;
        std::string theme;
        EXPECT_TRUE(testsupport::finishesWithoutWaitingOn(waitedOn, [&] {
            skin = registry.loadSkinSizeIndex();
            theme = registry.loadAppearanceName();
        }));
        EXPECT_EQ(skin, 3.0f);
        EXPECT_EQ(theme, "pure");
        if (std::string(kind.name) == "a folder") continue; // nothing can be saved in its place
        // A save puts a real preferences file where the special one was.
        EXPECT_TRUE(
            testsupport::finishesWithoutWaitingOn(waitedOn, [&] { registry.saveSkinSizeIndex(2.0f); }));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
        EXPECT_EQ(registry.loadSkinSizeIndex(), 2.0f);
        fs::remove_all(path);
    }
}

} // namespace
