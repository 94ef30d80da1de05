#pragma once

// The engine's way back into the plug-in core.
class DspToPluginCoreInterface {
public:
    virtual ~DspToPluginCoreInterface() = default;
    // [audio-thread] a MIDI program change: select program `index` of the current category.
    virtual void setProgram(unsigned long index) = 0;
    // [main-thread] after a sample-rate change: send every value of the current program to the engine again.
    virtual void reloadCurrentProgram() = 0;
};
