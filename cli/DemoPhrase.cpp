#include "DemoPhrase.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

struct Note {
    double startBeats;
    double frequencyHz;
};

// A3 C4 E4 G4 A4 E4: eighths, then two quarters; the bar's last half beat stays silent.
constexpr Note kNotes[] = {{0.0, 220.0}, {0.5, 261.63}, {1.0, 329.63},
                           {1.5, 392.0}, {2.0, 440.0},  {3.0, 329.63}};
constexpr double kDecaySeconds = 0.12;
constexpr double kAttackSeconds = 0.002;
constexpr double kNoteSeconds = 0.45;

} // namespace

std::vector<float> DemoPhrase::make(double sampleRate) {
    const auto length = static_cast<std::size_t>(kLengthSeconds * sampleRate);
    std::vector<double> mix(length, 0.0);
    const double secondsPerBeat = 60.0 / kTempoBpm;
    for (const Note& note : kNotes) {
        const auto start = static_cast<std::size_t>(note.startBeats * secondsPerBeat * sampleRate);
        const auto frames = static_cast<std::size_t>(kNoteSeconds * sampleRate);
        for (std::size_t i = 0; i < frames && start + i < length; ++i) {
            const double t = static_cast<double>(i) / sampleRate;
            const double envelope = std::min(1.0, t / kAttackSeconds) * std::exp(-t / kDecaySeconds);
            const double phase = 2.0 * std::numbers::pi * note.frequencyHz * t;
            mix[start + i] +=
                envelope * (std::sin(phase) + 0.3 * std::sin(2.0 * phase) + 0.1 * std::sin(3.0 * phase));
        }
    }
    double peak = 0.0;
    for (double x : mix)
        peak = std::max(peak, std::fabs(x));
    std::vector<float> samples(length);
    for (std::size_t i = 0; i < length; ++i)
        samples[i] = static_cast<float>(mix[i] * kPeak / peak);
    return samples;
}
