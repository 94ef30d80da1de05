#pragma once

#include "EchoParameters.h"
#include "Logger.h"
#include "Platform.h"
#include "PresetManager.h"
#include "ProgramFactory.h"
#include "TestEnvironment.h"
#include "TextFiles.h"

#include <filesystem>
#include <string>
#include <vector>

// One instance's preset side: parameter set, message log, program factory and preset manager, with a
// fresh factory presets folder and an emptied user presets folder.
class PresetTestBench {
public:
    PresetTestBench() : factory(defined(parameters), "Calvane", "1.0.0", logger), manager(factory) {
        Platform::init("Calvane by Quillmark", "Calvane");
        const std::filesystem::path resources = testsupport::makeTemporaryFolder("resources");
        Platform::setResourceDirectory(resources.string());
        factoryFolder = resources / "Presets";
        std::filesystem::create_directories(factoryFolder);
        userFolder = std::filesystem::path(Platform::getPresetsDirectory(true)).parent_path();
        // The user folder is the same for the whole test program (it is fixed at its first use).
        for (const auto& entry : std::filesystem::directory_iterator(userFolder))
            std::filesystem::remove_all(entry);
    }

    const std::vector<std::string>& messages() const { return logger.getMessages(); }

    Parameters parameters;
    Platform::Logger logger;
    ProgramFactory factory;
    PresetManager manager;
    std::filesystem::path factoryFolder;
    std::filesystem::path userFolder;

private:
    static const Parameters& defined(Parameters& parameters) {
        EchoParameters::defineAll(parameters);
        return parameters;
    }
};

// A preset document with the given name and "Params" entries (each "key: value"), one per line from line 8.
inline std::string presetDocument(const std::string& name, const std::vector<std::string>& entries) {
    std::string text =
        "---\nPreset:\n  product: Calvane\n  version: 1.0.0\n  format: 1\n  name: " + name + "\n";
    text += entries.empty() ? "Params: {}\n" : "Params:\n"; // an empty block mapping would read as null
    for (const std::string& entry : entries)
        text += "  " + entry + "\n";
    return text;
}

inline std::size_t indexOf(const char* name) {
    for (const EchoParameters::Row& row : EchoParameters::kTable)
        if (std::string(row.name) == name)
            return static_cast<std::size_t>(&row - EchoParameters::kTable.data());
    return EchoParameters::kTable.size();
}
