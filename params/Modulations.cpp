#include "Modulations.h"

const ModulationDefinition& Modulations::defineSource(std::size_t id, const char* name) {
    sources.push_back(std::make_unique<ModulationDefinition>(id, name));
    maps.emplace_back(id);
    return *sources.back();
}

const ModulationDefinition& Modulations::defineTarget(std::size_t id, const char* name) {
    targets.push_back(std::make_unique<ModulationDefinition>(id, name));
    return *targets.back();
}

void Modulations::createMatrix() {
    for (std::size_t s = 0; s < sources.size(); ++s)
        matrix.emplace_back(targets.size(), 1.0f);
}

void Modulations::addTargetForSource(std::size_t sourceIndex, std::size_t targetIndex) {
    maps[sourceIndex].addAllowedTarget(*targets[targetIndex]);
}

std::vector<std::reference_wrapper<const std::string>>
Modulations::getTargetNamesForSource(std::size_t sourceIndex) const {
    const ModulationMap& map = maps[sourceIndex];
    std::vector<std::reference_wrapper<const std::string>> names;
    names.reserve(map.getAllowedTargetCount());
    for (std::size_t p = 0; p < map.getAllowedTargetCount(); ++p)
        names.push_back(std::cref(map.getTargetName(p)));
    return names;
}

void Modulations::selectExclusiveTargetForSource(std::size_t sourceIndex, std::size_t position) {
    maps[sourceIndex].selectTarget(position);
}

std::size_t Modulations::getExclusiveTargetForSource(std::size_t sourceIndex) const {
    return maps[sourceIndex].getSelectedTargetId();
}

void Modulations::inputFromSource(std::size_t sourceIndex, float value) {
    matrix[sourceIndex][maps[sourceIndex].getSelectedTargetId()] = value;
}
