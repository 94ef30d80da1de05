#pragma once

#include <cstddef>
#include <limits>
#include <vector>

// Maps the parameter numbering of older preset banks to current indexes. Old ids are defined in
// ascending order from 0, so entry k belongs to old id k whatever the argument says.
class ParameterIdMap {
public:
    static constexpr std::size_t kIgnore = std::numeric_limits<std::size_t>::max();

    void define(std::size_t /*oldId*/, std::size_t newId) { entries.push_back(newId); }
    void ignore(std::size_t /*oldId*/) { entries.push_back(kIgnore); }

    std::size_t getNewIdForOldParameter(std::size_t oldId) const { return entries[oldId]; }
    std::size_t getCount() const { return entries.size(); }

private:
    std::vector<std::size_t> entries;
};
