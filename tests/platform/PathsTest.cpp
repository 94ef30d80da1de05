#include "Platform.h"
#include "ScopedFileSizeLimit.h"
#include "TestEnvironment.h"
#include "TextFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>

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
