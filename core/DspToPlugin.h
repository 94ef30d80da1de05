#pragma once

#include "DspToPluginCoreInterface.h"

class PluginCore;

// The engine's link into the core, embedded in the core.
class DspToPlugin : public DspToPluginCoreInterface {
public:
    explicit DspToPlugin(PluginCore& core) : core(core) {}
    void setProgram(unsigned long index) override;
    void reloadCurrentProgram() override;

private:
    PluginCore& core;
};
