#pragma once

#include "AppearanceController.h"
#include "AppearanceFactory.h"
#include "AppearanceManager.h"
#include "Logger.h"
#include "Platform.h"
#include "PreferencesRegistry.h"
#include "TestEnvironment.h"
#include "TextFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// One instance's appearance side with a fresh factory themes folder, an emptied user themes folder and a
// preferences domain of its own (named after the running test).
class ThemeTestBench {
public:
    explicit ThemeTestBench(const std::string& preferencesName = currentTestName())
        : preferences(preferencesName), factory(logger), manager(factory),
          controller(factory, manager, preferences) {
        Platform::init("Calvane by Quillmark", "Calvane");
        const std::filesystem::path resources = testsupport::makeTemporaryFolder("resources");
        Platform::setResourceDirectory(resources.string());
        factoryFolder = resources / "Appearance";
        std::filesystem::create_directories(factoryFolder);
        userFolder = std::filesystem::path(Platform::getAppearanceDirectory(true)).parent_path();
        for (const auto& entry : std::filesystem::directory_iterator(userFolder))
            std::filesystem::remove_all(entry);
    }

    static std::string currentTestName() {
        return std::string("ThemeTest-") + testing::UnitTest::GetInstance()->current_test_info()->name();
    }

    const std::vector<std::string>& messages() const { return logger.getMessages(); }

    Platform::Logger logger;
    PreferencesRegistry preferences;
    AppearanceFactory factory;
    AppearanceManager manager;
    AppearanceController controller;
    std::filesystem::path factoryFolder;
    std::filesystem::path userFolder;
};

// A theme document named name with the given "Appearance" lines (each "key: value").
inline std::string themeDocument(const std::string& name, const std::vector<std::string>& items) {
    std::string text = "Theme:\n  product: Calvane\n  version: 1.0.0\n  format: 1\n  name: " + name + "\n";
    text += items.empty() ? "Appearance: {}\n" : "Appearance:\n";
    for (const std::string& item : items)
        text += "  " + item + "\n";
    return text;
}
