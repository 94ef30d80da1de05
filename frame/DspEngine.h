#pragma once

#include "DspInterface.h"
#include "DspToEditorInterface.h"
#include "DspToPluginCoreInterface.h"
#include "VstAbi.h"

#include <cstdint>

class Parameters;

// Abstract audio engine: the interface the core and host adapters drive, the per-instance processing
// context (rate, host tempo and position) and sample-accurate dispatch of the block's MIDI events.
//
// Event lists belong to the host and are valid only for the block they came with, so the frame never
// reads a list after that block: whatever was not dispatched is dropped when the block ends.
class DspEngine : public DspInterface {
public:
    DspEngine() = default;
    DspEngine(const DspEngine&) = delete;
    DspEngine& operator=(const DspEngine&) = delete;

    // [main-thread] once, before the core exists.
    virtual void defineParameters(Parameters& parameters) = 0;
    virtual void initProcess() = 0;
    virtual void resume() = 0;
    virtual void suspend() = 0;
    virtual void handleNewProgram() = 0;
    // [any-thread] value normalised to 0..1.
    virtual void setParameter(int index, float value) = 0;
    virtual void getParameterLabel(int index, char* text, unsigned long maxLen) = 0;
    virtual void getParameterDisplay(int index, char* text, unsigned long maxLen) = 0;
    // [audio-thread] must call EventsTick(i) at the start of every sample i.
    virtual void DoProcess(float** inputs, float** outputs, int frames) = 0;
    virtual void onStartRenderingNextBlock() = 0;
    virtual void EventsTickSynth(char status, char data1, char data2) = 0;
    virtual void setNote(int note, int velocity, bool on) = 0;
    virtual float DmVal(long index) = 0;
    virtual void handleSampleRateChanged() = 0;
    ~DspEngine() override = default;
    // [audio-thread, or main-thread while no block runs] How long the output keeps sounding once the
    // input falls silent, at the current values, tempo and rate, in seconds; infinity when it never dies
    // away. Hosts ask it of an effect to know how long to keep processing after a clip ends.
    virtual double tailSeconds() const { return 0.0; }

    // [audio-thread] dispatches every event due at sampleIndex, in list order.
    void EventsTick(int sampleIndex) {
        if (pendingEvents == nullptr || nextEventIndex == -1 || pendingEventCount == 0 ||
            nextEventIndex >= pendingEventCount)
            return;
        dispatchDueEvents(sampleIndex);
    }

    void connectToCore(DspToPluginCoreInterface* core, DspToEditorInterface* editor);
    void globalInit();
    // [main-thread] calls handleSampleRateChanged only when the rate really changes.
    void setSampleRate(float rate);

    // [audio-thread] a block that came with host time information.
    void processReplacing(float** inputs, float** outputs, int frames, double ppqPos, double hostTempo);
    // [audio-thread] a block without it: tempo and position keep their last values.
    void processReplacing(float** inputs, float** outputs, int frames);
    // [audio-thread] takes the host's list for the coming block; always answers 1.
    int processEvents(VstEvents* events);

    double getSampleRate() const { return sampleRate; }
    double getTempo() const { return tempo; }
    double getPpqPosition() const { return ppqPosition; }
    bool isTimedBlock() const { return timedBlock; }
    bool hasPendingEvents() const { return pendingEvents != nullptr && nextEventIndex != -1; }

protected:
    double sampleRate = 44100.0;
    double ppqPosition = 0.0;
    double tempo = 120.0;
    bool timedBlock = false;
    VstEvents* pendingEvents = nullptr;
    std::int32_t pendingEventCount = 0;
    std::int32_t nextEventIndex = -1;
    float expression = 1.0f;
    bool noteSeen = false;
    DspToPluginCoreInterface* coreLink = nullptr;
    DspToEditorInterface* editorLink = nullptr;

private:
    void dispatchDueEvents(int sampleIndex);
    void clearEvents() {
        pendingEvents = nullptr;
        pendingEventCount = 0;
        nextEventIndex = -1;
    }
};
