// calvane-render: renders audio files through Calvane. Everything but the signal set-up lives in
// RenderCommand (see --help).

#include "RenderCommand.h"

#include <csignal>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void onStopSignal(int signalNumber) {
    RenderCommand::requestStop(signalNumber);
}

} // namespace

int main(int argc, char** argv) {
    // A render stops at its next block and removes its temporary file instead of dying half-way.
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    // A second signal ends the program at once, should a render ever stop answering.
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signalNumber, &action, nullptr);

    const std::vector<std::string> words(argv + 1, argv + argc);
    RenderCommand command(std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
    return command.run(words);
}
