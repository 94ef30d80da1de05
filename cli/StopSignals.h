#pragma once

#include <csignal>
#include <string>

// How the command-line programs end on a signal without leaving a half-written file behind.
//
// Stop signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE): the first one calls the program's stop
// request, which finishes the current block and cleans up the ordinary way; any further one removes
// the registered temporary file and ends the program at once with 128 + N. Fatal signals (SIGABRT,
// SIGSEGV, SIGBUS, SIGFPE, SIGILL) remove the file too and then end the program as they would have.
//
// One temporary file is registered at a time (the programs write one output); AudioFileWriter
// registers and forgets its own.
namespace StopSignals {

using StopRequest = void (*)(int signalNumber);

// [main-thread] Once, before any file is written. programName starts the line written on a second
// signal; it must outlive the program (a string literal).
void install(const char* programName, StopRequest onFirstStop);

// [main-thread] The file to remove should the program end abruptly; an empty path forgets it.
void setTemporaryFile(const std::string& path);

// Holds the stop signals back while alive, so that creating or renaming a file and registering it
// happen as one step.
class Hold {
public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    sigset_t saved;
};

} // namespace StopSignals
