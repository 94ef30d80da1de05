// Every way a render can be stopped from outside, against the built calvane-render: the program ends
// with 128 + the signal's number (or dies of a fatal signal) and its output folder holds nothing
// afterwards, no output and no temporary file.

#include "ChildProcess.h"
#include "SoundFiles.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

struct StopCase {
    const char* name;
    // Sent in this order right after one another.
    std::vector<int> signals;
    // The exit status, or -1 for a program that died of its signal.
    int exitCode;
    const char* message;
    // The signals are sent while the program is frozen (SIGSTOP), so all of them are waiting when it
    // runs on: the first asks the render to stop, the next one arrives before the render got there.
    bool frozen = false;
};

const StopCase kCases[] = {
    {"CtrlC", {SIGINT}, 128 + SIGINT, "calvane-render: error: interrupted; nothing was written"},
    // Whichever of the two the program sees first, nothing is left behind.
    {"TwoQuickCtrlC", {SIGINT, SIGINT}, 128 + SIGINT, "nothing was written"},
    {"TerminalClosed", {SIGHUP}, 128 + SIGHUP, "calvane-render: error: interrupted; nothing was written"},
    {"Quit", {SIGQUIT}, 128 + SIGQUIT, "calvane-render: error: interrupted; nothing was written"},
    {"BrokenPipe", {SIGPIPE}, 128 + SIGPIPE, "calvane-render: error: interrupted; nothing was written"},
    {"Terminate", {SIGTERM}, 128 + SIGTERM, "calvane-render: error: interrupted; nothing was written"},
    {"SecondSignalStopsAtOnce",
     {SIGINT, SIGQUIT},
     128 + SIGQUIT,
     "calvane-render: stopped at once; nothing was written",
     true},
    {"Crash", {SIGSEGV}, -1, ""},
};

void PrintTo(const StopCase& testCase, std::ostream* stream) {
    *stream << testCase.name;
}

class RenderStop : public testing::TestWithParam<StopCase> {};

TEST_P(RenderStop, LeavesNothingBehind) {
    const StopCase& testCase = GetParam();
    // A crash leaves no core file in the build folder either.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    const fs::path in = testsupport::makeTemporaryFolder("in") / "in.wav";
    Sound sound{1, 44100, wavPcm24(), std::vector<float>(44100, 0.0f)};
    sound.samples[100] = 0.5f;
    writeSound(in.string(), sound);

    const fs::path outDir = testsupport::makeTemporaryFolder("out");
    ChildProcess child(CALVANE_RENDER_PATH, {"--tail", "3600", in.string(), (outDir / "long.wav").string()});
    // The temporary file appearing means the render is under way.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (fs::is_empty(outDir) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(fs::is_empty(outDir));

    if (testCase.frozen) child.signal(SIGSTOP);
    for (int signalNumber : testCase.signals)
        child.signal(signalNumber);
    if (testCase.frozen) child.signal(SIGCONT);
    const ChildProcess::Result result = child.wait();

    EXPECT_EQ(result.exitCode, testCase.exitCode) << result.err;
    EXPECT_NE(result.err.find(testCase.message), std::string::npos) << result.err;
    EXPECT_TRUE(fs::is_empty(outDir)) << fs::directory_iterator(outDir)->path();
}

INSTANTIATE_TEST_SUITE_P(Table, RenderStop, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<StopCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
