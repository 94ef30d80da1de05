#include "AppearanceFactory.h"

AppearanceFactory::AppearanceFactory(Platform::Logger& logger) : logger(logger), parser(*this, logger) {}

void AppearanceFactory::defineColourItem(std::size_t index, const std::string& name,
                                         const AppearanceColourItem& defaultColour) {
    colourItems.push_back({index, name, defaultColour});
    colourIndexByName[name] = index;
}

void AppearanceFactory::defineDecorationName(std::size_t index, const std::string& name) {
    decorationNames.push_back(name);
    decorationIndexByName[name] = index;
}

void AppearanceFactory::startNewAppearance() {
    appearanceUnderConstruction = std::make_unique<Appearance>(colourItems.size(), makingFactoryAppearances);
    for (std::size_t position = 0; position < colourItems.size(); ++position)
        appearanceUnderConstruction->setColour(position, colourItems[position].defaultColour);
}

void AppearanceFactory::setName(const std::string& name) {
    if (appearanceUnderConstruction) appearanceUnderConstruction->setName(name);
}

bool AppearanceFactory::setColourValue(const std::string& roleName, const AppearanceColourItem& colour) {
    const auto found = colourIndexByName.find(roleName);
    if (found == colourIndexByName.end() || !appearanceUnderConstruction) return false;
    appearanceUnderConstruction->setColour(found->second, colour);
    return true;
}

bool AppearanceFactory::setDecorationValue(const std::string& decorationName) {
    const auto found = decorationIndexByName.find(decorationName);
    if (found == decorationIndexByName.end() || !appearanceUnderConstruction) return false;
    appearanceUnderConstruction->setDecorationType(found->second);
    return true;
}

std::unique_ptr<Appearance> AppearanceFactory::loadYamlRepresentation(const std::string& path) {
    appearanceUnderConstruction.reset();
    YamlErrorLogger& errors = parser.getErrorLogger();
    errors.clear();
    errors.setFilePath(path);
    if (!parser.parseFile(path) || !appearanceUnderConstruction) {
        abandonAppearance();
        return nullptr;
    }
    appearanceUnderConstruction->setFilePath(path);
    return getAppearance();
}
