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
    EXPECT_EQ(runAndCollect([&] { return Platform::launchBrowser(hostile).started(); }), hostile + "\n");
    EXPECT_EQ(runAndCollect([&] {
                  return Platform::launchBrowserWithLocalFile("/manual/Calvane manual.html").started();
              }),
              "/manual/Calvane manual.html\n");
    // A leading dash would read as an option of xdg-open.
    EXPECT_EQ(runAndCollect([&] { return Platform::exploreDirectory("-presets").started(); }),
              "./-presets\n");
    EXPECT_FALSE(fs::exists(folder / "pwned"));
    EXPECT_TRUE(waitFor([] { return zombieChildren() == 0; }));
}

// No xdg-open: failed at once. One that fails: failed once it has ended, with what its exit status
// means; one that succeeds: opened.
TEST_F(LaunchPrograms, TheOutcomeIsKnownAtOnceOrWhenXdgOpenEnds) {
    const fs::path empty = folder / "empty";
    fs::create_directories(empty);
    setenv("PATH", empty.c_str(), 1);
    for (const Platform::Launch& launch :
         {Platform::launchBrowser("https://example.org"), Platform::exploreDirectory("/tmp")}) {
        EXPECT_FALSE(launch.started());
        EXPECT_EQ(launch.outcome(), Platform::Launch::Outcome::failed);
        EXPECT_EQ(launch.problem(), "xdg-open is not installed (Debian package xdg-utils)");
    }
    EXPECT_EQ(zombieChildren(), 0);

    struct Case {
        const char* script;
        Platform::Launch::Outcome outcome;
        const char* problem;
    };
    const Case cases[] = {
        {"exit 0", Platform::Launch::Outcome::opened, ""},
        {"exit 2", Platform::Launch::Outcome::failed, "it does not exist (xdg-open)"},
        {"exit 3", Platform::Launch::Outcome::failed, "no program for it was found (xdg-open)"},
        {"exit 4", Platform::Launch::Outcome::failed, "the program xdg-open chose for it failed"},
        {"exit 1", Platform::Launch::Outcome::failed, "xdg-open failed with exit status 1"},
        {"kill -9 $$", Platform::Launch::Outcome::failed, "xdg-open was ended by signal 9"},
    };
    const fs::path scripted = folder / "scripted";
    setenv("PATH", (scripted.string() + ":" + savedPath).c_str(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        writeTextFile(scripted / "xdg-open", std::string("#!/bin/sh\n") + c.script + "\n");
        fs::permissions(scripted / "xdg-open", fs::perms::owner_all);
        const Platform::Launch launch = Platform::launchBrowserWithLocalFile("/manual/Calvane.html");
        EXPECT_TRUE(launch.started());
        EXPECT_TRUE(waitFor([&] { return launch.outcome() != Platform::Launch::Outcome::pending; }));
        EXPECT_EQ(launch.outcome(), c.outcome);
        EXPECT_EQ(launch.problem(), c.problem);
    }
    EXPECT_TRUE(waitFor([] { return zombieChildren() == 0; }));
}

} // namespace
