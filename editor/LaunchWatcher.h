#pragma once

#include "CView.h"
#include "Platform.h"
#include "SharedPointer.h"

#include <cstdint>
#include <string>
#include <vector>

class CVSTGUITimer;

namespace Platform {
class Logger;
}

// Says so when a link of the editor (the help icon, the credits' manual link, the main menu's folders
// and web page) cannot be opened: a line in the log and an "Error" dialogue over whatever is shown. A
// launch that could not start is reported at once; one that started is watched until xdg-open ends (a
// failing exit status is reported then) or for kWatchMs, after which it counts as having opened its
// program. An invisible view of the frame, so the watching ends with the editor. [ui-thread]
class LaunchWatcher : public CView {
public:
    static constexpr std::uint32_t kPollMs = 100;
    static constexpr std::uint64_t kWatchMs = 10000;

    explicit LaunchWatcher(Platform::Logger& log);
    ~LaunchWatcher() override;

    // what names the thing for the user ("the manual"); target is what xdg-open was given.
    void watch(const Platform::Launch& launch, const std::string& what, const std::string& target);
    std::size_t pendingCount() const { return pending.size(); }

    // The log line and the dialogue's lines for a launch that failed.
    static std::string logLine(const std::string& what, const std::string& target,
                               const std::string& problem);
    static std::vector<std::string> dialogueLines(const std::string& what, const std::string& target,
                                                  const std::string& problem);

    void draw(CDrawContext*) override {}
    const char* getClassName() const override { return "LaunchWatcher"; }

private:
    struct Pending {
        Platform::Launch launch;
        std::string what;
        std::string target;
        std::uint64_t sinceMs;
    };
    void poll();
    void report(const Pending& failed);

    Platform::Logger& log;
    std::vector<Pending> pending;
    SharedPointer<CVSTGUITimer> timer;
};
