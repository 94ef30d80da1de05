#include "Platform.h"
#include "TestEnvironment.h"
#include "TextFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Children of this process that have exited but were not reaped.
int zombieChildren() {
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // "pid (command) state ppid ..."; the command may hold blanks, so read after the last ')'.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == getpid() &&
            state == 'Z')
            ++count;
    }
    return count;
}

bool waitFor(const std::function<bool()>& condition) {
    for (int i = 0; i < 400; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

// A stand-in xdg-open found first on PATH: it waits until the test lets it go, then records each
// argument on its own line.
class LaunchPrograms : public testing::Test {
protected:
    void SetUp() override {
        savedPath = std::getenv("PATH");
        writeTextFile(bin / "xdg-open", "#!/bin/sh\n"
                                        "while [ ! -e \"" +
                                            (folder / "go").string() +
                                            "\" ]; do sleep 0.02; done\n"
                                            "for argument in \"$@\"; do printf '%s\\n' \"$argument\" >> \"" +
                                            log.string() +
                                            ".part\"; done\n"
                                            "mv \"" +
                                            log.string() + ".part\" \"" + log.string() + "\"\n");
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        setenv("PATH", (bin.string() + ":" + savedPath).c_str(), 1);
    }
    void TearDown() override { setenv("PATH", savedPath.c_str(), 1); }

    std::string runAndCollect(const std::function<bool()>& launch) {
        fs::remove(folder / "go");
        fs::remove(log);
        // The stand-in is still waiting for "go" here, so returning at all shows the caller is not blocked.
        EXPECT_TRUE(launch());
        writeTextFile(folder / "go", "");
        EXPECT_TRUE(waitFor([&] { return fs::exists(log); }));
        return readTextFile(log);
    }

    fs::path folder = testsupport::makeTemporaryFolder("launch");
    fs::path bin = folder / "bin";
    fs::path log = folder / "arguments.txt";
    std::string savedPath;
};

TEST_F(LaunchPrograms, HandOneArgumentToXdgOpenWithoutAShellAndReapTheChild) {
    const std::string hostile = "https://example.org/a b;touch " + (folder / "pwned").string() + " $(id)";
    EXPECT_EQ(runAndCollect([&] { return Platform::launchBrowser(hostile); }), hostile + "\n");
    EXPECT_EQ(
        runAndCollect([&] { return Platform::launchBrowserWithLocalFile("/manual/Calvane manual.html"); }),
        "/manual/Calvane manual.html\n");
    // A leading dash would read as an option of xdg-open.
    EXPECT_EQ(runAndCollect([&] { return Platform::exploreDirectory("-presets"); }), "./-presets\n");
    EXPECT_FALSE(fs::exists(folder / "pwned"));
    EXPECT_TRUE(waitFor([] { return zombieChildren() == 0; }));
}

TEST_F(LaunchPrograms, MissingProgramIsReportedAsFailure) {
    const fs::path empty = folder / "empty";
    fs::create_directories(empty);
    setenv("PATH", empty.c_str(), 1);
    EXPECT_FALSE(Platform::launchBrowser("https://example.org"));
    EXPECT_FALSE(Platform::exploreDirectory("/tmp"));
    EXPECT_EQ(zombieChildren(), 0);
}

} // namespace
