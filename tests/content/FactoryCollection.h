#pragma once

#include <string>
#include <vector>

struct FactoryProgram {
    std::string category;
    std::string name;
    std::string filePath;
    // The 39 normalised values, in parameter order.
    std::vector<float> values;
    // The preset document the program factory writes for this program.
    std::string writtenDocument;
};

// The factory presets of one resource folder, loaded the way a plug-in instance loads them (program
// factory and preset manager over the engine's parameter set), listed in menu order.
class FactoryCollection {
public:
    explicit FactoryCollection(const std::string& resourceFolder);

    const std::vector<FactoryProgram>& programs() const { return list; }
    const std::vector<std::string>& categories() const { return categoryNames; }
    // Everything the preset code wrote to the message log while loading.
    const std::vector<std::string>& messages() const { return logMessages; }
    bool allFilesLoaded() const { return allLoaded; }
    // The program a fresh instance selects (category 0, program 0).
    const std::string& firstProgramName() const { return firstName; }
    // Normalised default of every parameter, and the parameter names (preset keys).
    const std::vector<float>& defaults() const { return defaultValues; }
    const std::vector<std::string>& parameterNames() const { return names; }

private:
    std::vector<FactoryProgram> list;
    std::vector<std::string> categoryNames;
    std::vector<std::string> logMessages;
    std::vector<float> defaultValues;
    std::vector<std::string> names;
    std::string firstName;
    bool allLoaded = false;
};
