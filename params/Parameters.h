#pragma once

#include "ParameterDefinition.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// The whole parameter set, filled once at start-up and read-only afterwards, so any thread may read it.
// The index of a parameter is the order of its define call. Indexes are not checked: callers stay below
// getCount().
class Parameters {
public:
    Parameters() = default;
    Parameters(const Parameters&) = delete;
    Parameters& operator=(const Parameters&) = delete;

    ParameterDefinition& define(std::size_t id, const char* name, float normalisedDefault, bool dynamicLabel);
    ParameterDefinition& define(std::size_t id, const char* name, float normalisedDefault, const char* label);

    std::size_t getCount() const { return definitions.size(); }
    const ParameterDefinition& get(std::size_t index) const { return *definitions[index]; }

    const std::string& getShortName(std::size_t index) const { return get(index).getShortName(); }
    const std::string& getFullName(std::size_t index) const { return get(index).getFullName(); }
    const std::string& getLabel(std::size_t index) const { return get(index).getLabel(); }
    bool hasLabel(std::size_t index) const { return get(index).hasLabel(); }
    bool labelIsDynamic(std::size_t index) const { return get(index).labelIsDynamic(); }
    float getNormalisedDefaultValue(std::size_t index) const {
        return get(index).getNormalisedDefaultValue();
    }
    float getNaturalDefaultValue(std::size_t index) const { return get(index).getNaturalDefaultValue(); }
    float getNaturalMinimumValue(std::size_t index) const { return get(index).getNaturalMinimumValue(); }
    float getNaturalMaximumValue(std::size_t index) const { return get(index).getNaturalMaximumValue(); }

private:
    // Definitions are handed out by reference, so they must not move when the list grows.
    std::vector<std::unique_ptr<ParameterDefinition>> definitions;
};
