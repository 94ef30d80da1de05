#pragma once

// Measuring helpers for the echo tests: spectra, peaks, subnormal checks and an engine harness that
// starts the engine the way the plug-in core does (parameters defined, initialised, program sent,
// resumed) with a recording stand-in for the core.
#include "DspToPluginCoreInterface.h"
#include "EchoParameters.h"
#include "MeteringData.h"
#include "VstSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace dsptest {

constexpr double kPi = 3.141592653589793;

// Magnitude of the Hann-windowed signal at frequencyHz (one DFT bin evaluated directly).
inline double magnitudeAt(const std::vector<float>& x, double frequencyHz, double rateHz) {
    const std::size_t n = x.size();
    double re = 0.0, im = 0.0;
    const double w = 2.0 * kPi * frequencyHz / rateHz;
    for (std::size_t i = 0; i < n; ++i) {
        const double hann =
            0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(i) / static_cast<double>(n - 1));
        re += hann * x[i] * std::cos(w * static_cast<double>(i));
        im -= hann * x[i] * std::sin(w * static_cast<double>(i));
    }
    return std::sqrt(re * re + im * im) / static_cast<double>(n);
}

// In-place radix-2 FFT; the size must be a power of two.
inline void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2.0 * kPi / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1.0;
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

// Frequency of the strongest component between loHz and hiHz: Hann-windowed, zero-padded FFT with a
// parabolic fit around the largest bin.
inline double peakFrequency(const std::vector<float>& x, double rateHz, double loHz, double hiHz) {
    std::size_t n = 1;
    while (n * 2 <= x.size())
        n *= 2;
    std::vector<std::complex<double>> a(n * 4);
    for (std::size_t i = 0; i < n; ++i)
        a[i] = x[i] * (0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(i) / static_cast<double>(n - 1)));
    fft(a);
    const double binHz = rateHz / static_cast<double>(a.size());
    const std::size_t lo = static_cast<std::size_t>(loHz / binHz) + 1;
    const std::size_t hi = std::min(a.size() / 2 - 2, static_cast<std::size_t>(hiHz / binHz));
    std::size_t best = lo;
    for (std::size_t k = lo; k <= hi; ++k)
        if (std::abs(a[k]) > std::abs(a[best])) best = k;
    const double l = std::log(std::abs(a[best - 1]) + 1e-300);
    const double c = std::log(std::abs(a[best]) + 1e-300);
    const double r = std::log(std::abs(a[best + 1]) + 1e-300);
    const double offset = 0.5 * (l - r) / (l - 2.0 * c + r);
    return (static_cast<double>(best) + offset) * binHz;
}

// Gain of a system at frequency fraction f (0..0.5) from its measured impulse response.
inline double gainFromImpulse(const std::vector<double>& h, double f) {
    double re = 0.0, im = 0.0;
    for (std::size_t n = 0; n < h.size(); ++n) {
        re += h[n] * std::cos(2.0 * kPi * f * static_cast<double>(n));
        im -= h[n] * std::sin(2.0 * kPi * f * static_cast<double>(n));
    }
    return std::sqrt(re * re + im * im);
}

template <class Process>
std::vector<double> impulseResponse(Process&& process, std::size_t length) {
    std::vector<double> h(length);
    for (std::size_t n = 0; n < length; ++n)
        h[n] = process(n == 0 ? 1.0 : 0.0);
    return h;
}

inline double toDb(double gain) {
    return 20.0 * std::log10(gain);
}

inline std::size_t indexOfPeak(const std::vector<float>& x, std::size_t from, std::size_t to) {
    std::size_t best = from;
    for (std::size_t i = from; i < to && i < x.size(); ++i)
        if (std::fabs(x[i]) > std::fabs(x[best])) best = i;
    return best;
}

inline bool isSubnormal(float v) {
    return std::fpclassify(v) == FP_SUBNORMAL;
}

inline std::size_t countSubnormal(const float* data, std::size_t n) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < n; ++i)
        count += isSubnormal(data[i]) ? 1 : 0;
    return count;
}

