// The module's exported entry: builds one instance per call.

#include "DspEngine.h"
#include "PluginCore.h"
#include "PluginFactory.h"
#include "Vst2Plugin.h"

#include <cstdio>
#include <new>

namespace {

Vst2Plugin* createEffectInstance(audioMasterCallback hostCallback) {
    PluginFactory* factory = PluginCore::entry();
    DspEngine& engine = factory->getDspEngine();
    PluginCore* core = factory->getPluginInstance();
    Vst2Plugin* adapter = nullptr;
    try {
        adapter = new Vst2Plugin(factory->getProperties(), *core, engine, core->getPresetManager());
    } catch (...) {
        PluginFactory::destroy(factory);
        throw;
    }
    core->connectVst2Plugin(adapter);
    adapter->connectHost(hostCallback);
    return adapter;
}

AEffect* pluginMain(audioMasterCallback hostCallback) {
    if (hostCallback == nullptr) return nullptr;
    // A host that does not answer the version query is not one we can work with.
    if (hostCallback(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
    try {
        Vst2Plugin* adapter = createEffectInstance(hostCallback);
        return adapter != nullptr ? adapter->getAeffect() : nullptr;
    } catch (const std::bad_alloc&) {
        std::fputs("Calvane: not enough memory to create the plug-in\n", stderr);
    } catch (...) {
        std::fputs("Calvane: the plug-in could not be created\n", stderr);
    }
    return nullptr;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback hostCallback) {
    return pluginMain(hostCallback);
}

// Many Linux hosts still look the entry up under its old name.
__attribute__((visibility("default"))) AEffect*
vstPluginMainLegacy(audioMasterCallback hostCallback) __asm__("main");
AEffect* vstPluginMainLegacy(audioMasterCallback hostCallback) {
    return pluginMain(hostCallback);
}
}
