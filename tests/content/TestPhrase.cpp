#include "TestPhrase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// xorshift32: the same noise on every machine and at every run.
class Noise {
public:
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) * (2.0f / 4294967296.0f) - 1.0f;
    }

private:
    std::uint32_t state = 0x9E3779B9u;
};

void addKick(std::vector<float>& mono, double rate, double startSeconds) {
    const auto start = static_cast<std::size_t>(startSeconds * rate);
    const auto length = static_cast<std::size_t>(0.45 * rate);
    double phase = 0.0;
    for (std::size_t i = 0; i < length && start + i < mono.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // Pitch falls from 150 Hz to 50 Hz in a few tens of milliseconds.
        const double hz = 50.0 + 100.0 * std::exp(-t / 0.035);
        phase += kTwoPi * hz / rate;
        const double attack = std::min(1.0, t / 0.002);
        mono[start + i] += static_cast<float>(0.9 * attack * std::exp(-t / 0.16) * std::sin(phase));
    }
}

void addSnare(std::vector<float>& mono, double rate, double startSeconds, Noise& noise) {
    const auto start = static_cast<std::size_t>(startSeconds * rate);
    const auto length = static_cast<std::size_t>(0.3 * rate);
    float previous = 0.0f;
    for (std::size_t i = 0; i < length && start + i < mono.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const float white = noise.next();
        // First difference: a gentle high-pass that keeps the rattle away from the kick.
        const float rattle = white - 0.6f * previous;
        previous = white;
        const double body = 0.5 * std::exp(-t / 0.05) * std::sin(kTwoPi * 190.0 * t);
        mono[start + i] += static_cast<float>(body + 0.45 * std::exp(-t / 0.08) * rattle);
    }
}

void addHat(std::vector<float>& channel, double rate, double startSeconds, Noise& noise) {
    const auto start = static_cast<std::size_t>(startSeconds * rate);
    const auto length = static_cast<std::size_t>(0.08 * rate);
    float x1 = 0.0f;
    float x2 = 0.0f;
    for (std::size_t i = 0; i < length && start + i < channel.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const float white = noise.next();
        // Second difference: only the top octaves remain.
        const float hiss = white - 2.0f * x1 + x2;
        x2 = x1;
        x1 = white;
        channel[start + i] += static_cast<float>(0.12 * std::exp(-t / 0.02) * hiss);
    }
}

// A band-limited saw-like tone: harmonics up to 8, none above 0.45 of the sample rate.
double chordTone(double hz, double t, double rate, double phaseOffset) {
    double value = 0.0;
    for (int n = 1; n <= 8; ++n) {
        if (hz * n > 0.45 * rate) break;
        value += std::sin(kTwoPi * hz * n * t + phaseOffset * n) / n;
    }
    return value;
}

void addChord(std::vector<float>& left, std::vector<float>& right, double rate, double startSeconds,
              double holdSeconds, double attackSeconds, double releaseSeconds) {
    // C major 9 around middle C: C3 E3 G3 B3 D4.
    static constexpr double kNotesHz[] = {130.81, 164.81, 196.00, 246.94, 293.66};
    const auto start = static_cast<std::size_t>(startSeconds * rate);
    const auto length = static_cast<std::size_t>((holdSeconds + releaseSeconds) * rate);
    for (std::size_t i = 0; i < length && start + i < left.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        double envelope = std::min(1.0, t / attackSeconds);
        if (t > holdSeconds) envelope *= std::max(0.0, 1.0 - (t - holdSeconds) / releaseSeconds);
        double l = 0.0;
        double r = 0.0;
        for (int note = 0; note < 5; ++note) {
            // Slightly different start phases left and right give the chord some width.
            l += chordTone(kNotesHz[note], t, rate, 0.3 * note);
            r += chordTone(kNotesHz[note], t, rate, 0.3 * note + 0.9);
        }
        left[start + i] += static_cast<float>(0.12 * envelope * l);
        right[start + i] += static_cast<float>(0.12 * envelope * r);
    }
}

} // namespace

TestPhrase::TestPhrase(double sampleRate) : rate(sampleRate) {
    const auto length = static_cast<std::size_t>(kEndSeconds * rate) + 1;
    std::vector<float> drums(length, 0.0f);
    std::vector<float> hatsLeft(length, 0.0f);
    std::vector<float> hatsRight(length, 0.0f);
    leftChannel.assign(length, 0.0f);
    rightChannel.assign(length, 0.0f);
    Noise noise;

    const double beat = 60.0 / kTempoBpm;
    addKick(drums, rate, 0.0);
    addKick(drums, rate, 2.0 * beat);
    addSnare(drums, rate, 1.0 * beat, noise);
    addSnare(drums, rate, 3.0 * beat, noise);
    for (int eighth = 0; eighth < 6; ++eighth) {
        addHat(hatsLeft, rate, eighth * beat / 2.0, noise);
        addHat(hatsRight, rate, eighth * beat / 2.0 + 0.004, noise);
    }
    addChord(leftChannel, rightChannel, rate, 0.0, 0.9, 0.01, 0.05);
    addChord(leftChannel, rightChannel, rate, kStabSeconds, 0.09, 0.003, 0.01);

    // Hats a little to the right; a 10 ms fade makes sure the phrase is silent from kEndSeconds on.
    float peak = 0.0f;
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double gate = std::clamp((kEndSeconds - t) / 0.01, 0.0, 1.0);
        leftChannel[i] = static_cast<float>(gate * (leftChannel[i] + drums[i] + 0.6f * hatsLeft[i]));
        rightChannel[i] = static_cast<float>(gate * (rightChannel[i] + drums[i] + 1.0f * hatsRight[i]));
        peak = std::max({peak, std::fabs(leftChannel[i]), std::fabs(rightChannel[i])});
    }
    const float scale = static_cast<float>(std::pow(10.0, kPeakDbfs / 20.0)) / peak;
    for (std::size_t i = 0; i < length; ++i) {
        leftChannel[i] *= scale;
        rightChannel[i] *= scale;
    }
}
