#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// What the calvane command line asks for. Pure: parsing consults no file, preset or JACK server, so every
// word list can be checked in process. Options take their value as the next word or after "="
// ("--bpm 96", "--bpm=96").
struct StandaloneOptions {
    enum class Action { run, listPresets, help, version, error };

    static constexpr double kDefaultTempoBpm = 120.0;
    static constexpr double kMinimumTempoBpm = 1.0;
    static constexpr double kMaximumTempoBpm = 999.0;

    // JACK limits a client's name to 63 bytes; ':' separates a port's client and port names.
    static constexpr std::size_t kLongestClientName = 63;

    // The tempo while no JACK timebase master gives one.
    double tempoBpm = kDefaultTempoBpm;
    std::string clientName = "calvane";
    // "Category: Name" or a name, as the renderer takes it; none starts on the saved program.
    std::optional<std::string> presetName;
    bool connectToSystem = false;
    bool window = true;

    struct Parsed;
    static Parsed parse(const std::vector<std::string>& words);
    // The whole --help text, ending with a line break; stateFile is where the program is kept.
    static std::string helpText(const std::string& stateFile);
};

struct StandaloneOptions::Parsed {
    Action action = Action::error;
    StandaloneOptions options;
    // One line without the program name, when action is error.
    std::string error;
};
