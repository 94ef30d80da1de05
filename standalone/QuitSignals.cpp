#include "QuitSignals.h"

#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

sigset_t quitSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

} // namespace

QuitSignals::QuitSignals() {
    const sigset_t set = quitSet();
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return;
    file = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    if (file < 0) pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

// The signals stay blocked: the program is ending, and a second one arriving meanwhile must not end it
// with another status than the one its clean end gives.
QuitSignals::~QuitSignals() {
    if (file >= 0) close(file);
}

int QuitSignals::take() {
    if (file < 0) return 0;
    signalfd_siginfo information{};
    if (read(file, &information, sizeof information) != static_cast<ssize_t>(sizeof information)) return 0;
    return static_cast<int>(information.ssi_signo);
}
