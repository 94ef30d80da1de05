#pragma once

#include "VstAbi.h"

class VSTPlugIn;

// A VST 2.4 host as an in-process effect sees it through its host callback. VSTPlugIn decodes the
// callback's opcodes and asks these; constant answers (host version, sample rate, block size) it gives
// itself. Threads as the effect calls: automate and the time query may come on the audio thread.
class VSTHost {
public:
    virtual ~VSTHost() = default;

    // Texts go into the effect's buffer of kVstMaxVendorStrLen / kVstMaxProductStrLen bytes.
    virtual void getVendor(VSTPlugIn& plugIn, char* text) = 0;
    virtual void getProduct(VSTPlugIn& plugIn, char* text) = 0;
    virtual int getVersion(VSTPlugIn& plugIn) = 0;
    // 1 for a capability the host has, 0 otherwise.
    virtual int canDo(VSTPlugIn& plugIn, const char* capability) = 0;
    // [audio-thread] the host's time record, valid until the next call; null when there is none.
    virtual VstTimeInfo* getTimeInfo(VSTPlugIn& plugIn, int filter) = 0;
    virtual void beginEdit(VSTPlugIn& plugIn, int index) = 0;
    // [any-thread] the effect changed parameter `index` to the normalised `value`.
    virtual void automate(VSTPlugIn& plugIn, int index, float value) = 0;
    virtual void endEdit(VSTPlugIn& plugIn, int index) = 0;
    virtual bool isIOPinConnected(VSTPlugIn& plugIn, bool output, int pin) = 0;
    virtual void idle(VSTPlugIn& plugIn) = 0;
    // The effect's program or values changed in a way the host should re-read.
    virtual void updateDisplay(VSTPlugIn& plugIn) = 0;
    virtual void resizeWindow(VSTPlugIn& plugIn, int width, int height) = 0;
};
