#include "Program.h"

#include <cmath>

Program::Program(std::size_t numParameters, bool isFactoryPreset)
    : originalValues(numParameters), currentValues(numParameters), factoryPreset(isFactoryPreset) {}

Program::Program(const Program& other)
    : name(other.name), category(other.category), originalValues(other.originalValues.size()),
      currentValues(other.currentValues.size()), selectedValueSet(other.getSelectedValueSet()),
      dirty(other.isDirty()), factoryPreset(other.factoryPreset) {
    copyValues(other.originalValues, originalValues);
    copyValues(other.currentValues, currentValues);
}

Program& Program::operator=(const Program& other) {
    if (this != &other) {
        name = other.name;
        category = other.category;
        filePath.clear();
        if (originalValues.size() != other.originalValues.size()) {
            ValueSet(other.originalValues.size()).swap(originalValues);
            ValueSet(other.currentValues.size()).swap(currentValues);
        }
        copyValues(other.originalValues, originalValues);
        copyValues(other.currentValues, currentValues);
        selectedValueSet.store(other.getSelectedValueSet(), std::memory_order_relaxed);
        dirty.store(other.isDirty(), std::memory_order_relaxed);
        factoryPreset = other.factoryPreset;
    }
    return *this;
}

void Program::copyValues(const ValueSet& from, ValueSet& to) {
    for (std::size_t i = 0; i < to.size() && i < from.size(); ++i)
        to[i].store(from[i].load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void Program::setInitialParameterValue(std::size_t index, float value) {
    if (index >= currentValues.size()) return;
    originalValues[index].store(value, std::memory_order_relaxed);
    currentValues[index].store(value, std::memory_order_relaxed);
}

// The mark is set after the value and cleared (by revert and a save) before the sets are copied, so an
// edit racing either leaves the program marked rather than holding an unmarked edit.
void Program::changeParameterValue(std::size_t index, float value) {
    if (index >= currentValues.size()) return;
    currentValues[index].store(value, std::memory_order_relaxed);
    const float saved = originalValues[index].load(std::memory_order_relaxed);
    if (value != saved || std::isnan(value) || std::isnan(saved))
        dirty.store(true, std::memory_order_release);
}

void Program::markDirty(bool flag) {
    if (flag) {
        dirty.store(true, std::memory_order_release);
        return;
    }
    dirty.exchange(false, std::memory_order_acquire);
    copyValues(currentValues, originalValues);
}

void Program::revert() {
    dirty.exchange(false, std::memory_order_acquire);
    copyValues(originalValues, currentValues);
}

void Program::selectValueSet(int type) {
    if (type == Original || type == Current)
        selectedValueSet.store(static_cast<ValueType>(type), std::memory_order_relaxed);
}

float Program::getParameterValue(std::size_t index) const {
    if (index >= currentValues.size()) return 0.0f;
    const ValueSet& set = getSelectedValueSet() == Original ? originalValues : currentValues;
    return set[index].load(std::memory_order_relaxed);
}
