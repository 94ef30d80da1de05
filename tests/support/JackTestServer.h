#pragma once

// A private JACK server for a test: jackd with the dummy driver (no sound card, real-time pace) under a
// name of its own, so tests running side by side never share one. JACK_DEFAULT_SERVER names it for the
// programs the test starts; ended when this object goes. Every wait is bounded. Header-only; the test
// links libjack.

#include "TestEnvironment.h"

#include <jack/jack.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

class JackTestServer {
public:
    explicit JackTestServer(int sampleRate = 48000, int periodFrames = 256) {
        logPath = (makeTemporaryFolder("jackd") / "jackd.log").string();
        // The library's complaints while the server is not up yet are expected.
        jack_set_error_function([](const char*) {});
        jack_set_info_function([](const char*) {});
        // JACK 2 keeps the running servers in a machine-wide table of eight, and a server that dies in its
        // shutdown (jackd 1.9.21 does, of SIGPIPE, when a client leaves while it says goodbye) stays in it
        // until a server of the same name starts. So the names come from a small set, each held by one
        // test at a time through a lock file, and a full table is waited out.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!available && installed && std::chrono::steady_clock::now() < deadline) {
            for (int number = 1; number <= kNames && !available && installed; ++number) {
                if (!holdName(number)) continue;
                start(sampleRate, periodFrames);
                if (!available) releaseName();
            }
            if (!available && installed) std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        if (!installed)
            problem = "jackd is not installed (Debian package jackd2)";
        else if (!available)
            problem = "jackd did not start within 120 s (see " + logPath + ")";
        if (available) {
            setenv("JACK_DEFAULT_SERVER", serverName.c_str(), 1);
            setenv("JACK_NO_START_SERVER", "1", 1);
        }
    }
    ~JackTestServer() {
        stop();
        releaseName();
    }
    JackTestServer(const JackTestServer&) = delete;
    JackTestServer& operator=(const JackTestServer&) = delete;

    // A client of this server (null when it refuses), never one that starts a server. JACK 2 makes a
    // client's socket by the client's name alone, so clients of the same name on two servers (tests
    // running side by side) can take each other's: give each test's clients names of their own.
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

    // Skip a test only when jackd is not installed; a server that does not start is a failure.
    bool installed = true;
    bool available = false;
    std::string problem;

private:
    static constexpr int kNames = 8;
    // Exit statuses of the forked child that did not become jackd.
    static constexpr int kNotFound = 127;
    static constexpr int kCannotStart = 126;

    // The name is this test's while it holds the name's lock; the lock goes with the process.
    bool holdName(int number) {
        const std::string lockPath = "/tmp/calvane-test-jackd-" + std::to_string(number) + ".lock";
        nameLock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (nameLock < 0) return false;
        if (flock(nameLock, LOCK_EX | LOCK_NB) != 0) {
            releaseName();
            return false;
        }
        serverName = "calvane-test-" + std::to_string(number);
        return true;
    }
    void releaseName() {
        if (nameLock >= 0) ::close(nameLock);
        nameLock = -1;
    }

    void start(int sampleRate, int periodFrames) {
        const std::string rate = std::to_string(sampleRate);
        const std::string period = std::to_string(periodFrames);
        // Synchronous, with a generous client timeout: on a loaded machine a late client delays the cycle
        // instead of leaving a gap in what the others hear.
        const char* arguments[] = {
            "jackd", "-r",    "-S", "-t",         "10000", "-n",           serverName.c_str(),
            "-d",    "dummy", "-r", rate.c_str(), "-p",    period.c_str(), nullptr};
        // Forked by hand rather than spawned: the server must end with this test, also when the test
        // dies, or it would hold one of the machine's eight server slots (the parent-death signal).
        const pid_t parent = getpid();
        pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent) _exit(kCannotStart);
            const int devNull = ::open("/dev/null", O_RDONLY);
            const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (devNull < 0 || log < 0) _exit(kCannotStart);
            dup2(devNull, 0);
            dup2(log, 1);
            dup2(log, 2);
            execvp("jackd", const_cast<char**>(arguments));
            _exit(errno == ENOENT ? kNotFound : kCannotStart);
        }
        if (pid < 0) {
            pid = -1;
            return;
        }
        // A child that could not become jackd ends at once.
        for (int i = 0; i < 20; ++i) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                if (WIFEXITED(status) && WEXITSTATUS(status) == kNotFound) installed = false;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // A server of that name left running by something else makes ours end at once; the probe must not
        // take that one for ours.
        const auto ended = [this] {
            if (waitpid(pid, nullptr, WNOHANG) != pid) return false;
            pid = -1;
            return true;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < deadline && !ended()) {
            if (jack_client_t* probe = openClient(("calvane-probe-" + std::to_string(getpid())).c_str())) {
                jack_client_close(probe);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                available = !ended();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        stop();
    }

    std::string serverName;
    std::string logPath;
    int nameLock = -1;
    pid_t pid = -1;
};

} // namespace testsupport
