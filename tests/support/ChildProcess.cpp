#include "ChildProcess.h"

#include "TestEnvironment.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

std::string readAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments) {
    const auto folder = testsupport::makeTemporaryFolder("child-output");
    outPath = (folder / "stdout").string();
    errPath = (folder / "stderr").string();

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) throw std::runtime_error("cannot start " + program);
}

ChildProcess::~ChildProcess() {
    if (pid > 0 && endedStatus < 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

void ChildProcess::signal(int signalNumber) const {
    if (pid > 0 && endedStatus < 0) kill(pid, signalNumber);
}

ChildProcess::Result ChildProcess::wait() {
    Result result;
    int status = endedStatus;
    if (pid > 0 && status < 0 && waitpid(pid, &status, 0) != pid) status = -1;
    if (status >= 0 && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    pid = -1;
    result.out = readAll(outPath);
    result.err = readAll(errPath);
    return result;
}

bool ChildProcess::running() {
    if (pid <= 0 || endedStatus >= 0) return false;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != pid) return true;
    endedStatus = status;
    return false;
}

ChildProcess::Result ChildProcess::waitFor(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (running()) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
        Result result;
        result.out = readAll(outPath);
        result.err = readAll(errPath);
        return result;
    }
    return wait();
}

ChildProcess::Result ChildProcess::run(const std::string& program,
                                       const std::vector<std::string>& arguments) {
    ChildProcess child(program, arguments);
    return child.wait();
}
