#include "DspEngine.h"

void DspEngine::connectToCore(DspToPluginCoreInterface* core, DspToEditorInterface* editor) {
    coreLink = core;
    editorLink = editor;
}

void DspEngine::globalInit() {
    sampleRate = 44100.0;
    tempo = 120.0;
    ppqPosition = 0.0;
    timedBlock = false;
    clearEvents();
}

void DspEngine::setSampleRate(float rate) {
    const double newRate = static_cast<double>(rate);
    if (newRate == sampleRate) return;
    sampleRate = newRate;
    handleSampleRateChanged();
}

void DspEngine::processReplacing(float** inputs, float** outputs, int frames, double ppqPos,
                                 double hostTempo) {
    timedBlock = true;
    tempo = hostTempo;
    ppqPosition = ppqPos;
    DoProcess(inputs, outputs, frames);
    // The host's list dies with its block; events at or beyond the block length are dropped.
    clearEvents();
    timedBlock = false;
}

void DspEngine::processReplacing(float** inputs, float** outputs, int frames) {
    DoProcess(inputs, outputs, frames);
    clearEvents();
    timedBlock = false;
}

int DspEngine::processEvents(VstEvents* events) {
    if (timedBlock || events == nullptr) return 1;
    if (events->numEvents > 0) {
        pendingEvents = events;
        pendingEventCount = events->numEvents;
        nextEventIndex = 0;
    } else {
        clearEvents();
    }
    onStartRenderingNextBlock();
    return 1;
}

void DspEngine::dispatchDueEvents(int sampleIndex) {
    // An event with a negative or already passed offset (an unsorted list) is due at once; each pass
    // advances the index, so the loop always ends.
    while (pendingEvents != nullptr && nextEventIndex >= 0 && nextEventIndex < pendingEventCount) {
        const VstEvent* event = vstEventAt(pendingEvents, nextEventIndex);
        if (event != nullptr && event->deltaFrames > sampleIndex) return;
        if (event != nullptr && event->type == kVstMidiType) {
            const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
            ++nextEventIndex;
            // The handler may run core code (a program switch), so index and count are read again after it.
            EventsTickSynth(midi->midiData[0], midi->midiData[1], midi->midiData[2]);
        } else {
            ++nextEventIndex;
        }
    }
}
