// Cost of the engine frame itself: the per-sample event check with and without pending events.
#include "DspEngine.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

class NullEngine : public DspEngine {
public:
    void defineParameters(Parameters&) override {}
    void initProcess() override {}
    void resume() override {}
    void suspend() override {}
    void handleNewProgram() override {}
    void setParameter(int, float) override {}
    void getParameterLabel(int, char* t, unsigned long) override { t[0] = 0; }
    void getParameterDisplay(int, char* t, unsigned long) override { t[0] = 0; }
    void DoProcess(float** in, float** out, int frames) override {
        for (int i = 0; i < frames; ++i) {
            EventsTick(i);
            out[0][i] = in[0][i];
            out[1][i] = in[1][i];
        }
    }
    void onStartRenderingNextBlock() override {}
    void EventsTickSynth(char, char, char) override { ++count; }
    void setNote(int, int, bool) override {}
    float DmVal(long) override { return 0.0f; }
    void handleSampleRateChanged() override {}
    long count = 0;
};

void BM_FrameBlockWithoutEvents(benchmark::State& state) {
    NullEngine engine;
    engine.globalInit();
    std::vector<float> a(256, 0.1f), b(256, 0.1f), c(256), d(256);
    float* in[2] = {a.data(), b.data()};
    float* out[2] = {c.data(), d.data()};
    for (auto _ : state) {
        engine.processReplacing(in, out, 256, 0.0, 120.0);
        benchmark::DoNotOptimize(c.data());
    }
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_FrameBlockWithoutEvents);

void BM_FrameBlockWithSixteenEvents(benchmark::State& state) {
    NullEngine engine;
    engine.globalInit();
    std::vector<float> a(256, 0.1f), b(256, 0.1f), c(256), d(256);
    float* in[2] = {a.data(), b.data()};
    float* out[2] = {c.data(), d.data()};
    std::vector<VstMidiEvent> midi(16);
    std::vector<unsigned char> storage(sizeof(VstEvents) + 16 * sizeof(VstEvent*));
    auto* list = reinterpret_cast<VstEvents*>(storage.data());
    list->numEvents = 16;
    auto** entries = reinterpret_cast<VstEvent**>(storage.data() + offsetof(VstEvents, events));
    for (int i = 0; i < 16; ++i) {
        midi[i] = VstMidiEvent{};
        midi[i].type = kVstMidiType;
        midi[i].deltaFrames = i * 16;
        midi[i].midiData[0] = static_cast<char>(0xB0);
        entries[i] = reinterpret_cast<VstEvent*>(&midi[i]);
    }
    for (auto _ : state) {
        engine.processEvents(list);
        engine.processReplacing(in, out, 256);
        benchmark::DoNotOptimize(c.data());
    }
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_FrameBlockWithSixteenEvents);

} // namespace
