// The UI module's exported LV2 entry: one X11 UI descriptor, whose functions hand each call to its Lv2Ui.
// No exception leaves this file.

#include "Lv2PortLayout.h"
#include "Lv2Ui.h"
#include "Lv2UiLayout.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

Lv2Ui* uiOf(LV2UI_Handle handle) {
    return static_cast<Lv2Ui*>(handle);
}

const void* featureData(const LV2_Feature* const* features, const char* uri) {
    for (const LV2_Feature* const* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp((*feature)->URI, uri) == 0) return (*feature)->data;
    return nullptr;
}

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char* bundlePath,
                         LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                         const LV2_Feature* const* features) {
    if (pluginUri == nullptr || std::strcmp(pluginUri, Lv2PortLayout::kPluginUri) != 0) return nullptr;
    Lv2Ui::Host host;
    host.write = write;
    host.controller = controller;
    // ui:parent's data is the window id itself.
    host.parentWindow = const_cast<void*>(featureData(features, LV2_UI__parent));
    host.resize = static_cast<const LV2UI_Resize*>(featureData(features, LV2_UI__resize));
    host.touch = static_cast<const LV2UI_Touch*>(featureData(features, LV2_UI__touch));
    host.map = static_cast<const LV2_URID_Map*>(featureData(features, LV2_URID__map));
    try {
        return Lv2Ui::create(bundlePath, host, widget);
    } catch (const std::bad_alloc&) {
        std::fputs("Calvane: not enough memory to open the editor\n", stderr);
    } catch (...) {
        std::fputs("Calvane: the editor could not be opened\n", stderr);
    }
    return nullptr;
}

void cleanup(LV2UI_Handle handle) {
    try {
        delete uiOf(handle);
    } catch (...) {
        std::fputs("Calvane: the editor could not be closed cleanly\n", stderr);
    }
}

void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
    try {
        uiOf(handle)->portEvent(port, size, format, buffer);
    } catch (...) {
    }
}

int idle(LV2UI_Handle handle) {
    try {
        return uiOf(handle)->idle();
    } catch (...) {
        return 0;
    }
}

const LV2UI_Idle_Interface idleInterface = {idle};

const void* extensionData(const char* uri) {
    if (uri != nullptr && std::strcmp(uri, LV2_UI__idleInterface) == 0) return &idleInterface;
    return nullptr;
}

const LV2UI_Descriptor descriptor = {Lv2UiLayout::kUiUri, instantiate, cleanup, portEvent, extensionData};

} // namespace

extern "C" __attribute__((visibility("default"))) const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
    return index == 0 ? &descriptor : nullptr;
}
