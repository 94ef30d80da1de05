#include "LaunchWatcher.h"

#include "CFrame.h"
#include "CVSTGUITimer.h"
#include "Logger.h"
#include "TimerQueue.h"
#include "cCustomDialogue.h"

LaunchWatcher::LaunchWatcher(Platform::Logger& logIn)
    : CView(CRect(0, 0, 0, 0)), log(logIn), timer(SharedPointer<CVSTGUITimer>::adopt(new CVSTGUITimer(
                                                [this](CVSTGUITimer*) { poll(); }, kPollMs, false))) {
    setMouseEnabled(false);
    setTransparency(true);
}

LaunchWatcher::~LaunchWatcher() {
    timer->stop();
}

std::string LaunchWatcher::logLine(const std::string& what, const std::string& target,
                                   const std::string& problem) {
    return "Failed to open " + what + " " + target + ": " + problem;
}

std::vector<std::string> LaunchWatcher::dialogueLines(const std::string& what, const std::string& target,
                                                      const std::string& problem) {
    return {"Could not open " + what + ":", target, problem + "."};
}

void LaunchWatcher::watch(const Platform::Launch& launch, const std::string& what,
                          const std::string& target) {
    Pending entry{launch, what, target, Toolkit::TimerQueue::forThisThread().nowMs()};
    if (launch.outcome() == Platform::Launch::Outcome::failed) {
        report(entry);
        return;
    }
    if (launch.outcome() == Platform::Launch::Outcome::opened) return;
    pending.push_back(std::move(entry));
    if (!timer->isRunning()) timer->start();
}

void LaunchWatcher::poll() {
    const std::uint64_t now = Toolkit::TimerQueue::forThisThread().nowMs();
    std::vector<Pending> failed;
    std::erase_if(pending, [&](const Pending& entry) {
        switch (entry.launch.outcome()) {
        case Platform::Launch::Outcome::failed:
            failed.push_back(entry);
            return true;
        case Platform::Launch::Outcome::opened:
            return true;
        case Platform::Launch::Outcome::pending:
            // Still running: xdg-open often waits for the program it started.
            return now - entry.sinceMs >= kWatchMs;
        }
        return true;
    });
    if (pending.empty()) timer->stop();
    for (const Pending& entry : failed)
        report(entry);
}

void LaunchWatcher::report(const Pending& entry) {
    const std::string problem = entry.launch.problem();
    log.addMessage(logLine(entry.what, entry.target, problem));
    if (CFrame* frame = getFrame())
        cCustomDialogue::showError(frame, dialogueLines(entry.what, entry.target, problem));
}
