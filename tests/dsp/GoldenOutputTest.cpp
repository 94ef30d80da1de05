// The engine's output, bit for bit, for scenarios that between them run every stage: the default program,
// everything on, pitch up and down, both drift modes, both tape strengths, free and triplet times under
// tempo changes, automation (hostile values included) and MIDI program changes inside blocks, three
// sample rates and a rate change, odd block sizes, a silent tail after loud and invalid input.
//
// Each scenario is rendered and its output (both channels, and the meter pair polled after every block)
// is reduced to a 64-bit FNV-1a hash of the float bit patterns. The expected hashes were rendered by the
// engine as it stood before its per-sample code was reorganised for speed (commit 7a0ac79); any change
// that alters a single output bit fails here. They hold for this toolchain (x86-64 SSE arithmetic, no
// FMA contraction, Debian 12's libm).
//
// Regenerating (only for a deliberate change of the sound): CALVANE_GOLDEN_PRINT=1 prints the table rows;
// CALVANE_GOLDEN_DUMP=<folder> also writes each scenario's raw output (interleaved float32) there, so two
// builds can be compared sample by sample.
#include "DspTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace dsptest;
using namespace EchoParameters;

namespace {

// Phrases on a 250 ms grid: decaying stereo noise bursts and two-partial plucks, with two silent ticks
// in every eight so the onset detectors see phrases start.
void makePhrases(double rateHz, double seconds, float gain, std::vector<float>& left,
                 std::vector<float>& right) {
    const std::size_t n = static_cast<std::size_t>(seconds * rateHz);
    left.assign(n, 0.0f);
    right.assign(n, 0.0f);
    std::uint32_t seed = 2463534242u;
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed / 4294967295.0 * 2.0 - 1.0;
    };
    const std::size_t tick = static_cast<std::size_t>(0.25 * rateHz);
    const double notes[6] = {220.0, 329.63, 440.0, 277.18, 392.0, 146.83};
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t k = i / tick;
        const double t = static_cast<double>(i % tick) / rateHz;
        double l = 0.0, r = 0.0;
        if (k % 8 >= 6) {
            // silence
        } else if (k % 2 == 0) {
            l = next() * std::exp(-t / 0.03);
            r = next() * std::exp(-t / 0.03);
        } else {
            const double f = notes[(k / 2) % 6];
            const double v =
                (std::sin(2.0 * kPi * f * t) + 0.3 * std::sin(4.0 * kPi * f * t)) * std::exp(-t / 0.12);
            const double pan = (k / 2) % 2 == 0 ? 0.3 : 0.7;
            l = v * (1.0 - pan) * 2.0;
            r = v * pan * 2.0;
        }
        left[i] = static_cast<float>(gain * l);
        right[i] = static_cast<float>(gain * r);
    }
}

struct Fnv {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    void add(float v) {
        std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
        for (int b = 0; b < 4; ++b) {
            hash ^= bits & 0xFFu;
            hash *= 0x100000001b3ull;
            bits >>= 8;
        }
    }
};

// MIDI list owning its events, as a host hands one over per block.
struct MidiList {
    std::vector<VstMidiEvent> events;
    std::vector<unsigned char> storage;

    void set(const std::vector<std::array<int, 2>>& rows) { // {deltaFrames, program}
        events.assign(rows.size(), VstMidiEvent{});
        storage.assign(sizeof(VstEvents) + rows.size() * sizeof(VstEvent*), 0);
        auto* list = reinterpret_cast<VstEvents*>(storage.data());
        list->numEvents = static_cast<std::int32_t>(rows.size());
        auto** entries = reinterpret_cast<VstEvent**>(storage.data() + offsetof(VstEvents, events));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            events[i].type = kVstMidiType;
            events[i].byteSize = sizeof(VstMidiEvent);
            events[i].deltaFrames = rows[i][0];
            events[i].midiData[0] = static_cast<char>(0xC0);
            events[i].midiData[1] = static_cast<char>(rows[i][1]);
            entries[i] = reinterpret_cast<VstEvent*>(&events[i]);
        }
    }
    VstEvents* list() { return reinterpret_cast<VstEvents*>(storage.data()); }
};

