/*
 * Turns the command-line words into a set of options with an action, or into one error text, and
 * builds the help text. parse() walks the words from left to right, splits each into an option
 * name and an optional value, checks the name against the two groups it knows and then stores the
 * value. The first bad word ends the walk through failure(), so no settings gathered before it
 * reach the caller.
 */
#include "StandaloneOptions.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {

// The action stays at Parsed's default, which is error.
StandaloneOptions::Parsed failure(std::string message) {
    StandaloneOptions::Parsed parsed;
    parsed.error = std::move(message);
    return parsed;
}

std::string quoted(std::string_view text) {
    // Parentheses matter: braces would pick the character-list constructor and give two characters
    // instead of one quote.
    std::string result(1, '\'');
    result.append(text);
    result += '\'';
    return result;
}

// A finite decimal number in the C locale, whatever the user's locale.
std::optional<double> parseNumber(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "96x" yields 96 with end short of
    // the text, and comparing end rejects it. It also accepts "inf" and "nan", which the isfinite
    // test catches.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

StandaloneOptions::Parsed StandaloneOptions::parse(const std::vector<std::string>& words) {
    Parsed parsed;
    StandaloneOptions& options = parsed.options;
    bool listPresets = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // An empty word and a lone "-" end here; "--" passes and is refused below as an unknown
        // option.
        if (word.rfind("-", 0) != 0 || word == "-")
            return failure("unexpected word " + quoted(word) + ": calvane takes options only (see --help)");
        std::string_view name = word;
        std::optional<std::string_view> attached;
        // Only a long option is split, at its first '=': "--bpm=96" gives "--bpm" and "96", and
        // "--name=a=b" gives the value "a=b". "-h=1" stays whole and so is unknown.
        if (const std::size_t equals = word.find('=');
            word.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = std::string_view(word).substr(0, equals);
            attached = std::string_view(word).substr(equals + 1);
        }
        // A new option needs a place in one of these groups and a branch in the chain below, whose
        // last branch takes whatever is left as help.
        const bool takesValue = name == "--bpm" || name == "--preset" || name == "--name";
        const bool flag = name == "--connect" || name == "--no-gui" || name == "--list-presets" ||
                          name == "--help" || name == "-h" || name == "--version";
        if (!takesValue && !flag) return failure("unknown option " + quoted(name) + " (see --help)");
        if (flag && attached) return failure(std::string(name) + " takes no value");
        std::string_view value;
        if (takesValue) {
            // An attached value counts even when empty, so "--preset=" does not swallow the next
            // word. Otherwise the next word is taken as it stands, dash or not: "--preset
            // --connect" asks for a preset called "--connect". Advancing i keeps that word from
            // being read as an option too.
            if (attached)
                value = *attached;
            else if (i + 1 < words.size())
                value = words[++i];
            else
                return failure(std::string(name) + " needs a value (see --help)");
        }

        if (name == "--bpm") {
            const std::optional<double> bpm = parseNumber(value);
            if (!bpm) return failure("--bpm: " + quoted(value) + " is not a number");
            // Both limits are themselves allowed. The message spells them out, so it must change
            // along with the constants.
            if (*bpm < kMinimumTempoBpm || *bpm > kMaximumTempoBpm)
                return failure("--bpm: " + std::string(value) + " is out of range (1 to 999 bpm)");
            options.tempoBpm = *bpm;
        } else if (name == "--preset") {
            if (options.presetName) return failure("--preset is given more than once");
            if (value.empty()) return failure("--preset needs a preset name");
            options.presetName = std::string(value);
        } else if (name == "--name") {
            if (value.empty()) return failure("--name needs a client name");
            // size() counts bytes, so a UTF-8 name with accented letters reaches the limit in
            // fewer than 63 characters.
            if (value.size() > kLongestClientName)
                return failure("--name: a JACK client name has at most 63 bytes");
            if (value.find(':') != std::string_view::npos)
                return failure("--name: a JACK client name cannot hold ':'");
            options.clientName = std::string(value);
        } else if (name == "--connect") {
            options.connectToSystem = true;
        } else if (name == "--no-gui") {
            options.window = false;
        } else if (name == "--list-presets") {
            // Only noted here, so the words after it are still checked and a later --help or
            // --version takes precedence.
            listPresets = true;
        } else if (name == "--version") {
            // Returns at once: later words are not looked at, while a mistake in an earlier one
            // has already ended in an error.
            parsed.action = Action::version;
            return parsed;
        } else {
            parsed.action = Action::help;
            return parsed;
        }
    }
    parsed.action = listPresets ? Action::listPresets : Action::run;
    return parsed;
}

// Two raw literals with the path spliced in between. The character pair that closes a raw literal
// must not occur inside the text. The limits and defaults are written out by hand, so they have to
// follow the constants in the header.
std::string StandaloneOptions::helpText(const std::string& stateFile) {
    return R"(Usage: calvane [--preset NAME] [--bpm BPM] [--connect] [--name CLIENT]
               [--no-gui]
       calvane --list-presets

Calvane, the stereo echo, on its own: a JACK client (JACK 1 or 2, or
PipeWire's JACK) that plays its two inputs through the echo to its two
outputs, with the same panel, presets and themes as the plug-ins.

JACK
  Ports                 in_l, in_r (audio in), out_l, out_r (audio out) and
                        midi_in. The echo runs at the server's sample rate and
                        period and follows a change of either.
  --name CLIENT         the JACK client's name (default calvane; JACK adds a
                        number when it is taken).
  MIDI                  a program change on any channel selects that preset of
                        the current category (counting from 0, in menu order),
                        as in a host; every other message is ignored.
  Tempo                 from the JACK transport's timebase master (its bar,
                        beat and tempo) while one runs, so synced echo times
                        follow it; otherwise the --bpm tempo.
  --bpm BPM             the tempo without a timebase master, 1 to 999
                        (default 120).
  --connect             connects in_l and in_r to the system's first two
                        capture ports (one capture port feeds both) and out_l
                        and out_r to its first two playback ports.
  No server             calvane does not start one: with none running it says
                        so and ends with status 1. If the server stops while
                        calvane runs, it saves the program and ends with
                        status 1.

Program
  --preset NAME         starts on a factory or user preset, by its full name
                        "Category: Name" as --list-presets prints it, in any
                        letter case (the name alone serves when no other
                        preset has it); an unknown name gets a suggestion.
                        Without it calvane starts on the program it had when
                        it last quit.
  Saved program         the current program (the preset document a host keeps
                        in its project) is saved when calvane quits, and read
                        again when it starts, in
                          )" +
           stateFile +
           R"(
                        A file that cannot be read is kept beside it with
                        ".unreadable" appended, and calvane starts on the
                        default program. Two copies running at once share
                        this file: the one that quits last is kept.
  --list-presets        prints the full name of every preset, in menu order,
                        and ends (no JACK server needed).

Window
  The panel opens in a window of its own, titled "Calvane": toolbar, presets,
  themes, zoom steps and preferences as in a host. Closing the window quits.
  --no-gui              runs without the window (also when no X display is
                        there, with a note).

Quitting
  Closing the window, Ctrl-C (SIGINT), SIGTERM or SIGHUP quit cleanly: the
  program is saved and the exit status is 0. Status 1: no JACK server, the
  server stopped, an unknown preset or a failed save. Status 2: a wrong
  command line.

  --help, -h            prints this text.
  --version             prints the version.

Examples
  calvane --connect
  calvane --preset "dub: dub delay" --bpm 96
)";
}
