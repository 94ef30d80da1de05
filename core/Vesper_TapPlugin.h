#pragma once

#include "AppearanceController.h"
#include "AppearanceFactory.h"
#include "AppearanceManager.h"
#include "InstanceEditor.h"
#include "Modulations.h"
#include "PluginCore.h"
#include "PreferencesRegistry.h"

#include <memory>

class MeteringData;
class VstSynth;

// The concrete plug-in instance: the core plus the instance's appearance, preferences and editor-side
// objects, and the randomise operation.
class Vesper_TapPlugin : public PluginCore {
public:
    Vesper_TapPlugin(const PluginProperties& properties, Parameters& parameters, MeteringData& meteringData,
                     VstSynth& engine, PluginFactory* factory);
    ~Vesper_TapPlugin() override;

    // The editor controller; null in programs built without a GUI (hosts then see no editor).
    EditorCore* getEditor() override { return editor ? editor->getEditorCore() : nullptr; }
    void randomiseParameters(int key, int amount) override;

    AppearanceFactory& getAppearanceFactory() { return appearanceFactory; }
    AppearanceManager& getAppearanceManager() { return appearanceManager; }
    PreferencesRegistry& getPreferences() { return preferences; }
    AppearanceController& getAppearanceController() { return appearanceController; }
    Modulations& getModulations() { return modulations; }
    // The editor's meters read the instance's metering record.
    MeteringData& getMeteringData() { return meteringData; }

private:
    // Construction order is destruction order reversed: keep it as listed.
    AppearanceFactory appearanceFactory;
    AppearanceManager appearanceManager;
    PreferencesRegistry preferences;
    AppearanceController appearanceController;
    // The editor configuration and the editor controller, for the instance's whole life.
    std::unique_ptr<InstanceEditor> editor;
    Modulations modulations;
    MeteringData& meteringData;
    VstSynth& synth;
};
