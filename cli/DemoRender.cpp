// calvane-demo: renders a short test phrase through the engine frame into a WAV file, with a MIDI event
// dispatched mid-block, and prints what came out. A smoke test of the build, runnable anywhere.

#include "DspEngine.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

// A stand-in engine: a fixed 250 ms echo whose feedback is set by MIDI controller 7.
class FrameDemoEngine : public DspEngine {
public:
    void defineParameters(Parameters&) override {}
    void initProcess() override { memory.assign(static_cast<std::size_t>(sampleRate), 0.0f); }
    void resume() override {}
    void suspend() override {}
    void handleNewProgram() override {}
    void setParameter(int, float) override {}
    void getParameterLabel(int, char* text, unsigned long) override { text[0] = 0; }
    void getParameterDisplay(int, char* text, unsigned long) override { text[0] = 0; }
    void DoProcess(float** inputs, float** outputs, int frames) override {
        const std::size_t delay = static_cast<std::size_t>(sampleRate * 60.0 / tempo / 2.0);
        for (int i = 0; i < frames; ++i) {
            EventsTick(i);
            const float x = 0.5f * (inputs[0][i] + inputs[1][i]);
            const float echo = memory[(position + memory.size() - delay) % memory.size()];
            memory[position] = x + echo * feedback;
            position = (position + 1) % memory.size();
            outputs[0][i] = inputs[0][i] + 0.5f * echo;
            outputs[1][i] = inputs[1][i] + 0.5f * echo;
        }
    }
    void onStartRenderingNextBlock() override {}
    void EventsTickSynth(char status, char data1, char data2) override {
        if ((status & 0xF0) == 0xB0 && data1 == 7) {
            feedback = static_cast<float>(data2 & 0x7F) / 127.0f;
            ++controlChanges;
        }
    }
    void setNote(int, int, bool) override {}
    float DmVal(long) override { return 0.0f; }
    void handleSampleRateChanged() override { initProcess(); }

    int controlChanges = 0;

private:
    std::vector<float> memory;
    std::size_t position = 0;
    float feedback = 0.3f;
};

void writeLittleEndian(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int b = 0; b < bytes; ++b) out.put(static_cast<char>((value >> (8 * b)) & 0xFF));
}

bool writeWav(const char* path, const std::vector<float>& left, const std::vector<float>& right, int rate) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    const std::uint32_t frames = static_cast<std::uint32_t>(left.size());
    const std::uint32_t dataBytes = frames * 2 * 2;
    out.write("RIFF", 4);
    writeLittleEndian(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    writeLittleEndian(out, 16, 4);
    writeLittleEndian(out, 1, 2);
    writeLittleEndian(out, 2, 2);
    writeLittleEndian(out, static_cast<std::uint32_t>(rate), 4);
    writeLittleEndian(out, static_cast<std::uint32_t>(rate) * 4, 4);
    writeLittleEndian(out, 4, 2);
    writeLittleEndian(out, 16, 2);
    out.write("data", 4);
    writeLittleEndian(out, dataBytes, 4);
    for (std::uint32_t i = 0; i < frames; ++i)
        for (float s : {left[i], right[i]}) {
            const float clipped = std::fmax(-1.0f, std::fmin(1.0f, s));
            writeLittleEndian(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(clipped * 32767.0f)), 2);
        }
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : "demo-frame.wav";
    constexpr int kRate = 44100;
    constexpr int kBlock = 256;
    FrameDemoEngine engine;
    engine.globalInit();
    engine.initProcess();

    // Two seconds: a decaying 440 Hz blip every beat at 120 bpm for the first second, then silence.
    const int total = 2 * kRate;
    std::vector<float> inL(total), inR(total), outL(total), outR(total);
    for (int i = 0; i < kRate; ++i) {
        const int t = i % (kRate / 2);
        const float envelope = std::exp(-static_cast<float>(t) / 2000.0f);
        inL[i] = inR[i] = 0.5f * envelope * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(i) / kRate);
    }

    VstMidiEvent change{};
    change.type = kVstMidiType;
    change.byteSize = 24;
    change.deltaFrames = 100;
    change.midiData[0] = static_cast<char>(0xB0);
    change.midiData[1] = 7;
    change.midiData[2] = 90;
    VstEvents events{};
    events.numEvents = 1;
    events.events[0] = reinterpret_cast<VstEvent*>(&change);

    double position = 0.0;
    for (int start = 0; start < total; start += kBlock) {
        const int frames = std::min(kBlock, total - start);
        float* in[2] = {inL.data() + start, inR.data() + start};
        float* out[2] = {outL.data() + start, outR.data() + start};
        if (start == 40 * kBlock) engine.processEvents(&events);
        engine.processReplacing(in, out, frames, position, 120.0);
        position += frames / (kRate * 60.0 / 120.0);
    }

    double tailEnergy = 0.0;
    for (int i = kRate; i < total; ++i) tailEnergy += outL[i] * outL[i];
    const double tailRms = std::sqrt(tailEnergy / kRate);
    if (!writeWav(path, outL, outR, kRate)) {
        std::fprintf(stderr, "calvane-demo: cannot write %s\n", path);
        return 1;
    }
    std::printf("calvane-demo: %d frames at %d Hz through the engine frame, %d MIDI event(s) dispatched,\n"
                "echo tail RMS %.4f after the phrase; wrote %s\n",
                total, kRate, engine.controlChanges, tailRms, path);
    return engine.controlChanges == 1 && tailRms > 1e-4 ? 0 : 1;
}
