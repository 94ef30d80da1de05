#pragma once

#include <string>
#include <vector>

class PresetManager;
class Program;

// The presets a host lists as the plug-in's program list: every program the preset manager holds when the
// instance starts (factory and user presets), in the toolbar's order (its categories, then each
// category's programs), named "Category: Name". The list keeps its programs for the instance's life, so a
// host's program number always means the same preset; each entry is found again in the toolbar's order
// of the moment when it is chosen. [main-thread]
class Vst3ProgramList {
public:
    void build(const PresetManager& presets);

    int size() const { return static_cast<int>(entries.size()); }
    // Empty for an index outside the list.
    const std::string& name(int index) const;
    // The entry of program, -1 when it has none (a program from the project's state).
    int indexOf(const Program* program) const;
    // The entry named name, -1 when there is none.
    int find(const std::string& name) const;
    // Where the entry stands in the toolbar's order now; false when it is no longer there.
    bool locate(const PresetManager& presets, int index, unsigned long& category,
                unsigned long& program) const;

private:
    struct Entry {
        const Program* program;
        std::string category;
        std::string name;
    };
    std::vector<Entry> entries;
};
