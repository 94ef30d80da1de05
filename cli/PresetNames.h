#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class PresetManager;

// The programs of a preset manager by the names people type on a command line: "Category: Name" as the
// menus show them, or the name alone. Shared by calvane-render and the standalone application, so both
// read a name, and explain an unknown one, the same way.
class PresetNames {
public:
    struct Position {
        std::size_t category;
        std::size_t program;
    };

    // The names as the manager holds them now; a program added later is not seen.
    explicit PresetNames(PresetManager& presets);

    // "Category: Name" of every program, in menu order.
    std::vector<std::string> fullNames() const;
    // A full name, or a bare name that only one program has, in any letter case and with or without the
    // guillemets of the fixed categories ("user presets: mine" is "«User presets»: Mine"); a name that
    // matches exactly wins over one that differs in case. None with the reason in error, which suggests
    // close names and points to --list-presets.
    std::optional<Position> find(const std::string& name, std::string& error) const;

private:
    struct Entry {
        Position position;
        std::string fullName;
        std::string name;
    };

    static std::string quotedList(const std::vector<const Entry*>& entries, const char* lastJoin);
    std::vector<const Entry*> suggestions(const std::string& typed) const;

    std::vector<Entry> entries;
};
