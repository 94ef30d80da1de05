#pragma once

#include "AppearanceColourItem.h"

#include <cstddef>
#include <string>
#include <vector>

// One theme: a colour per colour role (indexed by the role's index), a decoration index for the panel
// painting, and where it came from.
class Appearance {
public:
    // Every colour opaque black, decoration 0 ("none").
    Appearance(std::size_t numColours, bool isFactory);

    void setName(const std::string& text) { name = text; }
    const std::string& getName() const { return name; }
    void setFilePath(const std::string& path) { filePath = path; }
    const std::string& getFilePath() const { return filePath; }
    bool isFactory() const { return factory; }

    std::size_t numColours() const { return colours.size(); }
    // An index past the end is ignored, or reads opaque black.
    void setColour(std::size_t index, const AppearanceColourItem& colour);
    AppearanceColourItem getColour(std::size_t index) const;

    void setDecorationType(std::size_t index) { decorationType = index; }
    std::size_t getDecorationType() const { return decorationType; }

private:
    std::string name;
    std::vector<AppearanceColourItem> colours;
    std::size_t decorationType = 0;
    bool factory;
    std::string filePath;
};
