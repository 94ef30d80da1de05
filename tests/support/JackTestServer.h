#pragma once

// A private JACK server for a test: jackd with the dummy driver (no sound card, real-time pace) under a
// name of its own, so tests running side by side never share one. JACK_DEFAULT_SERVER names it for the
// programs the test starts; ended when this object goes. Every wait is bounded. Header-only; the test
// links libjack.

#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace testsupport {

class JackTestServer {
public:
    explicit JackTestServer(int sampleRate = 48000, int periodFrames = 256) {
        static std::atomic<int> counter{0};
        serverName = "calvane-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
        // The library's complaints while the server is not up yet are expected.
        jack_set_error_function([](const char*) {});
        jack_set_info_function([](const char*) {});
        const std::string rate = std::to_string(sampleRate);
        const std::string period = std::to_string(periodFrames);
        const char* arguments[] = {"jackd", "-r",         "-n", serverName.c_str(), "-d",   "dummy",
                                   "-r",    rate.c_str(), "-p", period.c_str(),     nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned =
            posix_spawnp(&pid, "jackd", &actions, nullptr, const_cast<char**>(arguments), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            pid = -1;
            problem = "jackd is not installed (Debian package jackd2)";
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < deadline) {
            if (jack_client_t* probe = openClient("calvane-probe")) {
                jack_client_close(probe);
                available = true;
                setenv("JACK_DEFAULT_SERVER", serverName.c_str(), 1);
                setenv("JACK_NO_START_SERVER", "1", 1);
                return;
            }
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                pid = -1;
                problem = "jackd ended at once";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        problem = "jackd did not answer within 15 s";
    }
    ~JackTestServer() { stop(); }
    JackTestServer(const JackTestServer&) = delete;
    JackTestServer& operator=(const JackTestServer&) = delete;

    // A client of this server (null when it refuses), never one that starts a server.
    jack_client_t* openClient(const char* clientName) const {
        jack_status_t status{};
        return jack_client_open(
            clientName, static_cast<jack_options_t>(JackNoStartServer | JackServerName | JackUseExactName),
            &status, serverName.c_str());
    }

    // Ends the server, as when it crashes or its user stops it.
    void stop() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        for (int i = 0; i < 500 && waitpid(pid, nullptr, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }

    const std::string& name() const { return serverName; }

    bool available = false;
    std::string problem;

private:
    std::string serverName;
    pid_t pid = -1;
};

} // namespace testsupport
