#include "Appearance.h"

Appearance::Appearance(std::size_t numColours, bool isFactory) : colours(numColours), factory(isFactory) {}

void Appearance::setColour(std::size_t index, const AppearanceColourItem& colour) {
    if (index < colours.size()) colours[index] = colour;
}

AppearanceColourItem Appearance::getColour(std::size_t index) const {
    return index < colours.size() ? colours[index] : AppearanceColourItem{};
}
