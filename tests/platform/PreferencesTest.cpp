#include "Platform.h"
#include "PreferencesRegistry.h"
#include "ScopedFileSizeLimit.h"
#include "TextFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test uses a domain of its own, so tests never see each other's files.
class Preferences : public testing::Test {
protected:
    std::string name =
        std::string("CalvaneTest-") + testing::UnitTest::GetInstance()->current_test_info()->name();
    PreferencesRegistry registry{name};
    fs::path file = Platform::getPreferencesFilePath("com.Quillmark." + name);
};

TEST_F(Preferences, DomainFileLivesInTheXdgConfigFolder) {
    PreferencesRegistry calvane("Calvane");
    EXPECT_EQ(calvane.getDomain(), "com.Quillmark.Calvane");
    calvane.saveSkinSizeIndex(2.0f);
    EXPECT_TRUE(
        fs::exists(std::string(std::getenv("XDG_CONFIG_HOME")) + "/Quillmark/com.Quillmark.Calvane.yaml"));
}

TEST_F(Preferences, NothingStoredGivesTheDefaults) {
    EXPECT_EQ(registry.loadSkinSizeIndex(), 3.0f);
    EXPECT_EQ(registry.loadAppearanceName(), "pure");
    EXPECT_EQ(registry.loadAppearanceFileName(), "pure");
    EXPECT_TRUE(registry.loadTooltipViewState());
    EXPECT_EQ(registry.loadMultiControlsViewState(), 0);
    EXPECT_EQ(registry.loadMicroTuneViewState(), 0);
    EXPECT_EQ(registry.loadFirstRunState(), 1);
    EXPECT_EQ(registry.loadScopeViewState(), 1);
    registry.setDefaultAppearanceName("night");
    EXPECT_EQ(registry.loadAppearanceName(), "night");
    EXPECT_FALSE(fs::exists(file)) << "loading must not create the store";
}

TEST_F(Preferences, ValuesRoundTripAndSavingOneKeyKeepsTheOthers) {
    registry.saveAppearanceName("true");
    registry.saveAppearanceFileName("/home/u/My Themes/night: 1.5 #2.yaml");
    registry.saveSkinSizeIndex(1.5f);
    EXPECT_EQ(registry.loadSkinSizeIndex(), 1.5f);
    EXPECT_EQ(registry.loadAppearanceName(), "true");
    EXPECT_EQ(registry.loadAppearanceFileName(), "/home/u/My Themes/night: 1.5 #2.yaml");

    const std::string texts[] = {"1.5", "null", "",
                                 "\xc3\xbc"
                                 "ber",
                                 "quote \" and \\ and \n"};
    for (const std::string& text : texts) {
        registry.saveAppearanceName(text);
        EXPECT_EQ(registry.loadAppearanceName(), text);
    }
}

TEST_F(Preferences, ViewStateSaversStoreOneFromOneHalfUp) {
    const std::pair<float, int> cases[] = {{0.49f, 0}, {0.5f, 1},  {0.0f, 0},
                                           {1.0f, 1},  {-3.0f, 0}, {7.0f, 1}};
    for (const auto& [state, stored] : cases) {
        registry.saveMultiControlsViewState(state);
        registry.saveMicroTuneViewState(state);
        registry.saveFirstRunState(state);
        registry.saveScopeViewState(state);
        EXPECT_EQ(registry.loadMultiControlsViewState(), stored) << state;
        EXPECT_EQ(registry.loadMicroTuneViewState(), stored) << state;
        EXPECT_EQ(registry.loadFirstRunState(), stored) << state;
        EXPECT_EQ(registry.loadScopeViewState(), stored) << state;
    }
    registry.saveTooltipViewState(false);
    EXPECT_FALSE(registry.loadTooltipViewState());
}

struct StoredCase {
    const char* fileText;
    float skin;
    const char* appearanceName;
    bool tooltip;
};

TEST_F(Preferences, StoredValuesOfAnotherKindReadAsTheDefault) {
    const StoredCase cases[] = {
        {"tooltipViewState: 2\n", 3.0f, "pure", true},
        {"tooltipViewState: 0\n", 3.0f, "pure", false},
        {"skin: 2\nappearanceName: 42\n", 2.0f, "pure", true},
        {"skin: \"big\"\nappearanceName: [1, 2]\n", 3.0f, "pure", true},
        {"skin: .nan\ntooltipViewState: \"0\"\n", 3.0f, "pure", true},
        {"skin: 1e300\nappearanceName: plain words\n", 3.0f, "plain words", true},
        {"skin: 4.0\ntooltipViewState: 2.7\n", 4.0f, "pure", true},
    };
    for (const StoredCase& c : cases) {
        writeTextFile(file, c.fileText);
        EXPECT_EQ(registry.loadSkinSizeIndex(), c.skin) << c.fileText;
        EXPECT_EQ(registry.loadAppearanceName(), c.appearanceName) << c.fileText;
        EXPECT_EQ(registry.loadTooltipViewState(), c.tooltip) << c.fileText;
    }
}

TEST_F(Preferences, BrokenOrHostileStoreReadsAsEmptyAndIsRewrittenOnSave) {
    const std::string cases[] = {
        "skin: [1, 2\n",
        std::string(100000, '['),
        std::string("\x00\xff\xfe binary \x01", sizeof "\x00\xff\xfe binary \x01" - 1),
        "- just\n- a list\n",
        std::string(2 * 1024 * 1024, 'a'),
    };
    for (const std::string& text : cases) {
        writeTextFile(file, text);
        EXPECT_EQ(registry.loadSkinSizeIndex(), 3.0f);
        registry.saveSkinSizeIndex(2.0f);
        EXPECT_EQ(registry.loadSkinSizeIndex(), 2.0f);
    }
}

TEST_F(Preferences, InterruptedSaveKeepsThePreviousStore) {
    registry.saveAppearanceName("night");
    const std::string before = readTextFile(file);
    {
        ScopedFileSizeLimit limit(8);
        registry.saveAppearanceName(std::string(4096, 'x'));
    }
    EXPECT_EQ(readTextFile(file), before);
    EXPECT_EQ(registry.loadAppearanceName(), "night");
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();
}

// A crash in the middle of a save leaves the temporary file; the next instance's preferences remove it,
// and only ours: another product's in the same folder stays.
TEST_F(Preferences, StaleTemporaryFilesOfThisDomainAreRemoved) {
    const pid_t gone = [] {
        const pid_t child = fork();
        if (child == 0) _exit(0);
        waitpid(child, nullptr, 0);
        return child;
    }();
    registry.saveSkinSizeIndex(2.0f);
    const fs::path ours = file.string() + ".tmp-" + std::to_string(gone) + "-1";
    const fs::path theirs =
        file.parent_path() / ("com.Quillmark.Other.yaml.tmp-" + std::to_string(gone) + "-1");
    for (const fs::path& path : {ours, theirs}) {
        writeTextFile(path, "skin: ");
        const timespec old[2] = {{std::time(nullptr) - 600, 0}, {std::time(nullptr) - 600, 0}};
        utimensat(AT_FDCWD, path.c_str(), old, 0);
    }
    PreferencesRegistry next{name};
    EXPECT_FALSE(fs::exists(ours));
    EXPECT_TRUE(fs::exists(theirs));
    EXPECT_EQ(next.loadSkinSizeIndex(), 2.0f);
    fs::remove(theirs);
}

} // namespace
