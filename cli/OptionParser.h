#pragma once

#include "RenderOptions.h"

#include <string>
#include <vector>

// Turns the command-line words (without the program name) into RenderOptions. Pure: no file, preset or
// instance is consulted (a --set value is read against the fixed parameter table), so every word list
// can be parsed in process (and fuzzed). Options take
// their value as the next word or after "=" ("--tempo 96", "--tempo=96"); "--" ends the options.
class OptionParser {
public:
    enum class Action { render, listPresets, listParameters, help, version, error };

    struct Result {
        Action action = Action::error;
        RenderOptions options;
        // One line, without the program name; set when action is error.
        std::string error;
    };

    static Result parse(const std::vector<std::string>& words);
    // The full --help text, ending with a line break.
    static std::string helpText();
};
