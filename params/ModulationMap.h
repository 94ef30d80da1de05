#pragma once

#include "ModulationDefinition.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// One source's allowed targets and the single target selected for it.
class ModulationMap {
public:
    explicit ModulationMap(std::size_t sourceId) : sourceId(sourceId) {}

    void addAllowedTarget(const ModulationDefinition& target) { allowedTargets.push_back(std::cref(target)); }

    // The position must name an allowed target; nothing is checked.
    void selectTarget(std::size_t position) {
        selectedPosition = position;
        selectedTargetId = allowedTargets[position].get().getId();
    }

    const std::string& getTargetName(std::size_t position) const {
        return allowedTargets[position].get().getName();
    }
    std::size_t getAllowedTargetCount() const { return allowedTargets.size(); }
    std::size_t getSourceId() const { return sourceId; }
    std::size_t getSelectedPosition() const { return selectedPosition; }
    std::size_t getSelectedTargetId() const { return selectedTargetId; }

private:
    std::size_t sourceId;
    std::vector<std::reference_wrapper<const ModulationDefinition>> allowedTargets;
    std::size_t selectedPosition = 0;
    std::size_t selectedTargetId = 0;
};
