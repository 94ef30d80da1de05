#pragma once

// The engine set-ups measured by the benchmark and the instruction-count runner: a deterministic
// "music" signal (noise bursts and sine plucks on a 250 ms grid at -12 dBFS peak), the default program,
// everything switched on, and a silent tail after loud input.
#include "EchoParameters.h"
#include "MeteringData.h"
#include "VstSynth.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bench {

constexpr double kRate = 48000.0;
constexpr int kBlock = 256;
constexpr double kPi = 3.141592653589793;

struct Engine {
    MeteringData meter;
    std::unique_ptr<VstSynth> synth = std::make_unique<VstSynth>(meter);
    std::vector<float> inL, inR, outL, outR;
    std::size_t position = 0;

    Engine() {
        synth->globalInit();
        synth->initProcess();
        synth->setSampleRate(static_cast<float>(kRate));
        for (int i = 0; i < EchoParameters::kCount; ++i)
            synth->setParameter(i, EchoParameters::kTable[static_cast<std::size_t>(i)].defaultValue);
        synth->resume();
        outL.resize(kBlock);
        outR.resize(kBlock);
    }

    // One host block at 120 bpm; the input loops over the prepared signal.
    void block() {
        if (position + kBlock > inL.size()) position = 0;
        float* in[2] = {inL.data() + position, inR.data() + position};
        float* out[2] = {outL.data(), outR.data()};
        synth->processReplacing(in, out, kBlock, 0.0, 120.0);
        position += kBlock;
        // Nobody polls in a benchmark; take the levels as an open editor would.
        float a = 0.0f, b = 0.0f;
        meter.pollLevels(a, b);
    }
};

inline void makeMusic(std::vector<float>& left, std::vector<float>& right, double seconds) {
    const std::size_t n = static_cast<std::size_t>(seconds * kRate);
    left.assign(n, 0.0f);
    right.assign(n, 0.0f);
    std::uint32_t noise = 2463534242u;
    const std::size_t tick = static_cast<std::size_t>(0.25 * kRate);
    const double notes[8] = {220.0, 277.18, 329.63, 440.0, 369.99, 293.66, 246.94, 392.0};
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t k = i / tick;
        const double t = static_cast<double>(i % tick) / kRate;
        double l = 0.0, r = 0.0;
        if (k % 2 == 0) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            const double v = (noise / 4294967295.0 * 2.0 - 1.0) * std::exp(-t / 0.03);
            l = v;
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            r = (noise / 4294967295.0 * 2.0 - 1.0) * std::exp(-t / 0.03);
        } else {
            const double f = notes[(k / 2) % 8];
            const double v =
                (std::sin(2.0 * kPi * f * t) + 0.3 * std::sin(4.0 * kPi * f * t)) * std::exp(-t / 0.12);
            const double pan = (k / 2) % 2 == 0 ? 0.3 : 0.7;
            l = v * (1.0 - pan) * 2.0;
            r = v * pan * 2.0;
        }
        left[i] = static_cast<float>(0.25 * l);
        right[i] = static_cast<float>(0.25 * r);
    }
}

inline void everythingOn(VstSynth& synth) {
    using namespace EchoParameters;
    const std::pair<int, float> settings[] = {
        {kLine1On, 1.0f}, {kLine2On, 1.0f},   {kPitch1, 1.0f},    {kPitch2, 0.0f},   {kDepth1, 0.7f},
        {kDepth2, 0.5f},  {kDiv1, 0.4f},      {kDiv2, 0.2f},      {kEnvTime1, 0.9f}, {kEnvTime2, 0.15f},
        {kDrift, 0.8f},   {kTapeComp, 1.0f},  {kCrossFeed, 0.5f}, {kFeed1, 0.6f},    {kFeed2, 0.6f},
        {kTime2, 0.3f},   {kTriplets2, 1.0f},
    };
    for (const auto& [index, value] : settings)
        synth.setParameter(index, value);
}

enum class Scenario { Default, EverythingOn, SilentTail };

inline Scenario scenarioFromName(const std::string& name) {
    if (name == "full") return Scenario::EverythingOn;
    if (name == "tail") return Scenario::SilentTail;
    return Scenario::Default;
}

// Builds the engine for a scenario and runs it to the state the measurement starts from.
inline std::unique_ptr<Engine> prepare(Scenario scenario) {
    auto engine = std::make_unique<Engine>();
    if (scenario == Scenario::EverythingOn) everythingOn(*engine->synth);
    makeMusic(engine->inL, engine->inR, 10.0);
    // Two seconds of music first: delays glided in, lines filled, compressors working.
    for (int i = 0; i < static_cast<int>(2.0 * kRate) / kBlock; ++i)
        engine->block();
    if (scenario == Scenario::SilentTail) {
        // One second of loud noise, then silence from here on.
        for (std::size_t i = 0; i < engine->inL.size(); ++i) {
            engine->inL[i] *= 4.0f;
            engine->inR[i] *= 4.0f;
        }
        engine->position = 0;
        for (int i = 0; i < static_cast<int>(1.0 * kRate) / kBlock; ++i)
            engine->block();
        std::fill(engine->inL.begin(), engine->inL.end(), 0.0f);
        std::fill(engine->inR.begin(), engine->inR.end(), 0.0f);
    }
    return engine;
}

} // namespace bench
