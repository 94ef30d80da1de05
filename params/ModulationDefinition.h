#pragma once

#include <cstddef>
#include <string>

// A modulation source or target: an id and a display name.
class ModulationDefinition {
public:
    ModulationDefinition(std::size_t id, const char* name) : id(id), name(name != nullptr ? name : "") {}

    std::size_t getId() const { return id; }
    const std::string& getName() const { return name; }

private:
    std::size_t id;
    std::string name;
};
