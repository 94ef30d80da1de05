#include "Vesper_TapPlugin.h"

#include "EchoParameters.h"
#include "VstSynth.h"

#include <cstdlib>

Vesper_TapPlugin::Vesper_TapPlugin(const PluginProperties& properties, Parameters& parameters,
                                   MeteringData& meteringData, VstSynth& engine, PluginFactory* factory)
    : PluginCore(properties, parameters, engine, factory), appearanceFactory(getLogger()),
      appearanceManager(appearanceFactory), preferences(properties.pluginKey),
      appearanceController(appearanceFactory, appearanceManager, preferences),
      editor(createInstanceEditor({getPresetManager(), *this, appearanceManager, getLogger(),
                                   appearanceController, preferences, meteringData, properties.version,
                                   nullptr})),
      meteringData(meteringData), synth(engine) {}

Vesper_TapPlugin::~Vesper_TapPlugin() = default;

void Vesper_TapPlugin::randomiseParameters(int key, int amount) {
    if (key != kRandomiseKey) return;
    const float a = static_cast<float>(amount) / 1000.0f;
    const double keep = 1.0 - static_cast<double>(a);
    for (int i = 0; i < EchoParameters::kCount; ++i) {
        if (EchoParameters::row(i).randomise.kept) continue;
        const double r = static_cast<double>(std::rand()) * 0x1p-31;
        float v = static_cast<float>(r * a + static_cast<double>(synth.DmVal(i)) * keep);
        if (v < 0.000001f)
            v = 0.0f;
        else if (v > 1.0f)
            v = 1.0f;
        randomisedValueChanged(static_cast<unsigned long>(i), EchoParameters::randomisedValue(i, v));
    }
}
