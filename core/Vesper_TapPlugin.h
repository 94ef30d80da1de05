#pragma once

#include "AppearanceController.h"
#include "AppearanceFactory.h"
#include "AppearanceManager.h"
#include "Modulations.h"
#include "PluginCore.h"
#include "PreferencesRegistry.h"

class MeteringData;
class VstSynth;

// The concrete plug-in instance: the core plus the instance's appearance, preferences and editor-side
// objects, and the randomise operation.
class Vesper_TapPlugin : public PluginCore {
public:
    Vesper_TapPlugin(const PluginProperties& properties, Parameters& parameters, MeteringData& meteringData,
                     VstSynth& engine, PluginFactory* factory);
    ~Vesper_TapPlugin() override;

    // No editor yet: hosts see an effect without one.
    EditorCore* getEditor() override { return nullptr; }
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
    Modulations modulations;
    MeteringData& meteringData;
    VstSynth& synth;
};