using Settings = std::vector<std::pair<int, float>>;

FakeCore::Program programWith(const Settings& settings) {
    FakeCore::Program p = defaultProgram();
    for (const auto& [index, value] : settings)
        p[static_cast<std::size_t>(index)] = value;
    return p;
}

const Settings kEverythingOn = {
    {kPitch1, 1.0f},    {kPitch2, 0.0f},   {kDepth1, 0.7f},    {kDepth2, 0.5f}, {kDiv1, 0.4f},
    {kDiv2, 0.2f},      {kEnvTime1, 0.9f}, {kEnvTime2, 0.15f}, {kDrift, 0.8f},  {kTapeComp, 1.0f},
    {kCrossFeed, 0.5f}, {kFeed1, 0.6f},    {kFeed2, 0.6f},     {kTime2, 0.3f},  {kTriplets2, 1.0f},
};

// What a scenario does at the start of a given block (before it is processed).
struct Run {
    Harness& h;
    int block;
    double& tempo;
    bool& timed;
    MidiList& midi;
};

struct Scenario {
    const char* name;
    double rateHz;
    Settings program;
    double seconds;
    float inputGain;
    std::vector<int> blockSizes; // cycled
    std::function<void(Run&)> script;
    std::function<void(std::vector<float>&, std::vector<float>&)> shapeInput;
    std::uint64_t expected;
};

std::uint64_t render(const Scenario& s, const std::string& dumpFolder) {
    Harness h(s.rateHz, programWith(s.program));
    std::vector<float> inL, inR;
    makePhrases(s.rateHz, s.seconds, s.inputGain, inL, inR);
    if (s.shapeInput) s.shapeInput(inL, inR);
    std::vector<float> outL(inL.size()), outR(inR.size());
    Fnv fnv;
    double tempo = 120.0;
    bool timed = true;
    MidiList midi;
    std::size_t done = 0;
    for (int block = 0; done < inL.size(); ++block) {
        Run run{h, block, tempo, timed, midi};
        if (s.script) s.script(run);
        const int size = s.blockSizes[static_cast<std::size_t>(block) % s.blockSizes.size()];
        const int n =
            static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(size), inL.size() - done));
        float* in[2] = {inL.data() + done, inR.data() + done};
        float* out[2] = {outL.data() + done, outR.data() + done};
        if (timed)
            h.synth->processReplacing(in, out, n, 0.0, tempo);
        else
            h.synth->processReplacing(in, out, n);
        float left = -1.0f, right = -1.0f;
        h.meter.pollLevels(left, right);
        fnv.add(left);
        fnv.add(right);
        done += static_cast<std::size_t>(n);
    }
    for (std::size_t i = 0; i < outL.size(); ++i) {
        fnv.add(outL[i]);
        fnv.add(outR[i]);
    }
    if (!dumpFolder.empty()) {
        const std::string path = dumpFolder + "/" + s.name + ".f32";
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            for (std::size_t i = 0; i < outL.size(); ++i) {
                const float pair[2] = {outL[i], outR[i]};
                std::fwrite(pair, sizeof(float), 2, f);
            }
            std::fclose(f);
        }
    }
    return fnv.hash;
}

