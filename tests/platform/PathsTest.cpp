#include "Platform.h"
#include "ScopedFileSizeLimit.h"
#include "TestEnvironment.h"
#include "TextFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class PlatformFolders : public testing::Test {
protected:
    void SetUp() override { Platform::init("Calvane by Quillmark", "Calvane"); }
};

std::string xdg(const char* variable) {
    return std::string(std::getenv(variable)) + "/";
}

TEST_F(PlatformFolders, UserFoldersFollowTheXdgDataFolderAndExistAfterTheFirstCall) {
    const std::string data = xdg("XDG_DATA_HOME");
    EXPECT_EQ(Platform::getAppUserDataDirectory(), data + "Quillmark Data/Calvane/");
    EXPECT_EQ(Platform::getPresetsDirectory(true), data + "Audio/Presets/Calvane/");
    EXPECT_EQ(Platform::getAppearanceDirectory(true), data + "Quillmark Data/Calvane/Appearance/");
    EXPECT_TRUE(fs::is_directory(Platform::getPresetsDirectory(true)));
    EXPECT_TRUE(fs::is_directory(Platform::getAppearanceDirectory(true)));
    EXPECT_EQ(Platform::getPreferencesFilePath("com.Quillmark.Calvane"),
              xdg("XDG_CONFIG_HOME") + "Quillmark/com.Quillmark.Calvane.yaml");
    EXPECT_EQ(Platform::getPluginName(), std::string("Calvane by Quillmark"));
}

TEST_F(PlatformFolders, FactoryFoldersLieInTheResourceFolderSetByTheProgram) {
    Platform::setResourceDirectory("/opt/calvane/Resources");
    EXPECT_EQ(Platform::getResourceDirectory(), "/opt/calvane/Resources/");
    EXPECT_EQ(Platform::getPresetsDirectory(false), "/opt/calvane/Resources/Presets/");
    EXPECT_EQ(Platform::getAppearanceDirectory(false), "/opt/calvane/Resources/Appearance/");
    EXPECT_EQ(Platform::getPathForAppResource("Fonts/Dovev.ttf"), "/opt/calvane/Resources/Fonts/Dovev.ttf");
    // A later call moves the factory folders with it.
    Platform::setResourceDirectory("/elsewhere/");
    EXPECT_EQ(Platform::getPresetsDirectory(false), "/elsewhere/Presets/");
}

TEST(BundleFolder, IsTheModulePathWithoutItsLastThreeComponents) {
    const std::pair<const char*, const char*> cases[] = {
        {"/home/u/.vst/Calvane.vst/Contents/x86_64-linux/Calvane.so", "/home/u/.vst/Calvane.vst"},
        {"/Calvane.vst/Contents/x86_64-linux/Calvane.so", "/Calvane.vst"},
        {"Contents/x86_64-linux/Calvane.so", ""},
        {"Calvane.so", ""},
    };
    for (const auto& [modulePath, bundle] : cases)
        EXPECT_EQ(Platform::bundleFolderFromModulePath(modulePath), bundle) << modulePath;
}

TEST(AppendPathComponent, AddsExactlyOneSeparator) {
    EXPECT_EQ(Platform::appendPathComponent("/a/", "b"), "/a/b");
    EXPECT_EQ(Platform::appendPathComponent("/a", "b"), "/a/b");
}

struct SafeNameCase {
    const char* name;
    std::vector<std::string> existingFiles;
    const char* expectedFileName;
};

TEST(BuildSafeFileName, TranslatesUnsafeBytesAndNumbersTakenNames) {
    const SafeNameCase cases[] = {
        {"a:b?", {}, "a;b!.yaml"},
        {"\xc3\xa9", {}, "@@.yaml"}, // one two-byte letter
        {"Deep/Wide", {}, "Deep%Wide.yaml"},
        {"x", {"x.yaml"}, "x1.yaml"},
        {"x", {"x.yaml", "x1.yaml"}, "x2.yaml"},
        {"\"*<>\\|", {}, "'x[]%!.yaml"},
        {"tab\there\x7f", {}, "tab^here^.yaml"},
        {"Slap Back 2", {}, "Slap Back 2.yaml"},
    };
    for (const SafeNameCase& c : cases) {
        const fs::path folder = testsupport::makeTemporaryFolder("safe-name");
        for (const std::string& existing : c.existingFiles)
            writeTextFile(folder / existing, "");
        const std::string path = Platform::buildSafeFileName(folder.string(), c.name, "yaml");
        EXPECT_EQ(path, folder.string() + "/" + c.expectedFileName) << c.name;
    }
}

TEST(BuildSafeFileName, SecondPresetOfTheSameNameGetsANumber) {
    const fs::path folder = testsupport::makeTemporaryFolder("deep-wide");
    const std::string first = Platform::buildSafeFileName(folder.string() + "/", "Deep/Wide", "yaml");
    writeTextFile(first, "x");
    const std::string second = Platform::buildSafeFileName(folder.string() + "/", "Deep/Wide", "yaml");
    EXPECT_EQ(fs::path(first).filename(), "Deep%Wide.yaml");
    EXPECT_EQ(fs::path(second).filename(), "Deep%Wide1.yaml");
}

