#pragma once

// An X server for a test that plays a host with a real window: the one in DISPLAY, or a private Xvfb on
// a free display number Xvfb picks itself, stopped again when this object goes. Every wait is bounded.
// Header-only (POSIX spawn), for test programs that need no other support code.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace testsupport {

class TestXServer {
public:
    TestXServer() {
        const char* display = std::getenv("DISPLAY");
        if (display != nullptr && *display != '\0') {
            available = true;
            return;
        }
        startXvfb();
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
    void startXvfb() {
        int fds[2];
        if (pipe(fds) != 0) {
            problem = "no pipe";
            return;
        }
        const std::string fdText = std::to_string(fds[1]);
        const char* arguments[] = {"Xvfb",         "-displayfd", fdText.c_str(), "-screen",  "0",
                                   "1600x1200x24", "-nolisten",  "tcp",          "-noreset", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const int spawned =
            posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(arguments), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            pid = -1;
            close(fds[0]);
            problem = kNotInstalled;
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
            problem = "Xvfb did not start";
            return;
        }
        setenv("DISPLAY", (":" + number.substr(0, number.find('\n'))).c_str(), 1);
        available = true;
    }

    pid_t pid = -1;
};

} // namespace testsupport
