#pragma once

#include <cstddef>
#include <string>
#include <vector>

// One preset: name, category, source file and two value sets of one normalised value (0..1) per
// parameter: the saved values (`Original`) and the edited ones (`Current`). Both vectors have their
// size fixed at construction; nothing after that allocates except the text setters.
class Program {
public:
    enum ValueType { Original = 0, Current = 1 };

    // Every value starts at 0; the factory fills in the defaults.
    Program(std::size_t numParameters, bool isFactoryPreset);
    // A copy has no file: it is a new preset until saved.
    Program(const Program& other);
    Program& operator=(const Program& other);

    void setName(const std::string& text) { name = text; }
    void setName(const char* text) { name = text != nullptr ? text : ""; }
    void setCategory(const std::string& text) { category = text; }
    void setFilePath(const std::string& path) { filePath = path; }
    const std::string& getName() const { return name; }
    const std::string& getCategory() const { return category; }
    const std::string& getFilePath() const { return filePath; }
    // category + ": " + name
    std::string getFullName() const { return category + ": " + name; }

    // Writes both sets; used while the program is being built.
    void setInitialParameterValue(std::size_t index, float value);
    // [audio-thread] (host automation) Writes the edited set and marks the program dirty when the value
    // differs from the saved one; going back to the saved value does not clear the mark.
    void changeParameterValue(std::size_t index, float value);
    // false: the edited values become the saved ones.
    void markDirty(bool flag);
    // [audio-thread] (program change) Discards the edits; copies in place, no allocation.
    void revert();
    // Any value other than Original or Current leaves the selection unchanged.
    void selectValueSet(int type);
    // The set selectValueSet chose, the one getParameterValue reads.
    ValueType getSelectedValueSet() const { return selectedValueSet == Current ? Current : Original; }
    // Its long-standing name, kept for the callers that know it; new code calls getSelectedValueSet.
    ValueType getGetValueSetType() const { return getSelectedValueSet(); }
    // [audio-thread] From the selected set; an index past the end reads 0.
    float getParameterValue(std::size_t index) const;

    std::size_t getNumParameters() const { return currentValues.size(); }
    bool isDirty() const { return dirty; }
    bool isFactoryPreset() const { return factoryPreset; }
    bool isUnsavedChunk() const { return filePath.empty(); }
    void convertToUserPreset() { factoryPreset = false; }

private:
    std::string name;
    std::string category;
    std::string filePath;
    std::vector<float> originalValues;
    std::vector<float> currentValues;
    ValueType selectedValueSet = Current;
    bool dirty = false;
    bool factoryPreset;
};
