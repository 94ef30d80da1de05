// The module's exported LV2 entry: one descriptor, whose functions hand each call to its Lv2Plugin.
// No exception leaves this file.

#include "Lv2Plugin.h"
#include "Lv2PortLayout.h"

#include <lv2/state/state.h>

#include <cstdio>
#include <cstring>
#include <new>

namespace {

Lv2Plugin* pluginOf(LV2_Handle instance) {
    return static_cast<Lv2Plugin*>(instance);
}

LV2_Handle instantiate(const LV2_Descriptor*, double sampleRate, const char* bundlePath,
                       const LV2_Feature* const* features) {
    try {
        return Lv2Plugin::create(sampleRate, bundlePath, features);
    } catch (const std::bad_alloc&) {
        std::fputs("Calvane: not enough memory to create the plug-in\n", stderr);
    } catch (...) {
        std::fputs("Calvane: the plug-in could not be created\n", stderr);
    }
    return nullptr;
}

void connectPort(LV2_Handle instance, uint32_t port, void* data) {
    pluginOf(instance)->connectPort(port, data);
}

void activate(LV2_Handle instance) {
    pluginOf(instance)->activate();
}

void run(LV2_Handle instance, uint32_t frames) {
    pluginOf(instance)->run(frames);
}

void deactivate(LV2_Handle instance) {
    pluginOf(instance)->deactivate();
}

void cleanup(LV2_Handle instance) {
    try {
        delete pluginOf(instance);
    } catch (...) {
        std::fputs("Calvane: the plug-in could not be closed cleanly\n", stderr);
    }
}

LV2_State_Status save(LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle, uint32_t,
                      const LV2_Feature* const*) {
    try {
        return pluginOf(instance)->save(store, handle);
    } catch (...) {
        return LV2_STATE_ERR_UNKNOWN;
    }
}

LV2_State_Status restore(LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
                         uint32_t, const LV2_Feature* const*) {
    try {
        return pluginOf(instance)->restore(retrieve, handle);
    } catch (...) {
        return LV2_STATE_ERR_UNKNOWN;
    }
}

const LV2_State_Interface stateInterface = {save, restore};

const void* extensionData(const char* uri) {
    if (uri != nullptr && std::strcmp(uri, LV2_STATE__interface) == 0) return &stateInterface;
    return nullptr;
}

const LV2_Descriptor descriptor = {
    Lv2PortLayout::kPluginUri, instantiate, connectPort, activate, run, deactivate, cleanup, extensionData};

} // namespace

extern "C" __attribute__((visibility("default"))) const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    return index == 0 ? &descriptor : nullptr;
}
