#pragma once

// An X server for a test that plays a host with a real window: the one in DISPLAY, or a private Xvfb on
// a free display number Xvfb picks itself, stopped again when this object goes. Every wait is bounded.
// The Xvfb dies with the test process whatever ends it (a crash, a timeout's kill) and never holds the
// test's output open: an orphan that did kept CTest waiting for the end of that output for ever.
// Header-only, for test programs that need no other support code.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

class TestXServer {
public:
    explicit TestXServer(const char* screen = "1600x1200x24") {
        const char* display = std::getenv("DISPLAY");
        if (display != nullptr && *display != '\0') {
            available = true;
            return;
        }
        startXvfb(screen);
    }
    ~TestXServer() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        for (int i = 0; i < 200 && waitpid(pid, nullptr, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        unsetenv("DISPLAY");
    }
    TestXServer(const TestXServer&) = delete;
    TestXServer& operator=(const TestXServer&) = delete;

    static constexpr const char* kNotInstalled = "Xvfb is not installed";

    bool available = false;
    std::string problem;

private:
    void startXvfb(const char* screen) {
        int fds[2];
        if (pipe(fds) != 0) {
            problem = "no pipe";
            return;
        }
        const std::string fdText = std::to_string(fds[1]);
        const char* arguments[] = {"Xvfb", "-displayfd", fdText.c_str(), "-screen",  "0",
                                   screen, "-nolisten",  "tcp",          "-noreset", nullptr};
        const pid_t parent = getpid();
        pid = fork();
        if (pid == 0) {
            // Only async-signal-safe calls until exec.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(127);
            const int devNull = open("/dev/null", O_RDWR);
            if (devNull >= 0) {
                dup2(devNull, STDIN_FILENO);
                dup2(devNull, STDOUT_FILENO);
                dup2(devNull, STDERR_FILENO);
            }
            close(fds[0]);
            execvp("Xvfb", const_cast<char**>(arguments));
            _exit(127);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            problem = "no fork";
            return;
        }
        std::string number;
        pollfd readable{fds[0], POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline && number.find('\n') == std::string::npos) {
            if (poll(&readable, 1, 100) <= 0) continue;
            char buffer[16];
            const ssize_t count = read(fds[0], buffer, sizeof(buffer));
            if (count <= 0) break;
            number.append(buffer, static_cast<std::size_t>(count));
        }
        close(fds[0]);
        if (number.find('\n') == std::string::npos) {
            // The pipe closed unanswered: exec failed (127) or Xvfb gave up.
            int status = 0;
            bool ended = false;
            for (int i = 0; i < 100 && !ended; ++i) {
                ended = waitpid(pid, &status, WNOHANG) == pid;
                if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            problem = ended && WIFEXITED(status) && WEXITSTATUS(status) == 127 ? kNotInstalled
                                                                               : "Xvfb did not start";
            if (ended) pid = -1;
            return;
        }
        setenv("DISPLAY", (":" + number.substr(0, number.find('\n'))).c_str(), 1);
        available = true;
    }

    pid_t pid = -1;
};

} // namespace testsupport
