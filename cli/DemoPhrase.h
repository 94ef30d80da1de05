#pragma once

#include <vector>

// The demo phrase: one bar at 120 bpm of six plucked notes (an A minor pentatonic figure on eighths and
// quarters), mono, peaking at -6 dBFS, silent for the last half beat so the echoes stand out. Pure
// arithmetic, so every run and every machine makes the same samples.
class DemoPhrase {
public:
    static constexpr double kTempoBpm = 120.0;
    static constexpr double kLengthSeconds = 2.0;
    static constexpr double kPeak = 0.5;

    static std::vector<float> make(double sampleRate);
};
