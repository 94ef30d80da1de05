#pragma once

#include "ModulationDefinition.h"
#include "ModulationMap.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Registry of modulation sources and targets with one value matrix (a row per source, a column per
// target id). This product defines none; the registry exists so the instance layout stays general.
// Arguments are not validated: callers pass existing indexes.
class Modulations {
public:
    Modulations() = default;
    Modulations(const Modulations&) = delete;
    Modulations& operator=(const Modulations&) = delete;

    const ModulationDefinition& defineSource(std::size_t id, const char* name);
    const ModulationDefinition& defineTarget(std::size_t id, const char* name);

    // Appends a row of 1.0 per source; a second call appends further rows.
    void createMatrix();

    const std::string& getSourceName(std::size_t index) const { return sources[index]->getName(); }
    const std::string& getTargetName(std::size_t index) const { return targets[index]->getName(); }
    std::size_t getSourceCount() const { return sources.size(); }
    std::size_t getTargetCount() const { return targets.size(); }

    void addTargetForSource(std::size_t sourceIndex, std::size_t targetIndex);
    std::vector<std::reference_wrapper<const std::string>>
    getTargetNamesForSource(std::size_t sourceIndex) const;

    void selectExclusiveTargetForSource(std::size_t sourceIndex, std::size_t position);
    std::size_t getExclusiveTargetForSource(std::size_t sourceIndex) const;

    // The selected target's id is the column, so target ids must equal their definition indexes.
    void inputFromSource(std::size_t sourceIndex, float value);
    float outputForTarget(std::size_t sourceIndex, std::size_t column) const {
        return matrix[sourceIndex][column];
    }

    std::size_t getMatrixRowCount() const { return matrix.size(); }

private:
    std::vector<std::unique_ptr<ModulationDefinition>> sources;
    std::vector<std::unique_ptr<ModulationDefinition>> targets;
    std::vector<ModulationMap> maps;
    std::vector<std::vector<float>> matrix;
};
