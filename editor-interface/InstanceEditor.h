#pragma once

#include <memory>

class AppearanceController;
class AppearanceManager;
class EditorCore;
class EditorToPluginCoreInterface;
class MeteringData;
class PreferencesRegistry;
class PresetManager;

namespace Platform {
class Logger;
}

// What a plug-in instance hands to its editor objects when it builds them.
struct InstanceEditorContext {
    PresetManager& presetManager;
    EditorToPluginCoreInterface& core;
    AppearanceManager& appearanceManager;
    Platform::Logger& logger;
    AppearanceController& appearanceController;
    PreferencesRegistry& preferences;
    MeteringData& meteringData;
    const char* version;
    float* sharedBuffer;
};

// The editor objects of one plug-in instance: the editor configuration, then the editor controller (the
// instance's EditorCore), destroyed in reverse order. They live as long as the instance, window or not.
class InstanceEditor {
public:
    virtual ~InstanceEditor() = default;
    virtual EditorCore* getEditorCore() = 0;
};

// The seam between the instance and the GUI: defined by whichever editor library the program links.
// calvane_editor builds the real editor; calvane_editor_none builds nothing (null), for programs without
// a GUI (the LV2 plug-in, the command-line renderer), which then report no editor and never link the
// GUI toolkit.
std::unique_ptr<InstanceEditor> createInstanceEditor(const InstanceEditorContext& context);
