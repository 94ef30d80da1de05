#pragma once

#include <vector>

// The fixed audition phrase: one bar at 120 bpm of kick, snare, closed hats and a five-note chord, ending
// in a short chord-and-snare stab on beat 4, stereo, peaks at exactly -12 dBFS. Deterministic (own noise
// source), band-limited at every sample rate. Silent from kEndSeconds on, so anything heard after that is
// the echo.
class TestPhrase {
public:
    static constexpr double kTempoBpm = 120.0;
    static constexpr double kPeakDbfs = -12.0;
    // The stab starts on beat 4 (1.5 s) and is cut after 100 ms.
    static constexpr double kStabSeconds = 1.5;
    static constexpr double kEndSeconds = 1.6;

    explicit TestPhrase(double sampleRate);

    const std::vector<float>& left() const { return leftChannel; }
    const std::vector<float>& right() const { return rightChannel; }
    double sampleRate() const { return rate; }

private:
    double rate;
    std::vector<float> leftChannel;
    std::vector<float> rightChannel;
};
