// calvane-render: renders audio files through Calvane. Everything but the signal set-up lives in
// RenderCommand (see --help).

#include "RenderCommand.h"
#include "StopSignals.h"

#include <exception>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    // A render stops at its next block and removes its temporary file instead of dying half-way; a
    // second signal ends it at once, still removing the file.
    StopSignals::install(RenderCommand::kProgramName, RenderCommand::requestStop);

    const std::vector<std::string> words(argv + 1, argv + argc);
    RenderCommand command(std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
    try {
        return command.run(words);
    } catch (const std::exception& problem) {
        // Unwinding has closed and removed the temporary file.
        std::cerr << RenderCommand::kProgramName << ": error: " << problem.what()
                  << "; nothing was written\n";
    }
    return RenderCommand::kFailure;
}
