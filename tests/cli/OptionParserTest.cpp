// The option parser in process: what each form of the command line yields. The error messages and exit
// statuses of the whole program are checked end to end in RenderErrorTest.

#include "OptionParser.h"

#include <gtest/gtest.h>

namespace {

using Action = OptionParser::Action;

OptionParser::Result parse(std::vector<std::string> words) {
    return OptionParser::parse(words);
}

TEST(OptionParser, DefaultsForTwoFiles) {
    const auto result = parse({"in.flac", "out.wav"});
    ASSERT_EQ(result.action, Action::render) << result.error;
    const RenderOptions& options = result.options;
    EXPECT_EQ(options.inputPath, "in.flac");
    EXPECT_EQ(options.outputPath, "out.wav");
    EXPECT_FALSE(options.presetName);
    EXPECT_FALSE(options.presetFile);
    EXPECT_TRUE(options.settings.empty());
    EXPECT_EQ(options.tempoBpm, 120.0);
    EXPECT_TRUE(options.automaticTail);
    EXPECT_EQ(options.preRollSeconds, 5.0);
    EXPECT_EQ(options.blockFrames, 256);
    EXPECT_EQ(options.outputFormat.container, AudioFileFormat::Container::wav);
    EXPECT_EQ(options.outputFormat.encoding, AudioFileFormat::Encoding::pcm24);
    EXPECT_TRUE(options.progress);
    EXPECT_FALSE(options.overwriteInput);
}

TEST(OptionParser, ValuesInEitherFormAndInAnyOrder) {
    const auto result =
        parse({"--tempo", "96.5", "in.wav", "--tail=2.25", "--set", "feed 1=0.7", "--block=64",
               "--set=time 1=+1e-1", "--preroll", "0", "--preset", "Dub: Dub Delay", "out.aiff", "--encoding",
               "float", "--no-progress", "--resources", "/opt/r"});
    ASSERT_EQ(result.action, Action::render) << result.error;
    const RenderOptions& options = result.options;
    EXPECT_EQ(options.tempoBpm, 96.5);
    EXPECT_FALSE(options.automaticTail);
    EXPECT_EQ(options.tailSeconds, 2.25);
    EXPECT_EQ(options.preRollSeconds, 0.0);
    EXPECT_EQ(options.blockFrames, 64);
    ASSERT_EQ(options.settings.size(), 2u);
    EXPECT_EQ(options.settings[0].name, "feed 1");
    ASSERT_EQ(options.settings[0].writes.size(), 1u);
    EXPECT_EQ(options.settings[0].writes[0].index, 8u);
    EXPECT_FLOAT_EQ(options.settings[0].writes[0].value, 0.7f);
    EXPECT_EQ(options.settings[1].name, "time 1");
    ASSERT_EQ(options.settings[1].writes.size(), 1u);
    EXPECT_FLOAT_EQ(options.settings[1].writes[0].value, 0.1f);
    EXPECT_EQ(options.presetName, "Dub: Dub Delay");
    EXPECT_EQ(options.outputFormat.container, AudioFileFormat::Container::aiff);
    EXPECT_EQ(options.outputFormat.encoding, AudioFileFormat::Encoding::float32);
    EXPECT_FALSE(options.progress);
    EXPECT_EQ(options.resourceFolder, "/opt/r");
}

TEST(OptionParser, LimitsAreInclusive) {
    const auto low =
        parse({"--tempo", "1", "--tail", "0", "--block", "1", "--set", "mix=0", "a.wav", "b.wav"});
    ASSERT_EQ(low.action, Action::render) << low.error;
    const auto high = parse({"--tempo", "999", "--tail", "3600", "--block", "65536", "--preroll", "60",
                             "--set", "mix=1", "a.wav", "b.wav"});
    ASSERT_EQ(high.action, Action::render) << high.error;
    for (const auto& beyond : std::vector<std::vector<std::string>>{{"--tempo", "999.01"},
                                                                    {"--tempo", "0.99"},
                                                                    {"--tail", "3600.5"},
                                                                    {"--block", "65537"},
                                                                    {"--preroll", "60.1"},
                                                                    {"--set", "mix=1.0001"},
                                                                    {"--tempo", "inf"},
                                                                    {"--block", "99999999999"}}) {
        std::vector<std::string> words = beyond;
        words.insert(words.end(), {"a.wav", "b.wav"});
        EXPECT_EQ(parse(words).action, Action::error) << beyond[0] << " " << beyond[1];
    }
}

TEST(OptionParser, DoubleDashEndsTheOptions) {
    const auto result = parse({"--tail", "1", "--", "--odd name.wav", "-x.wav"});
    ASSERT_EQ(result.action, Action::render) << result.error;
    EXPECT_EQ(result.options.inputPath, "--odd name.wav");
    EXPECT_EQ(result.options.outputPath, "-x.wav");
}

TEST(OptionParser, FormatOptionNamesAnUnknownExtensionAndMustAgreeWithAKnownOne) {
    const auto result = parse({"--format", "FLAC", "--encoding", "pcm16", "in.wav", "out.audio"});
    ASSERT_EQ(result.action, Action::render) << result.error;
    EXPECT_EQ(result.options.outputFormat.container, AudioFileFormat::Container::flac);
    EXPECT_EQ(result.options.outputFormat.encoding, AudioFileFormat::Encoding::pcm16);

    EXPECT_EQ(parse({"--format", "aif", "in.wav", "out.AIFF"}).action, Action::render);
    EXPECT_EQ(parse({"--format", "wav", "in.wav", "take.1.wav"}).action, Action::render);
    const auto contradiction = parse({"--format", "flac", "in.wav", "out.wav"});
    EXPECT_EQ(contradiction.action, Action::error);
    EXPECT_NE(contradiction.error.find("--format flac contradicts the output name 'out.wav'"),
              std::string::npos)
        << contradiction.error;
}

TEST(OptionParser, TailIsAutomaticUnlessGivenInSeconds) {
    EXPECT_TRUE(parse({"--tail", "3", "--tail", "auto", "a.wav", "b.wav"}).options.automaticTail);
    const auto fixed = parse({"--tail=auto", "--tail=0", "a.wav", "b.wav"});
    EXPECT_FALSE(fixed.options.automaticTail);
    EXPECT_EQ(fixed.options.tailSeconds, 0.0);
    EXPECT_EQ(parse({"--tail", "Auto", "a.wav", "b.wav"}).action, Action::error);
    EXPECT_TRUE(parse({"--overwrite-input", "a.wav", "a.wav"}).options.overwriteInput);
}

TEST(OptionParser, ActionsWithoutFiles) {
    EXPECT_EQ(parse({"--list-presets"}).action, Action::listPresets);
    const auto parameters = parse({"--preset-file", "p.yaml", "--set", "dry=0", "--list-params"});
    EXPECT_EQ(parameters.action, Action::listParameters);
    EXPECT_EQ(parameters.options.presetFile, "p.yaml");
    // Help and version answer whatever else is on the line, once they are reached.
    EXPECT_EQ(parse({"-h"}).action, Action::help);
    EXPECT_EQ(parse({"in.wav", "--help", "--bogus"}).action, Action::help);
    EXPECT_EQ(parse({"--version"}).action, Action::version);
    EXPECT_EQ(parse({"--bogus", "--help"}).action, Action::error);
}

TEST(OptionParser, RepeatedSingleOptionsAndEmptyWordsAreErrors) {
    for (const auto& words :
         std::vector<std::vector<std::string>>{{"--preset", "a", "--preset", "b", "x.wav", "y.wav"},
                                               {"--preset-file", "a", "--preset-file", "b", "x.wav", "y.wav"},
                                               {"--preset", "", "x.wav", "y.wav"},
                                               {"", "y.wav"},
                                               {"--no-progress=yes", "x.wav", "y.wav"},
                                               {"--list-presets", "--list-params"},
                                               {"--set", "=0.5", "x.wav", "y.wav"}}) {
        const auto result = parse(words);
        EXPECT_EQ(result.action, Action::error) << words[0];
        EXPECT_FALSE(result.error.empty());
    }
}

TEST(OptionParser, HelpNamesEveryOptionItAccepts) {
    const std::string help = OptionParser::helpText();
    for (const char* option :
         {"--preset", "--preset-file", "--set", "--tempo", "--tail", "--preroll", "--block", "--format",
          "--encoding", "--resources", "--overwrite-input", "--no-progress", "--list-presets",
          "--list-params", "-h, --help", "--version"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
        // Every option named in the help is one the parser knows.
        std::vector<std::string> words = {option};
        if (std::string(option) == "-h, --help") continue;
        EXPECT_EQ(parse(words).error.find("unknown option"), std::string::npos) << option;
    }
}

} // namespace
