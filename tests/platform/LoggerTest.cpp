#include "Logger.h"
#include "LogLine.h"
#include "Platform.h"
#include "TestEnvironment.h"
#include "TextFiles.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

TEST(Logger, PiecesOfALogLineMakeOneMessage) {
    Platform::Logger logger;
    {
        Platform::LogLine line(logger);
        line << 3 << " presets were"
             << " converted " << 0.25;
    }
    Platform::LogLine(logger) << "second";
    ASSERT_EQ(logger.getCount(), 2u);
    EXPECT_EQ(logger.getMessages()[0], "3 presets were converted 0.25");
    EXPECT_EQ(logger.getMessages()[1], "second");
}

TEST(Logger, SavingAppendsEveryMessageAsALine) {
    const auto folder = testsupport::makeTemporaryFolder("log");
    const auto file = folder / "messages.txt";
    Platform::Logger empty;
    EXPECT_TRUE(empty.saveFile(file.string()));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(readTextFile(file), "");

    Platform::Logger logger;
    logger.addMessage("YAML error at line 1, column 1: invalid scalar");
    logger.addMessage("    file: /x.yaml");
    EXPECT_TRUE(logger.saveFile(file.string()));
    EXPECT_TRUE(logger.saveFile(file.string()));
    const std::string once = "YAML error at line 1, column 1: invalid scalar\n    file: /x.yaml\n";
    EXPECT_EQ(readTextFile(file), once + once);
}

TEST(Logger, FailedSaveKeepsTheMessages) {
    const auto folder = testsupport::makeTemporaryFolder("log-fail");
    Platform::Logger logger;
    logger.addMessage("kept");
    EXPECT_FALSE(logger.saveFile((folder / "missing" / "messages.txt").string()));
    ASSERT_EQ(logger.getCount(), 1u);
    EXPECT_TRUE(logger.saveFile((folder / "messages.txt").string()));
}

TEST(Logger, MessagesFileNameCarriesKeyAndLocalTime) {
    Platform::init("Calvane by Quillmark", "Calvane");
    const std::regex form(R"(Calvane-Messages-\d{4}-\d{2}-\d{2}-\d{2}-\d{2}-\d{2}\.txt)");
    EXPECT_TRUE(std::regex_match(Platform::buildMessagesFileName(), form))
        << Platform::buildMessagesFileName();
}

} // namespace
