#include "StopSignals.h"

#include <cstring>
#include <limits.h>
#include <pthread.h>
#include <unistd.h>

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
constexpr int kFatalSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};

// Read by the handlers, so only plain storage and sig_atomic_t flags: the path is complete before
// haveTemporary is set and is not touched while it is.
char temporaryPath[PATH_MAX];
volatile std::sig_atomic_t haveTemporary = 0;
volatile std::sig_atomic_t stopsSeen = 0;
const char* program = "";
StopSignals::StopRequest stopRequest = nullptr;

void removeTemporary() {
    if (haveTemporary != 0) unlink(temporaryPath);
    haveTemporary = 0;
}

void writeText(const char* text) {
    const ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

void onStopSignal(int signalNumber) {
    if (stopsSeen == 0 && stopRequest != nullptr) {
        stopsSeen = 1;
        stopRequest(signalNumber);
        return;
    }
    // Without a file under way (a listing into a closed pipe, say) there is nothing to report.
    if (haveTemporary != 0) {
        removeTemporary();
        writeText("\n");
        writeText(program);
        writeText(": stopped at once; nothing was written\n");
    }
    _exit(128 + signalNumber);
}

void onFatalSignal(int signalNumber) {
    removeTemporary();
    // The default action (a core dump, the status a shell reports) follows once the handler returns.
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

sigset_t stopSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signalNumber : kStopSignals)
        sigaddset(&set, signalNumber);
    return set;
}

} // namespace

void StopSignals::install(const char* programName, StopRequest onFirstStop) {
    program = programName;
    stopRequest = onFirstStop;

    struct sigaction stop {};
    stop.sa_handler = onStopSignal;
    // One handler at a time: a second signal waits until the first handler has returned.
    stop.sa_mask = stopSet();
    stop.sa_flags = SA_RESTART;
    for (int signalNumber : kStopSignals)
        sigaction(signalNumber, &stop, nullptr);

    struct sigaction fatal {};
    fatal.sa_handler = onFatalSignal;
    sigemptyset(&fatal.sa_mask);
    fatal.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int signalNumber : kFatalSignals)
        sigaction(signalNumber, &fatal, nullptr);
}

void StopSignals::setTemporaryFile(const std::string& path) {
    haveTemporary = 0;
    if (path.empty() || path.size() >= sizeof temporaryPath) return;
    std::memcpy(temporaryPath, path.c_str(), path.size() + 1);
    haveTemporary = 1;
}

StopSignals::Hold::Hold() {
    const sigset_t set = stopSet();
    pthread_sigmask(SIG_BLOCK, &set, &saved);
}

StopSignals::Hold::~Hold() {
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
}
