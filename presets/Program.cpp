#include "Program.h"

#include <algorithm>
#include <cmath>

Program::Program(std::size_t numParameters, bool isFactoryPreset)
    : originalValues(numParameters, 0.0f), currentValues(numParameters, 0.0f),
      factoryPreset(isFactoryPreset) {}

Program::Program(const Program& other)
    : name(other.name), category(other.category), originalValues(other.originalValues),
      currentValues(other.currentValues), selectedValueSet(other.selectedValueSet), dirty(other.dirty),
      factoryPreset(other.factoryPreset) {}

Program& Program::operator=(const Program& other) {
    if (this != &other) {
        name = other.name;
        category = other.category;
        filePath.clear();
        originalValues = other.originalValues;
        currentValues = other.currentValues;
        selectedValueSet = other.selectedValueSet;
        dirty = other.dirty;
        factoryPreset = other.factoryPreset;
    }
    return *this;
}

void Program::setInitialParameterValue(std::size_t index, float value) {
    if (index >= currentValues.size()) return;
    originalValues[index] = value;
    currentValues[index] = value;
}

void Program::changeParameterValue(std::size_t index, float value) {
    if (index >= currentValues.size()) return;
    currentValues[index] = value;
    const float saved = originalValues[index];
    if (value != saved || std::isnan(value) || std::isnan(saved)) dirty = true;
}

void Program::markDirty(bool flag) {
    dirty = flag;
    if (!flag) std::copy(currentValues.begin(), currentValues.end(), originalValues.begin());
}

void Program::revert() {
    std::copy(originalValues.begin(), originalValues.end(), currentValues.begin());
    dirty = false;
}

void Program::selectValueSet(int type) {
    if (type == Original || type == Current) selectedValueSet = static_cast<ValueType>(type);
}

float Program::getParameterValue(std::size_t index) const {
    if (index >= currentValues.size()) return 0.0f;
    return selectedValueSet == Original ? originalValues[index] : currentValues[index];
}
