#pragma once

#include <iosfwd>
#include <string>
#include <vector>

class PluginCore;
class QuitSignals;
class SavedState;

// The whole calvane program behind main(): the command line, the resources, one plug-in instance with
// this application as its host, the saved program, the JACK client, the window and the main loop, and a
// clean end on every road out. Problems are one "calvane: error: ..." line on the error stream.
//
// Index: statuses · run · the saved program
class StandaloneApplication {
public:
    static constexpr int kSuccess = 0;
    // No server, the server stopped, an unknown preset, a failed save.
    static constexpr int kFailure = 1;
    // The command line is wrong; nothing was done.
    static constexpr int kUsage = 2;
    static constexpr const char* kProgramName = "calvane";

    StandaloneApplication(std::ostream& out, std::ostream& err);

    // [main-thread] quitSignals must be made before any thread starts, so that every thread blocks them.
    int run(const std::vector<std::string>& words, QuitSignals& quitSignals);

    // nothing: no saved program yet. defaultProgram: the file was no program document of ours and is set
    // aside; unreadableKept: the same, but it could not be set aside, so it must not be saved over.
    enum class Restored { nothing, program, defaultProgram, unreadableKept };
    // The saved program into the core as a host's state. A file that is not a program document of ours
    // gives a message (the error stream and the core's message log) and the core keeps its start-up
    // program.
    static Restored restoreProgram(PluginCore& core, const SavedState& state, std::ostream& err);

private:
    std::ostream& out;
    std::ostream& err;
};
