// The renderer's small units in process: output format names, the progress bar's text and timing, the
// resource folder rule.

#include "AudioFileFormat.h"
#include "ProgressBar.h"
#include "ResourceLocator.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Container = AudioFileFormat::Container;
using Encoding = AudioFileFormat::Encoding;

TEST(AudioFileFormat, ContainerFromTheOutputsExtension) {
    const std::pair<const char*, std::optional<Container>> cases[] = {
        {"out.wav", Container::wav},      {"/a/b/OUT.WAV", Container::wav}, {"x.flac", Container::flac},
        {"x.aif", Container::aiff},       {"x.Aiff", Container::aiff},      {"x.mp3", std::nullopt},
        {"x.wav.part", std::nullopt},     {".wav", std::nullopt},           {"/a/.wav", std::nullopt},
        {"folder.wav/out", std::nullopt}, {"noextension", std::nullopt},    {"", std::nullopt}};
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(AudioFileFormat::containerFromPath(path), expected) << path;
}

TEST(AudioFileFormat, FlacHoldsSixteenAndTwentyFourBitOnly) {
    EXPECT_TRUE(AudioFileFormat::canHold(Container::flac, Encoding::pcm16));
    EXPECT_TRUE(AudioFileFormat::canHold(Container::flac, Encoding::pcm24));
    EXPECT_FALSE(AudioFileFormat::canHold(Container::flac, Encoding::pcm32));
    EXPECT_FALSE(AudioFileFormat::canHold(Container::flac, Encoding::float32));
    for (Container container : {Container::wav, Container::aiff})
        for (Encoding encoding : {Encoding::pcm16, Encoding::pcm24, Encoding::pcm32, Encoding::float32})
            EXPECT_TRUE(AudioFileFormat::canHold(container, encoding));
}

TEST(ProgressBar, HiddenDuringTheFirstSecond) {
    ProgressBar bar(1000);
    EXPECT_EQ(bar.update(900, 0.99), "");
    EXPECT_FALSE(bar.isVisible());
    EXPECT_EQ(bar.finish(), "");
    EXPECT_EQ(bar.abandon(), "");
}

TEST(ProgressBar, DrawsFromTheLineStartAtMostTenTimesASecond) {
    ProgressBar bar(1000);
    const std::string first = bar.update(250, 1.0);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front(), '\r');
    EXPECT_NE(first.find("[##########------------------------------]  25%"), std::string::npos) << first;
    // 250 frames took a second, 750 are left.
    EXPECT_NE(first.find("about 3 s left"), std::string::npos) << first;
    EXPECT_EQ(bar.update(300, 1.05), "");
    const std::string later = bar.update(500, 1.1);
    EXPECT_NE(later.find(" 50%"), std::string::npos) << later;
    // Lines of one length: a shorter one wipes the longer one before it.
    EXPECT_EQ(later.size(), first.size());
    const std::string last = bar.finish();
    EXPECT_NE(last.find("] 100%"), std::string::npos) << last;
    EXPECT_EQ(last.back(), '\n');
    EXPECT_FALSE(bar.isVisible());
}

// The automatic tail may end long before the longest tail it counts to.
TEST(ProgressBar, AnUpperBoundSaysUpTo) {
    ProgressBar bar(1000, true);
    EXPECT_NE(bar.update(250, 1.0).find("up to 3 s left"), std::string::npos);
    EXPECT_NE(bar.finish().find("] 100%"), std::string::npos);
}

TEST(ProgressBar, AbandonedBarEndsItsLine) {
    ProgressBar bar(10);
    ASSERT_FALSE(bar.update(5, 2.0).empty());
    EXPECT_EQ(bar.abandon(), "\n");
    EXPECT_EQ(bar.finish(), "");
}

TEST(ResourceLocator, CandidatesBesideTheProgramsFolder) {
    EXPECT_EQ(ResourceLocator::candidates("/opt/calvane/bin/calvane-render"),
              (std::vector<std::string>{"/opt/calvane/Calvane.vst/Contents/Resources",
                                        "/opt/calvane/lib/vst/Calvane.vst/Contents/Resources"}));
    EXPECT_TRUE(ResourceLocator::candidates("calvane-render").empty());
}

TEST(ResourceLocator, FirstCandidateWithPresetsWins) {
    namespace fs = std::filesystem;
    const fs::path prefix = testsupport::makeTemporaryFolder("prefix");
    const std::string program = (prefix / "bin" / "calvane-render").string();
    EXPECT_FALSE(ResourceLocator::find(program));
    // A resource folder without presets does not count.
    fs::create_directories(prefix / "Calvane.vst/Contents/Resources/Appearance");
    EXPECT_FALSE(ResourceLocator::find(program));
    fs::create_directories(prefix / "lib/vst/Calvane.vst/Contents/Resources/Presets");
    EXPECT_EQ(ResourceLocator::find(program), (prefix / "lib/vst/Calvane.vst/Contents/Resources").string());
    fs::create_directories(prefix / "Calvane.vst/Contents/Resources/Presets");
    EXPECT_EQ(ResourceLocator::find(program), (prefix / "Calvane.vst/Contents/Resources").string());
}

TEST(ResourceLocator, RunningProgramIsThisTest) {
    EXPECT_EQ(std::filesystem::path(ResourceLocator::runningProgramPath()).filename(), "cli_unit_tests");
}

} // namespace
