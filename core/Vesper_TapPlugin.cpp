#include "Vesper_TapPlugin.h"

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

namespace {

// Input gain, sync and line switches, feedbacks, levels, pans and links keep their values: a random
// value there would silence the echo or make it run away.
constexpr int kKeptByRandomise[] = {0, 3, 4, 8, 13, 14, 16, 17, 21, 26, 27, 28, 29, 30};

constexpr bool keptByRandomise(int index) {
    for (int kept : kKeptByRandomise)
        if (kept == index) return true;
    return false;
}

float shapeRandomValue(int index, float v) {
    switch (index) {
    case 2:
        return 0.55f * v * v;
    case 15:
        return 0.55f * v;
    case 5:
    case 18:
        return 0.25f * v + 0.14f;
    case 6:
    case 7:
    case 10:
    case 19:
    case 20:
    case 23:
    case 31:
        return 0.8f * v;
    case 9:
    case 22:
        return 0.8f * v + 0.2f;
    case 11:
    case 24:
    case 35:
    case 36:
        return 0.2f * v + 0.4f;
    case 32:
        return 0.5f * v + 0.4f;
    default:
        return v;
    }
}

} // namespace

void Vesper_TapPlugin::randomiseParameters(int key, int amount) {
    if (key != kRandomiseKey) return;
    const float a = static_cast<float>(amount) / 1000.0f;
    const double keep = 1.0 - static_cast<double>(a);
    for (int i = 0; i < 39; ++i) {
        if (keptByRandomise(i)) continue;
        const double r = static_cast<double>(std::rand()) * 0x1p-31;
        float v = static_cast<float>(r * a + static_cast<double>(synth.DmVal(i)) * keep);
        if (v < 0.000001f)
            v = 0.0f;
        else if (v > 1.0f)
            v = 1.0f;
        paramValueChanged(static_cast<unsigned long>(i), shapeRandomValue(i, v));
    }
}
