// The module's one exported symbol, clap_entry, with the plug-in factory and the preset-discovery factory
// behind it.
//
// The module lies in a folder of its own with its resources beside it (Calvane/Calvane.clap and
// Calvane/Resources/): hosts search their CLAP folders with sub-folders, and find nothing to load in
// Resources/ (no file there ends in .clap).

#include "ClapAbi.h"
#include "ClapPlugin.h"
#include "ClapPresetDiscovery.h"
#include "Platform.h"

#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>

namespace {

std::mutex initMutex;
int initCount = 0; // under initMutex

// The folder Resources/ beside the module: beside the path the host loaded, or beside the file a link
// there points to.
std::string resourceFolderFor(const char* modulePath) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path given = modulePath;
    for (const fs::path& module : {given, fs::canonical(given, error)}) {
        const fs::path folder = module.parent_path() / "Resources";
        if (!module.empty() && fs::is_directory(folder, error)) return folder.string();
    }
    return (given.parent_path() / "Resources").string();
}

// Hosts may init more than once (a wrapper loading the module again): only the first init and the last
// deinit count.
bool entryInit(const char* modulePath) {
    try {
        const std::lock_guard<std::mutex> lock(initMutex);
        if (initCount == 0 && modulePath != nullptr && modulePath[0] != 0)
            Platform::setResourceDirectory(resourceFolderFor(modulePath));
        ++initCount;
        return true;
    } catch (...) {
        return false;
    }
}

void entryDeinit() {
    const std::lock_guard<std::mutex> lock(initMutex);
    if (initCount > 0) --initCount;
}

bool initialised() {
    const std::lock_guard<std::mutex> lock(initMutex);
    return initCount > 0;
}

std::uint32_t pluginCount(const clap_plugin_factory*) {
    return 1;
}

const clap_plugin_descriptor* pluginDescriptor(const clap_plugin_factory*, std::uint32_t index) {
    return index == 0 ? &ClapPlugin::kDescriptor : nullptr;
}

const clap_plugin* createPlugin(const clap_plugin_factory*, const clap_host* host, const char* pluginId) {
    if (host == nullptr || pluginId == nullptr || !initialised() ||
        !clap_version_is_compatible(host->clap_version) ||
        std::strcmp(pluginId, ClapPlugin::kDescriptor.id) != 0)
        return nullptr;
    return ClapPlugin::create(host);
}

const clap_plugin_factory kPluginFactory = {pluginCount, pluginDescriptor, createPlugin};

const void* entryFactory(const char* id) {
    if (id == nullptr || !initialised()) return nullptr;
    if (std::strcmp(id, CLAP_PLUGIN_FACTORY_ID) == 0) return &kPluginFactory;
    // The draft's name too: hosts built against the draft of preset discovery ask for it.
    if (std::strcmp(id, CLAP_PRESET_DISCOVERY_FACTORY_ID) == 0 ||
        std::strcmp(id, CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT) == 0)
        return &ClapPresetDiscovery::kFactory;
    return nullptr;
}

} // namespace

extern "C" __attribute__((visibility("default")))
const clap_plugin_entry clap_entry = {CLAP_VERSION, entryInit, entryDeinit, entryFactory};
