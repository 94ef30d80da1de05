#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Static description of one automatable parameter. Current values live elsewhere (programs, engine).
class ParameterDefinition {
public:
    ParameterDefinition(std::size_t id, const char* name, float normalisedDefault, bool dynamicLabel);
    ParameterDefinition(std::size_t id, const char* name, float normalisedDefault, const char* label);

    void setFullName(const char* name);
    void setNaturalValueRange(float minimum, float maximum);
    void addDisplayDependent(std::size_t id);

    std::size_t getId() const { return id; }
    const std::string& getShortName() const { return shortName; }
    // Falls back to the short name, so preset keys are never empty.
    const std::string& getFullName() const { return fullName.empty() ? shortName : fullName; }
    const std::string& getLabel() const { return label; }
    bool labelIsDynamic() const { return dynamicLabel; }
    bool hasLabel() const { return dynamicLabel || !label.empty(); }
    float getNormalisedDefaultValue() const { return normalisedDefault; }
    float getNaturalMinimumValue() const { return naturalMinimum; }
    float getNaturalMaximumValue() const { return naturalMaximum; }
    float getNaturalDefaultValue() const {
        return naturalMinimum + (naturalMaximum - naturalMinimum) * normalisedDefault;
    }
    const std::vector<std::size_t>& getDisplayDependents() const { return displayDependents; }

private:
    std::size_t id;
    std::string shortName;
    std::string fullName;
    std::string label;
    float normalisedDefault;
    float naturalMinimum = 0.0f;
    float naturalMaximum = 1.0f;
    bool dynamicLabel;
    std::vector<std::size_t> displayDependents;
};
