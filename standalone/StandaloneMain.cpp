// calvane: Calvane as a JACK application with its own window. Everything lives in StandaloneApplication
// (see --help); this file only blocks the quit signals before any thread exists.

#include "QuitSignals.h"
#include "StandaloneApplication.h"

#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    QuitSignals quitSignals;
    StandaloneApplication application(std::cout, std::cerr);
    try {
        return application.run(std::vector<std::string>(argv + 1, argv + argc), quitSignals);
    } catch (const std::bad_alloc&) {
        std::cerr << StandaloneApplication::kProgramName << ": error: out of memory\n";
    } catch (const std::exception& problem) {
        std::cerr << StandaloneApplication::kProgramName << ": error: " << problem.what() << '\n';
    }
    return StandaloneApplication::kFailure;
}
