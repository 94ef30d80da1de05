/*
 * Flattens the preset manager's categories into one indexed list, leaving out the project's own
 * category, and maps between indexes, programs and names. build takes a snapshot; name, indexOf
 * and find read only that, while locate asks the preset manager again, because positions may have
 * shifted since. After build the stored program pointers are only compared, not dereferenced.
 */
#include "Vst3ProgramList.h"

#include "PresetManager.h"
#include "Program.h"

#include <algorithm>

void Vst3ProgramList::build(const PresetManager& presets) {
    entries.clear();
    for (const std::string& category : presets.getCategories()) {
        if (category == PresetManager::kProjectPresetsCategory) continue;
        for (const Program* program : presets.getProgramsInCategory(category.c_str()))
            entries.push_back({program, category, category + ": " + program->getName()});
    }
}

const std::string& Vst3ProgramList::name(int index) const {
    // Static, so that the reference returned for an index outside the list outlives the call.
    static const std::string none;
    return index >= 0 && index < size() ? entries[static_cast<std::size_t>(index)].name : none;
}

int Vst3ProgramList::indexOf(const Program* program) const {
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const Entry& entry) { return entry.program == program; });
    return found != entries.end() ? static_cast<int>(found - entries.begin()) : -1;
}

// Matches the full "Category: Name" text exactly; of several equal names the first entry wins.
int Vst3ProgramList::find(const std::string& text) const {
    const auto found =
        std::find_if(entries.begin(), entries.end(), [&](const Entry& entry) { return entry.name == text; });
    return found != entries.end() ? static_cast<int>(found - entries.begin()) : -1;
}

// category and program are written only on success. The category position counts the project
// category too, which the list skips.
bool Vst3ProgramList::locate(const PresetManager& presets, int index, unsigned long& category,
                             unsigned long& program) const {
    if (index < 0 || index >= size()) return false;
    const Entry& entry = entries[static_cast<std::size_t>(index)];
    const std::vector<std::string> categories = presets.getCategories();
    const auto categoryAt = std::find(categories.begin(), categories.end(), entry.category);
    if (categoryAt == categories.end()) return false;
    const std::vector<Program*> programs = presets.getProgramsInCategory(entry.category.c_str());
    const auto programAt = std::find(programs.begin(), programs.end(), entry.program);
    if (programAt == programs.end()) return false;
    category = static_cast<unsigned long>(categoryAt - categories.begin());
    program = static_cast<unsigned long>(programAt - programs.begin());
    return true;
}
