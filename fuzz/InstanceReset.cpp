#include "InstanceReset.h"

#include "PluginCore.h"
#include "PresetManager.h"

namespace fuzzing {

FuzzPluginInstance& resetInstance(std::unique_ptr<FuzzPluginInstance>& instance, int& inputsOnInstance,
                                  int inputsPerInstance) {
    if (!instance || ++inputsOnInstance > inputsPerInstance) {
        instance.reset();
        instance = std::make_unique<FuzzPluginInstance>();
        inputsOnInstance = 0;
    }
    FuzzPluginInstance& plugin = *instance;
    plugin.dispatch(effMainsChanged, 0, 0);
    plugin.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    plugin.dispatch(effSetBlockSize, 0, 4096);
    PluginCore& core = plugin.core();
    core.getPresetManager().selectProgram(0, 0);
    core.setActiveProgram(core.getPresetManager().getCurrentProgram(), PluginCore::ProgramSelect);
    plugin.dispatch(effMainsChanged, 0, 1);
    plugin.provideTime = true;
    plugin.timeInfo = VstTimeInfo{};
    plugin.timeInfo.sampleRate = 48000.0;
    plugin.timeInfo.tempo = 120.0;
    plugin.timeInfo.timeSigNumerator = 4;
    plugin.timeInfo.timeSigDenominator = 4;
    plugin.timeInfo.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid;
    return plugin;
}

} // namespace fuzzing
