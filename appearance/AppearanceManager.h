#pragma once

#include "Appearance.h"
#include "AppearanceFactory.h"
#include "DirTreeCallback.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Holds the loaded themes in load order (user themes, then factory themes, each in directory-listing
// order) and the current one. A reload deletes every theme, so pointers handed out before it are
// invalid afterwards. [ui-thread]
class AppearanceManager {
public:
    static constexpr const char* kInitThemeName = "Init";
    static constexpr const char* kThemeFileSuffix = ".yaml";

    explicit AppearanceManager(AppearanceFactory& factory) : factory(factory) {}
    AppearanceManager(const AppearanceManager&) = delete;
    AppearanceManager& operator=(const AppearanceManager&) = delete;

    // Forgets every theme, loads the user then the factory themes folder, and makes the "Init" theme
    // from the defaults when nothing loaded.
    void loadThemes();
    void createDefaultAppearance();
    void loadYamlAppearanceFile(const std::string& path);
    // Each theme is found later under its file path and under its name; a later theme with the same
    // key replaces the earlier entry.
    Appearance* addAppearance(std::unique_ptr<Appearance> theme, bool select);

    // An index outside the list selects the default theme (null unless it was made) as index 0.
    // Returns the selected theme's name.
    std::string selectAppearance(std::size_t index);
    // By stored file path, else by stored name, else the first theme.
    std::string selectAppearance(const std::string& filePath, const std::string& name);

    Appearance* getCurrentAppearance() const { return currentTheme != nullptr ? currentTheme : defaultTheme; }
    std::string getCurrentAppearanceName() const;
    std::size_t getCurrentIndex() const { return currentIndex; }
    // Empty for an index outside the list.
    const std::string& getAppearanceName(std::size_t index) const;
    std::size_t numThemes() const { return themes.size(); }
    bool areAllThemeFilesLoaded() const { return allThemeFilesLoaded; }

private:
    // Walk callback: themes have no categories, so folder changes are ignored.
    class YamlFileCallback : public Platform::DirTreeCallback {
    public:
        explicit YamlFileCallback(AppearanceManager& manager) : manager(manager) {}
        void handleFile(const std::string& path) override { manager.loadYamlAppearanceFile(path); }
        std::uintptr_t enterDirectory(const std::string&) override { return 0; }
        void leaveDirectory(std::uintptr_t) override {}

    private:
        AppearanceManager& manager;
    };

    AppearanceFactory& factory;
    std::vector<std::unique_ptr<Appearance>> themes;
    Appearance* defaultTheme = nullptr;
    Appearance* currentTheme = nullptr;
    std::size_t currentIndex = 0;
    std::map<std::string, std::size_t> indexByKey;
    bool allThemeFilesLoaded = true;
};