inline double rms(const std::vector<float>& x, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double>(x[i]) * x[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

// Stands in for the plug-in core: a MIDI program change sends a whole program on the calling thread,
// a sample-rate change sends the current program again.
class FakeCore : public DspToPluginCoreInterface {
public:
    using Program = std::array<float, EchoParameters::kCount>;

    void setProgram(unsigned long index) override {
        programRequests.push_back(index);
        if (engine != nullptr && index < programs.size()) {
            current = programs[index];
            sendAll();
        }
    }
    void reloadCurrentProgram() override {
        ++reloads;
        sendAll();
    }
    void sendAll() {
        if (engine == nullptr) return;
        for (int i = 0; i < EchoParameters::kCount; ++i)
            engine->setParameter(i, current[static_cast<std::size_t>(i)]);
    }

    VstSynth* engine = nullptr;
    Program current{};
    std::vector<Program> programs;
    std::vector<unsigned long> programRequests;
    int reloads = 0;
};

inline FakeCore::Program defaultProgram() {
    FakeCore::Program p{};
    for (int i = 0; i < EchoParameters::kCount; ++i)
        p[static_cast<std::size_t>(i)] = EchoParameters::kTable[static_cast<std::size_t>(i)].defaultValue;
    return p;
}

// The engine started as the plug-in core starts it: connect, globalInit, initProcess, the program sent,
// the host's rate, resume.
struct Harness {
    MeteringData meter;
    std::unique_ptr<VstSynth> synth;
    FakeCore core;
    double rate;
    double tempoBpm = 120.0;

    explicit Harness(double rateHz = 44100.0, const FakeCore::Program& program = defaultProgram())
        : rate(rateHz) {
        synth = std::make_unique<VstSynth>(meter);
        core.engine = synth.get();
        core.current = program;
        synth->connectToCore(&core, nullptr);
        synth->globalInit();
        synth->initProcess();
        core.sendAll();
        synth->setSampleRate(static_cast<float>(rateHz));
        synth->resume();
    }

    void set(int index, float value) {
        core.current[static_cast<std::size_t>(index)] = value;
        synth->setParameter(index, value);
    }

    // Processes left/right through the engine in blocks of blockSize (timed blocks at tempoBpm).
    void process(const std::vector<float>& inL, const std::vector<float>& inR, std::vector<float>& outL,
                 std::vector<float>& outR, int blockSize = 256) {
        outL.assign(inL.size(), 0.0f);
        outR.assign(inR.size(), 0.0f);
        std::size_t done = 0;
        while (done < inL.size()) {
            const int n = static_cast<int>(
                std::min<std::size_t>(static_cast<std::size_t>(blockSize), inL.size() - done));
            float* in[2] = {const_cast<float*>(inL.data()) + done, const_cast<float*>(inR.data()) + done};
            float* out[2] = {outL.data() + done, outR.data() + done};
            synth->processReplacing(in, out, n, 0.0, tempoBpm);
            done += static_cast<std::size_t>(n);
        }
    }

    // Mono convenience: the same signal on both inputs; returns the left output.
    std::vector<float> run(const std::vector<float>& input, int blockSize = 256) {
        std::vector<float> outL, outR;
        process(input, input, outL, outR, blockSize);
        return outL;
    }

    std::vector<float> runSilence(std::size_t samples) { return run(std::vector<float>(samples, 0.0f)); }
};

inline std::vector<float> sine(double frequencyHz, double rateHz, std::size_t samples, float amplitude) {
    std::vector<float> x(samples);
    for (std::size_t i = 0; i < samples; ++i)
        x[i] = amplitude *
               static_cast<float>(std::sin(2.0 * kPi * frequencyHz * static_cast<double>(i) / rateHz));
    return x;
}

// Deterministic white noise in -amplitude..amplitude.
inline std::vector<float> noise(std::size_t samples, float amplitude, std::uint32_t seed = 12345u) {
    std::vector<float> x(samples);
    for (auto& v : x) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        v = amplitude * static_cast<float>(seed / 2147483647.5 - 1.0);
    }
    return x;
}

} // namespace dsptest
