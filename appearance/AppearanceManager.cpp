#include "AppearanceManager.h"

#include "Platform.h"

#include <cstdio>

void AppearanceManager::loadThemes() {
    allThemeFilesLoaded = true;
    currentTheme = nullptr;
    defaultTheme = nullptr;
    currentIndex = 0;
    indexByKey.clear();
    themes.clear();

    YamlFileCallback callback(*this);
    factory.createUserAppearances();
    Platform::forEachFileInDir(Platform::getAppearanceDirectory(true), callback, kThemeFileSuffix, 0);
    factory.createFactoryAppearances();
    const std::string factoryFolder = Platform::getAppearanceDirectory(false);
    if (!factoryFolder.empty()) Platform::forEachFileInDir(factoryFolder, callback, kThemeFileSuffix, 0);

    if (themes.empty()) createDefaultAppearance();
}

void AppearanceManager::createDefaultAppearance() {
    if (defaultTheme != nullptr) return;
    factory.startNewAppearance();
    std::unique_ptr<Appearance> theme = factory.getAppearance();
    if (!theme) {
        std::fputs("Failed to load any appearance themes or even create a default one. This is likely to be "
                   "terminal.\n",
                   stderr);
        return;
    }
    theme->setName(kInitThemeName);
    defaultTheme = addAppearance(std::move(theme), true);
}

void AppearanceManager::loadYamlAppearanceFile(const std::string& path) {
    std::unique_ptr<Appearance> theme = factory.loadYamlRepresentation(path);
    if (theme)
        addAppearance(std::move(theme), false);
    else
        allThemeFilesLoaded = false;
}

Appearance* AppearanceManager::addAppearance(std::unique_ptr<Appearance> theme, bool select) {
    if (!theme) return nullptr;
    const std::size_t index = themes.size();
    Appearance* added = theme.get();
    themes.push_back(std::move(theme));
    indexByKey[added->getFilePath()] = index;
    indexByKey[added->getName()] = index;
    if (select) {
        currentTheme = added;
        currentIndex = index;
    }
    return added;
}

std::string AppearanceManager::selectAppearance(std::size_t index) {
    if (index < themes.size()) {
        currentTheme = themes[index].get();
        currentIndex = index;
    } else {
        currentTheme = defaultTheme;
        currentIndex = 0;
    }
    return getCurrentAppearanceName();
}

std::string AppearanceManager::selectAppearance(const std::string& filePath, const std::string& name) {
    auto found = indexByKey.find(filePath);
    if (found == indexByKey.end()) found = indexByKey.find(name);
    return selectAppearance(found != indexByKey.end() ? found->second : 0);
}

std::string AppearanceManager::getCurrentAppearanceName() const {
    const Appearance* theme = getCurrentAppearance();
    return theme != nullptr ? theme->getName() : kInitThemeName;
}

const std::string& AppearanceManager::getAppearanceName(std::size_t index) const {
    static const std::string none;
    return index < themes.size() ? themes[index]->getName() : none;
}
