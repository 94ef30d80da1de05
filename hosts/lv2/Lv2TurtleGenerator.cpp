// Build-time generator of the LV2 bundle's Turtle files.
//
//   calvane_lv2_ttl RESOURCE_FOLDER BUNDLE_FOLDER [--ui]
//
// Defines the parameters through the engine, loads the factory presets from RESOURCE_FOLDER/Presets as
// the plug-in does, and writes manifest.ttl, Calvane.ttl and presets.ttl into BUNDLE_FOLDER; with --ui
// (the bundle carries the UI module) also CalvaneUI.ttl, linked from the manifest. Exit status
// 0 on success; 1 with the reason on standard error when a preset fails to load, nothing was found or a
// file cannot be written. The build runs it with HOME and the XDG folders inside the build tree, so the
// builder's own presets are neither read nor created.

#include "Lv2TurtleWriter.h"
#include "Lv2UiLayout.h"

#include "MeteringData.h"
#include "Parameters.h"
#include "Platform.h"
#include "PresetManager.h"
#include "Program.h"
#include "ProgramFactory.h"
#include "Vesper_TapPluginFactory.h"
#include "VstSynth.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

bool writeFile(const std::string& path, const std::string& text) {
    if (Platform::writeFileAtomically(path, text) == Platform::FileWriteResult::written) return true;
    std::fprintf(stderr, "calvane_lv2_ttl: cannot write %s\n", path.c_str());
    return false;
}

int generate(const std::string& resourceFolder, const std::string& bundleFolder, bool withUi) {
    const PluginProperties& properties = Vesper_TapPluginFactory::kProperties;
    Parameters parameters;
    MeteringData meter;
    // The engine carries its delay memories: several MiB, so on the heap.
    auto engine = std::make_unique<VstSynth>(meter);
    engine->defineParameters(parameters);

    Platform::init(properties.pluginName, properties.pluginKey);
    Platform::setResourceDirectory(resourceFolder);
    Platform::Logger log;
    ProgramFactory programFactory(parameters, properties.pluginKey, properties.version, log);
    PresetManager presetManager(programFactory);
    presetManager.loadPresets();
    if (!presetManager.areAllPresetFilesLoaded()) {
        std::fprintf(stderr, "calvane_lv2_ttl: some factory presets did not load:\n");
        for (const std::string& message : log.getMessages())
            std::fprintf(stderr, "  %s\n", message.c_str());
        return 1;
    }

    // The program an instance starts with, chosen as the core chooses it.
    presetManager.selectProgram(0, 0);
    std::vector<float> startUpValues;
    if (const Program* startUp = presetManager.getCurrentProgram())
        for (std::size_t p = 0; p < parameters.getCount(); ++p)
            startUpValues.push_back(startUp->getParameterValue(p));

    std::vector<Lv2TurtleWriter::Preset> presets;
    const std::size_t count = presetManager.getIndexedFactoryProgramNames().size();
    for (std::size_t i = 0; i < count; ++i) {
        presetManager.selectFactoryProgramByIndex(i);
        const Program* program = presetManager.getCurrentProgram();
        Lv2TurtleWriter::Preset preset{program->getCategory(), program->getName(), {}};
        for (std::size_t p = 0; p < parameters.getCount(); ++p)
            preset.values.push_back(program->getParameterValue(p));
        presets.push_back(std::move(preset));
    }
    if (presets.empty()) {
        std::fprintf(stderr, "calvane_lv2_ttl: no factory presets in %s\n", resourceFolder.c_str());
        return 1;
    }

    const Lv2TurtleWriter writer(properties, parameters);
    const std::string problems = writer.check(presets);
    if (!problems.empty()) {
        std::fprintf(stderr, "calvane_lv2_ttl: %s", problems.c_str());
        return 1;
    }
    const bool written =
        writeFile(Platform::appendPathComponent(bundleFolder, "manifest.ttl"),
                  writer.manifest(presets, withUi)) &&
        writeFile(Platform::appendPathComponent(bundleFolder, "Calvane.ttl"), writer.plugin(startUpValues)) &&
        writeFile(Platform::appendPathComponent(bundleFolder, "presets.ttl"), writer.presets(presets)) &&
        (!withUi ||
         writeFile(Platform::appendPathComponent(bundleFolder, Lv2UiLayout::kUiTurtleName), writer.ui()));
    if (!written) return 1;
    std::printf("calvane_lv2_ttl: %zu ports of parameters and %zu presets written to %s\n",
                parameters.getCount(), presets.size(), bundleFolder.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const bool withUi = argc == 4 && std::string(argv[3]) == "--ui";
    if (argc != 3 && !withUi) {
        std::fprintf(stderr, "usage: calvane_lv2_ttl RESOURCE_FOLDER BUNDLE_FOLDER [--ui]\n");
        return 2;
    }
    try {
        return generate(argv[1], argv[2], withUi);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "calvane_lv2_ttl: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "calvane_lv2_ttl: failed\n");
    }
    return 1;
}
