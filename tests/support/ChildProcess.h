#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

// A program started with an argument vector (never through a shell), its standard output and error
// caught in files, and the environment of this test (HOME and XDG folders) inherited.
class ChildProcess {
public:
    struct Result {
        // The exit status, or -1 when the program did not exit normally.
        int exitCode = -1;
        std::string out;
        std::string err;
    };

    ChildProcess(const std::string& program, const std::vector<std::string>& arguments);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void signal(int signalNumber) const;
    Result wait();
    // As wait, but a program still running after limit is killed (SIGKILL) and reported as exit code -1.
    Result waitFor(std::chrono::milliseconds limit);
    // True until the program has ended (and is reaped here, its exit code kept for wait).
    bool running();

    static Result run(const std::string& program, const std::vector<std::string>& arguments);

private:
    pid_t pid = -1;
    int endedStatus = -1; // the raw status once running() saw the end
    std::string outPath;
    std::string errPath;
};