std::vector<Scenario> scenarios() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<Scenario> list;

    list.push_back({"default-48k", 48000.0, {}, 8.0, 0.25f, {256}, nullptr, nullptr, 0xd341bb9c689b54eaull});

    list.push_back({"everything-on-48k",
                    48000.0,
                    kEverythingOn,
                    8.0,
                    0.25f,
                    {256},
                    nullptr,
                    nullptr,
                    0x652364aa2adb7fa4ull});

    list.push_back({"pitch-up-down-44k",
                    44100.0,
                    {{kPitch1, 1.0f},
                     {kPitch2, 0.0f},
                     {kRate1, 0.1f},
                     {kRate2, 0.9f},
                     {kFeed1, 0.75f},
                     {kFeed2, 0.7f},
                     {kPan1, 0.0f},
                     {kPan2, 1.0f},
                     {kTime2, 0.2f}},
                    8.0,
                    0.3f,
                    {256},
                    nullptr,
                    nullptr,
                    0xdeceaedd22de5c52ull});

    list.push_back({"small-pitch-phase-96k",
                    96000.0,
                    {{kPitch1, 0.52f},
                     {kPitch2, 0.4857f},
                     {kPhase1, 1.0f},
                     {kPhase2, 1.0f},
                     {kCrossFeed, 0.2f},
                     {kLowPass1, 0.6f},
                     {kHighPass2, 0.5f},
                     {kRate1, 1.0f},
                     {kTapeComp, 0.0f}},
                    6.0,
                    0.25f,
                    {256},
                    nullptr,
                    nullptr,
                    0x337a127d44102632ull});

    list.push_back({"drift1-gentle-tape-modulation-48k",
                    48000.0,
                    {{kDrift, 0.4f},
                     {kTapeComp, 0.5f},
                     {kDepth1, 0.3f},
                     {kDiv1, 1.0f},
                     {kDepth2, 1.0f},
                     {kDiv2, 0.5f},
                     {kEnvTime1, 0.0f},
                     {kEnvTime2, 1.0f},
                     {kFeed1, 0.8f}},
                    8.0,
                    0.5f,
                    {256},
                    nullptr,
                    nullptr,
                    0xc9084344809012d9ull});

    list.push_back({"drift2-strong-tape-crossfeed-44k",
                    44100.0,
                    {{kDrift, 0.9f},
                     {kTapeComp, 1.0f},
                     {kCrossFeed, 0.6f},
                     {kPan1, 0.0f},
                     {kPan2, 1.0f},
                     {kLevel1, 1.0f},
                     {kLevel2, 0.3f},
                     {kPhase2, 1.0f},
                     {kMix, 0.8f},
                     {kInput, 1.0f}},
                    8.0,
                    0.25f,
                    {256},
                    nullptr,
                    nullptr,
                    0x35b21fc6608a2581ull});

    // Free and triplet times under tempo changes, blocks of odd sizes, some blocks without time info.
    list.push_back({"free-and-triplet-times-tempo-changes-48k",
                    48000.0,
                    {{kSync1, 0.0f}, {kTime1, 0.37f}, {kTriplets2, 1.0f}, {kTime2, 0.6f}, {kDepth2, 0.4f}},
                    8.0,
                    0.25f,
                    {1, 17, 256, 333, 64, 1000, 3},
                    [](Run& r) {
                        if (r.block == 0) r.tempo = 97.0;
                        if (r.block == 300) r.tempo = 140.0;
                        if (r.block == 500) r.timed = false;
                        if (r.block == 520) r.timed = true;
                        if (r.block == 700) r.tempo = 60.0;
                        if (r.block == 900) r.h.set(kTriplets1, 1.0f);
                        if (r.block == 1000) r.h.set(kSync1, 1.0f);
                    },
                    nullptr,
                    0x8c514705b1fc77beull});

    // Automation of every kind of parameter while audio runs, hostile values included.
    list.push_back({"automation-midstream-48k",
                    48000.0,
                    {},
                    10.0,
                    0.25f,
                    {256, 100, 7, 512},
                    [nan, inf](Run& r) {
                        const std::pair<int, float> at[][3] = {
                            {{kFeed1, 0.9f}, {kDepth1, 0.6f}, {kDiv1, 0.8f}},
                            {{kLowPass1, 0.3f}, {kHighPass1, 0.7f}, {kPitch2, 0.8f}},
                            {{kLine2On, 0.0f}, {kCrossFeed, 0.3f}, {kEnvTime1, 0.2f}},
                            {{kLine2On, 1.0f}, {kTapeComp, 0.0f}, {kDrift, 0.3f}},
                            {{kInput, 0.9f}, {kMix, 0.1f}, {kDry, 0.0f}},
                            {{kPan1, 0.2f}, {kLevel2, 0.9f}, {kRate2, 0.2f}},
                            {{kSync2, 0.0f}, {kTime2, 0.05f}, {kPitch1, 0.3f}},
                            {{kLine1On, 0.0f}, {kTapeComp, 1.0f}, {kPhase1, 1.0f}},
                            {{kLine1On, 1.0f}, {kDepth1, 0.0f}, {kEnvTime1, 0.5f}},
                            {{kPitch2, 0.5f}, {kDrift, 0.0f}, {kCrossFeed, 0.0f}},
                            {{kFeed2, nan}, {kLevel1, 7.0f}, {kMix, -5.0f}},
                            {{kHighPass2, inf}, {kDepth2, -inf}, {kInput, 0.786f}},
                        };
                        if (r.block % 60 == 30) {
                            const int row = (r.block / 60) % 12;
                            for (const auto& [index, value] : at[row])
                                r.h.synth->setParameter(index, value);
                        }
                    },
                    nullptr,
                    0xc9c6be050f88a03eull});

    // MIDI program changes at various offsets inside blocks, sometimes two in one block.
    list.push_back(
        {"midi-program-changes-44k",
         44100.0,
         {},
         8.0,
         0.25f,
         {256, 190},
         [](Run& r) {
             if (r.block == 0)
                 r.h.core.programs = {
                     defaultProgram(),
                     programWith(kEverythingOn),
                     programWith({{kPitch1, 0.75f}, {kLine2On, 0.0f}, {kDrift, 0.3f}, {kSync1, 0.0f}}),
                 };
             if (r.block % 40 == 20) {
                 const int p = (r.block / 40) % 3;
                 if (r.block % 120 == 20)
                     r.midi.set({{5, p}, {150, (p + 1) % 3}});
                 else
                     r.midi.set({{r.block % 180, p}});
                 r.h.synth->processEvents(r.midi.list());
             }
         },
         nullptr,
         0x895f22fefb6d7fe2ull});

    // Loud noise with invalid samples, then a long silence: the flushing paths, full feedback with pitch.
    // The invalid samples play as 0, 0, 0 and 8 (the input limit): the hash is the one the engine rendered
    // with those values in their place before infinities became silence and the limit came down from 1e6.
    list.push_back({"silent-tail-after-loud-input-48k",
                    48000.0,
                    {{kFeed2, 1.0f}, {kPitch2, 0.75f}, {kDepth1, 0.5f}, {kTapeComp, 1.0f}},
                    10.0,
                    1.0f,
                    {256},
                    nullptr,
                    [nan, inf](std::vector<float>& left, std::vector<float>& right) {
                        const std::size_t loud = left.size() / 10;
                        const auto burst = noise(loud, 4.0f, 99u);
                        for (std::size_t i = 0; i < left.size(); ++i) {
                            left[i] = i < loud ? burst[i] : 0.0f;
                            right[i] = i < loud ? -burst[i] : 0.0f;
                        }
                        left[100] = nan;
                        right[200] = inf;
                        left[300] = -inf;
                        right[400] = 3e38f;
                    },
                    0xafb3aab4709d0be0ull});

    // The host changes the rate while stopped: 44.1 kHz, then 16 kHz (runs as 22.05 kHz), then 96 kHz.
    list.push_back({"sample-rate-changes",
                    44100.0,
                    {{kDepth1, 0.5f}, {kPitch1, 0.6f}, {kDrift, 0.6f}},
                    8.0,
                    0.25f,
                    {256},
                    [](Run& r) {
                        auto change = [&](float rate) {
                            r.h.synth->suspend();
                            r.h.synth->setSampleRate(rate);
                            r.h.synth->resume();
                        };
                        if (r.block == 450) change(16000.0f);
                        if (r.block == 900) change(96000.0f);
                    },
                    nullptr,
                    0x76438b9613e8e710ull});

    return list;
}

TEST(GoldenOutput, EveryScenarioRendersBitForBitAsBefore) {
    const char* print = std::getenv("CALVANE_GOLDEN_PRINT");
    const char* dump = std::getenv("CALVANE_GOLDEN_DUMP");
    const std::string dumpFolder = dump != nullptr ? dump : "";
    for (const Scenario& s : scenarios()) {
        const std::uint64_t hash = render(s, dumpFolder);
        if (print != nullptr) std::printf("%-45s 0x%016" PRIx64 "ull\n", s.name, hash);
        EXPECT_EQ(hash, s.expected) << s.name;
    }
}

} // namespace
