#pragma once

#include "RenderOptions.h"

#include <iosfwd>
#include <string>
#include <vector>

class RenderInstance;

// The whole calvane-render program behind main(): parses the words, finds the resources, builds the
// plug-in instance, then lists or renders. Every problem becomes one "calvane-render: error: ..." line
// on the error stream and a non-zero status, and no output file is left behind.
class RenderCommand {
public:
    static constexpr int kSuccess = 0;
    // Nothing was written: a file, preset, parameter or render problem.
    static constexpr int kFailure = 1;
    // Nothing was done: the command line is wrong.
    static constexpr int kUsage = 2;
    static constexpr const char* kProgramName = "calvane-render";

    // errorIsTerminal enables the progress bar (written to err).
    RenderCommand(std::ostream& out, std::ostream& err, bool errorIsTerminal);

    int run(const std::vector<std::string>& words);

    // [any-thread] async-signal-safe: the render stops at the next block, removes its temporary file and
    // run() returns 128 + signalNumber.
    static void requestStop(int signalNumber);

private:
    bool setUpResources(const RenderOptions& options);
    bool applySound(const RenderOptions& options, RenderInstance& instance);
    int listPresets(RenderInstance& instance);
    int listParameters(const RenderOptions& options, RenderInstance& instance);
    int render(const RenderOptions& options, RenderInstance& instance);
    void showMessages(RenderInstance& instance);
    void error(const std::string& message);
    void warning(const std::string& message);

    std::ostream& out;
    std::ostream& err;
    bool errorIsTerminal;
};
