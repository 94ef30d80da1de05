/*
 * Answers a CLAP host's preset-discovery calls. The factory creates a provider on the heap, init
 * declares the plug-in itself as the one location, and a metadata query for that location walks
 * the categories of a temporary plug-in instance and reports each preset to the host's receiver.
 * The indexer given at creation is kept for init, and the provider lives until the host calls
 * destroy. No preset list is kept between queries, so each one builds an instance and shuts it
 * down again.
 */
#include "ClapPresetDiscovery.h"

#include "ClapPlugin.h"
#include "HostPluginInterface.h"
#include "PluginCore.h"
#include "PluginFactory.h"
#include "PresetManager.h"
#include "Program.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace ClapPresetDiscovery {

// Nothing is escaped: "Pads" and "Warm/Soft" give "Pads/Warm/Soft", which still splits correctly
// at the first '/' because only the name may contain one.
std::string loadKey(std::string_view category, std::string_view name) {
    std::string key(category);
    key.append("/").append(name);
    return key;
}

namespace {

const clap_preset_discovery_provider_descriptor kDescriptor = {CLAP_VERSION, "com.quillmark.calvane.presets",
                                                               "Calvane presets", "Quillmark"};

// Not thread-safe, as the interface allows: a host uses one provider from one thread at a time.
struct Provider {
    // The host holds a pointer to this member, so the Provider must stay at one address until
    // destroy.
    clap_preset_discovery_provider record{};
    const clap_preset_discovery_indexer* indexer = nullptr;
};

Provider& providerOf(const clap_preset_discovery_provider* provider) {
    return *static_cast<Provider*>(provider->provider_data);
}

bool providerInit(const clap_preset_discovery_provider* provider) {
    const clap_preset_discovery_indexer* indexer = providerOf(provider).indexer;
    if (indexer == nullptr || indexer->declare_location == nullptr) return false;
    // The file type is optional and its result is ignored; only the location decides whether init
    // succeeds.
    if (indexer->declare_filetype != nullptr) {
        const clap_preset_discovery_filetype filetype = {"Calvane preset", "A Calvane preset document",
                                                         "yaml"};
        indexer->declare_filetype(indexer, &filetype);
    }
    // A location of this kind has no path, hence the null, which providerMetadata expects back.
    const clap_preset_discovery_location location = {CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT, "Calvane",
                                                     CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr};
    return indexer->declare_location(indexer, &location);
}

// The record is part of the Provider, so the host's pointer is dead after this.
void providerDestroy(const clap_preset_discovery_provider* provider) {
    delete &providerOf(provider);
}

bool listPresets(const clap_preset_discovery_metadata_receiver& receiver) {
    // The guard destroys the factory if anything below throws before shutdown has done so.
    std::unique_ptr<PluginFactory, void (*)(PluginFactory*)> factory(PluginCore::entry(),
                                                                     PluginFactory::destroy);
    PluginCore* core = factory->getPluginInstance();
    SilentHost silent;
    core->connectHostAdapter(&silent);
    const PresetManager& presets = core->getPresetManager();
    const clap_universal_plugin_id plugin = {"clap", ClapPlugin::kDescriptor.id};
    bool more = true;
    for (const std::string& category : presets.getCategories()) {
        for (const Program* program : presets.getProgramsInCategory(category.c_str())) {
            const std::string key = loadKey(category, program->getName());
            // False means the host wants no more presets. The break leaves only the inner loop, so
            // the flag ends the outer one; stopping early still counts as success.
            if (!receiver.begin_preset(&receiver, program->getName().c_str(), key.c_str())) {
                more = false;
                break;
            }
            // These calls describe the preset begun last, so they must follow its begin_preset.
            receiver.add_plugin_id(&receiver, &plugin);
            receiver.set_flags(&receiver, program->isFactoryPreset()
                                              ? CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT
                                              : CLAP_PRESET_DISCOVERY_IS_USER_CONTENT);
            receiver.add_feature(&receiver, category.c_str());
        }
        if (!more) break;
    }
    core->shutdown();
    // Without the release the guard would destroy the factory a second time.
    factory.release(); // shutdown destroyed it
    return true;
}

bool providerMetadata(const clap_preset_discovery_provider*, std::uint32_t kind, const char* location,
                      const clap_preset_discovery_metadata_receiver* receiver) {
    // on_error is not required here, so it is tested where it is used.
    if (kind != CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN || location != nullptr || receiver == nullptr ||
        receiver->begin_preset == nullptr || receiver->add_plugin_id == nullptr ||
        receiver->set_flags == nullptr || receiver->add_feature == nullptr)
        return false;
    // No exception may cross the C interface into the host.
    try {
        return listPresets(*receiver);
    } catch (...) {
        if (receiver->on_error != nullptr)
            receiver->on_error(receiver, 0, "Calvane could not list its presets");
        return false;
    }
}

const void* providerExtension(const clap_preset_discovery_provider*, const char*) {
    return nullptr;
}

std::uint32_t factoryCount(const clap_preset_discovery_factory*) {
    return 1;
}

const clap_preset_discovery_provider_descriptor* factoryDescriptor(const clap_preset_discovery_factory*,
                                                                   std::uint32_t index) {
    return index == 0 ? &kDescriptor : nullptr;
}

// No indexer call here: declarations belong to the provider's init.
const clap_preset_discovery_provider* factoryCreate(const clap_preset_discovery_factory*,
                                                    const clap_preset_discovery_indexer* indexer,
                                                    const char* providerId) {
    if (indexer == nullptr || providerId == nullptr || std::strcmp(providerId, kDescriptor.id) != 0)
        return nullptr;
    // Running out of memory gives the host null instead of an exception.
    auto* provider = new (std::nothrow) Provider;
    if (provider == nullptr) return nullptr;
    provider->indexer = indexer;
    // The second field is the provider_data that providerOf casts back.
    provider->record = {&kDescriptor,    provider,         providerInit,
                        providerDestroy, providerMetadata, providerExtension};
    return &provider->record;
}

} // namespace

// The header's extern declaration gives this const object external linkage; without it, it would
// be local to this source file.
const clap_preset_discovery_factory kFactory = {factoryCount, factoryDescriptor, factoryCreate};

} // namespace ClapPresetDiscovery
