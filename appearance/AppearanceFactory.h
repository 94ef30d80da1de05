#pragma once

#include "Appearance.h"
#include "AppearanceYamlParser.h"
#include "Logger.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Builds themes from the defaults and from theme files, in the vocabulary (colour roles, decoration
// names) the appearance controller defines at start-up. Themes pass through one slot like programs do.
// [ui-thread]
class AppearanceFactory {
public:
    struct ColourItemDefinition {
        std::size_t index;
        std::string name;
        AppearanceColourItem defaultColour;
    };

    explicit AppearanceFactory(Platform::Logger& logger);
    AppearanceFactory(const AppearanceFactory&) = delete;
    AppearanceFactory& operator=(const AppearanceFactory&) = delete;

    // Roles are defined in index order, before any theme is made.
    void defineColourItem(std::size_t index, const std::string& name,
                          const AppearanceColourItem& defaultColour);
    void defineDecorationName(std::size_t index, const std::string& name);
    const std::vector<ColourItemDefinition>& getColourItems() const { return colourItems; }
    const std::vector<std::string>& getDecorationNames() const { return decorationNames; }

    void createFactoryAppearances() { makingFactoryAppearances = true; }
    void createUserAppearances() { makingFactoryAppearances = false; }

    // Replaces the slot's theme with one holding every role's default and decoration 0.
    void startNewAppearance();
    void setName(const std::string& name);
    // False for an unknown role or decoration name (or an empty slot).
    bool setColourValue(const std::string& roleName, const AppearanceColourItem& colour);
    bool setDecorationValue(const std::string& decorationName);
    std::unique_ptr<Appearance> getAppearance() { return std::move(appearanceUnderConstruction); }
    void abandonAppearance() { appearanceUnderConstruction.reset(); }

    // Null on failure, with the reasons in the log.
    std::unique_ptr<Appearance> loadYamlRepresentation(const std::string& path);

    Platform::Logger& getLogger() const { return logger; }

private:
    std::vector<ColourItemDefinition> colourItems;
    std::map<std::string, std::size_t, std::less<>> colourIndexByName;
    std::vector<std::string> decorationNames;
    std::map<std::string, std::size_t, std::less<>> decorationIndexByName;
    bool makingFactoryAppearances = false;
    std::unique_ptr<Appearance> appearanceUnderConstruction;
    Platform::Logger& logger;
    AppearanceYamlParser parser;
};
