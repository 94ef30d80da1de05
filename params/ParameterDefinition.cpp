#include "ParameterDefinition.h"

namespace {
const char* orEmpty(const char* text) {
    return text != nullptr ? text : "";
}
} // namespace

ParameterDefinition::ParameterDefinition(std::size_t id, const char* name, float normalisedDefault,
                                         bool dynamicLabel)
    : id(id), shortName(orEmpty(name)), normalisedDefault(normalisedDefault), dynamicLabel(dynamicLabel) {}

ParameterDefinition::ParameterDefinition(std::size_t id, const char* name, float normalisedDefault,
                                         const char* label)
    : id(id), shortName(orEmpty(name)), label(orEmpty(label)), normalisedDefault(normalisedDefault),
      dynamicLabel(false) {}

void ParameterDefinition::setFullName(const char* name) {
    fullName = orEmpty(name);
}

void ParameterDefinition::setNaturalValueRange(float minimum, float maximum) {
    naturalMinimum = minimum;
    naturalMaximum = maximum;
}

void ParameterDefinition::addDisplayDependent(std::size_t dependentId) {
    displayDependents.push_back(dependentId);
}