TEST(BuildSafeFileName, NoNameLeadsOutOfTheFolder) {
    const fs::path folder = testsupport::makeTemporaryFolder("escape");
    for (const char* name : {"../../evil", "..", "/etc/passwd", "..\\..\\x", "", ".", "a/../../b"}) {
        const fs::path path =
            fs::path(Platform::buildSafeFileName(folder.string(), name, "yaml")).lexically_normal();
        EXPECT_EQ(path.parent_path(), folder) << name;
        EXPECT_TRUE(path.filename().string().ends_with(".yaml")) << name;
    }
}

// Names up to the file-name limit keep every byte; longer ones are cut at the last character boundary
// that fits together with the number and ".yaml" (before, a name over 250 bytes could never be saved).
TEST(BuildSafeFileName, LongNamesAreCutOnACharacterBoundaryToFitTheLimit) {
    const fs::path folder = testsupport::makeTemporaryFolder("long-names");
    ASSERT_EQ(Platform::fileNameLimit(folder.string()), 255u) << "the expectations are for a 255-byte limit";
    const std::string e = "\xc3\xa9", euro = "\xe2\x82\xac";
    auto times = [](const std::string& piece, std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i)
            text += piece;
        return text;
    };
    struct Case {
        std::string name;
        std::string first;  // the file name of a first preset of that name
        std::string second; // and of a second one
    };
    const Case cases[] = {
        {std::string(239, 'x'), std::string(239, 'x') + ".yaml", std::string(239, 'x') + "1.yaml"},
        {std::string(250, 'x'), std::string(250, 'x') + ".yaml", std::string(249, 'x') + "1.yaml"},
        {std::string(251, 'x'), std::string(250, 'x') + ".yaml", std::string(249, 'x') + "1.yaml"},
        {std::string(1000, 'x'), std::string(250, 'x') + ".yaml", std::string(249, 'x') + "1.yaml"},
        // Two-byte letters after one ASCII one: boundaries at odd lengths.
        {"a" + times(e, 200), "a" + std::string(248, '@') + ".yaml", "a" + std::string(248, '@') + "1.yaml"},
        // Three-byte characters: boundaries at multiples of three.
        {times(euro, 100), std::string(249, '@') + ".yaml", std::string(249, '@') + "1.yaml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.size());
        const fs::path in = testsupport::makeTemporaryFolder("long-name");
        const std::string first = Platform::buildSafeFileName(in.string(), c.name, "yaml");
        EXPECT_EQ(fs::path(first).filename().string(), c.first);
        ASSERT_EQ(Platform::writeFileAtomically(first, "x"), Platform::FileWriteResult::written);
        const std::string second = Platform::buildSafeFileName(in.string(), c.name, "yaml");
        EXPECT_EQ(fs::path(second).filename().string(), c.second);
        EXPECT_EQ(Platform::writeFileAtomically(second, "y"), Platform::FileWriteResult::written);
    }
}

TEST(VersionString, NamesTheArchitectureOfThisBuild) {
#if defined(__x86_64__)
    EXPECT_EQ(Platform::buildVersionString("1.0.0"), "1.0.0 AU (x86_64)");
#else
    EXPECT_EQ(Platform::buildVersionString("1.0.0").rfind("1.0.0 AU (", 0), 0u);
#endif
}

class AtomicWrite : public testing::Test {
protected:
    fs::path folder = testsupport::makeTemporaryFolder("atomic");
    fs::path target = folder / "preset.yaml";

    std::size_t entriesInFolder() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }
};

TEST_F(AtomicWrite, ReplacesTheFileWholeAndLeavesNoTemporaryBehind) {
    writeTextFile(target, "old contents that are longer than the new ones");
    EXPECT_EQ(Platform::writeFileAtomically(target.string(), "new"), Platform::FileWriteResult::written);
    EXPECT_EQ(readTextFile(target), "new");
    EXPECT_EQ(entriesInFolder(), 1u);
}

TEST_F(AtomicWrite, AFullDiskKeepsTheOldFile) {
    writeTextFile(target, "the saved preset");
    const std::string large(64 * 1024, 'v');
    {
        ScopedFileSizeLimit limit(1024);
        EXPECT_EQ(Platform::writeFileAtomically(target.string(), large),
                  Platform::FileWriteResult::writeFailed);
    }
    EXPECT_EQ(readTextFile(target), "the saved preset");
    EXPECT_EQ(entriesInFolder(), 1u);
}

