#pragma once

#include "VstAbi.h"

class DspEngine;
class PluginCore;
class PluginFactory;
class Vst2Plugin;

namespace fuzzing {

// One plug-in instance built in process exactly as the VST 2.4 module builds it (core, engine, adapter,
// host callback), driven through its effect record as a host would. The host side answers the version
// query and the time request (timeInfo, or none when provideTime is false) and records nothing, so it
// never allocates while the plug-in runs.
class FuzzPluginInstance {
public:
    // Opened, at 48 kHz with blocks of up to 4096 frames, resumed.
    FuzzPluginInstance();
    // Closes the effect, which ends the whole instance.
    ~FuzzPluginInstance();
    FuzzPluginInstance(const FuzzPluginInstance&) = delete;
    FuzzPluginInstance& operator=(const FuzzPluginInstance&) = delete;

    AEffect* effect() const { return aeffect; }
    PluginCore& core() const { return *pluginCore; }
    DspEngine& engine() const { return *dspEngine; }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f);
    void process(float** inputs, float** outputs, VstInt32 frames);

    VstTimeInfo timeInfo{};
    bool provideTime = true;

private:
    static VstIntPtr hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                  void* ptr, float opt);

    AEffect* aeffect = nullptr;
    PluginCore* pluginCore = nullptr;
    DspEngine* dspEngine = nullptr;
};

} // namespace fuzzing