// A file name at the limit: the temporary name beside it is cut to fit too (it was the name plus
// ".tmp-<pid>-<n>", too long for names from 239 bytes on), and the failure reason is in errno.
TEST_F(AtomicWrite, NamesAtTheLimitAreWrittenAndAFullDiskSaysWhy) {
    for (const std::size_t length : {200u, 239u, 245u, 255u}) {
        SCOPED_TRACE(length);
        const fs::path path = folder / std::string(length, 'n');
        EXPECT_EQ(Platform::writeFileAtomically(path.string(), "contents"),
                  Platform::FileWriteResult::written);
        EXPECT_EQ(readTextFile(path), "contents");
        fs::remove(path);
    }
    {
        ScopedFileSizeLimit limit(4);
        errno = 0;
        EXPECT_EQ(Platform::writeFileAtomically(target.string(), "more than four bytes"),
                  Platform::FileWriteResult::writeFailed);
        EXPECT_EQ(errno, EFBIG);
    }
    EXPECT_EQ(entriesInFolder(), 0u);
}

// What a crash during a save leaves is removed the next time the folder is read, and only that: our
// temporary names of a process that is gone (after a minute's grace) or of any process after an hour.
TEST(StaleTemporaryFiles, OnlyOursAndOnlyStaleOnesAreRemoved) {
    const pid_t gone = [] {
        const pid_t child = fork();
        if (child == 0) _exit(0);
        waitpid(child, nullptr, 0);
        return child;
    }();
    const std::string alive = std::to_string(getpid());
    const std::string dead = std::to_string(gone);
    const fs::path folder = testsupport::makeTemporaryFolder("stale");
    const std::string cut(Platform::fileNameLimit(folder.string()) - 46, 'c');
    enum class Kind { file, folder, link };
    struct Case {
        std::string name;
        long ageSeconds;
        bool removed;
        Kind kind = Kind::file;
    };
    const Case cases[] = {
        {"Mine.yaml.tmp-" + dead + "-1", 120, true},
        {"Mine.yaml.tmp-" + dead + "-2", 10, false},   // its save may still be under way elsewhere
        {"Mine.yaml.tmp-" + alive + "-3", 120, false}, // a live process is saving
        {"Mine.yaml.tmp-" + alive + "-4", 7200, true}, // no save lasts an hour: the number was reused
        {cut + ".tmp-" + dead + "-5", 120, true},      // the stem of a long name, cut to fit
        {"Sub/Deep.yaml.tmp-" + dead + "-6", 120, true},
        {"Mine.yaml", 7200, false},
        {"notes.tmp-2024-05", 7200, false}, // a user's file, not one of our names
        {"Mine.yaml.tmp-x-1", 7200, false},
        {"Mine.yaml.tmp-" + dead + "-", 7200, false},
        {"Mine.yaml.tmp-" + dead + "-7.yaml", 7200, false},
        {"Dir.yaml.tmp-" + dead + "-8", 7200, false, Kind::folder},
        {"Link.yaml.tmp-" + dead + "-9", 7200, false, Kind::link},
    };
    for (const Case& c : cases) {
        const fs::path path = folder / c.name;
        if (c.kind == Kind::folder)
            fs::create_directories(path);
        else if (c.kind == Kind::link)
            fs::create_symlink(folder / "Mine.yaml", path);
        else
            writeTextFile(path, "partial");
        const timespec times[2] = {{std::time(nullptr) - c.ageSeconds, 0},
                                   {std::time(nullptr) - c.ageSeconds, 0}};
        utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
    Platform::removeStaleTemporaryFiles(folder.string(), 0);
    for (const Case& c : cases)
        EXPECT_EQ(!fs::exists(fs::symlink_status(folder / c.name)), c.removed) << c.name;

    // Restricted to the temporary files of one document: another document's stay.
    writeTextFile(folder / ("Other.yaml.tmp-" + dead + "-1"), "partial");
    writeTextFile(folder / ("Mine.yaml.tmp-" + dead + "-10"), "partial");
    for (const char* name : {"Other.yaml.tmp-", "Mine.yaml.tmp-"}) {
        const fs::path path = folder / (name + dead + (std::string(name) == "Mine.yaml.tmp-" ? "-10" : "-1"));
        const timespec old[2] = {{std::time(nullptr) - 120, 0}, {std::time(nullptr) - 120, 0}};
        utimensat(AT_FDCWD, path.c_str(), old, 0);
    }
    Platform::removeStaleTemporaryFiles(folder.string(), 1, "Mine.yaml");
    EXPECT_TRUE(fs::exists(folder / ("Other.yaml.tmp-" + dead + "-1")));
    EXPECT_FALSE(fs::exists(folder / ("Mine.yaml.tmp-" + dead + "-10")));
}

TEST_F(AtomicWrite, MissingFolderOrUnreplaceableTargetFails) {
    EXPECT_EQ(Platform::writeFileAtomically((folder / "missing" / "x.yaml").string(), "x"),
              Platform::FileWriteResult::cannotCreate);
    fs::create_directories(folder / "busy" / "inside");
    EXPECT_EQ(Platform::writeFileAtomically((folder / "busy").string(), "x"),
              Platform::FileWriteResult::writeFailed);
    EXPECT_TRUE(fs::is_directory(folder / "busy" / "inside"));
    EXPECT_EQ(entriesInFolder(), 1u);
}

} // namespace
