#pragma once

#include "TestPhrase.h"

#include <vector>

struct StereoBuffer {
    std::vector<float> left;
    std::vector<float> right;
};

// What one render of the test phrase showed. Levels are linear full-scale values; times are seconds
// after the dry phrase ended (TestPhrase::kEndSeconds).
struct RenderFigures {
    bool finite = true;
    float peak = 0.0f;
    // Loudest output sample after the dry phrase ended, within the echo window.
    float echoPeak = 0.0f;
    // Last output sample at or above the tail threshold; 0 when none came after the phrase.
    double lastLoudSeconds = 0.0;
    // The output stayed below the tail threshold for a whole settle window before the render stopped.
    bool tailEnded = false;
    double renderedSeconds = 0.0;
};

// Renders programs (39 normalised values) through a fresh echo engine per render, at one sample rate
// and 120 bpm, the way a host would: rate set, engine initialised, every value sent, processing resumed,
// then blocks of audio with tempo information.
class PresetRenderer {
public:
    static constexpr int kBlockFrames = 256;
    // The engine's read delay glides towards its target by 1/10000 per sample; a silent pre-roll lets it
    // settle so that the first echoes already have their programmed timing.
    static constexpr double kPreRollSeconds = 1.5;
    // -60 dBFS.
    static constexpr float kTailThreshold = 0.001f;
    // Longer than the longest delay (2 s) plus bend, drift and pitch-shifter latency: once the output has
    // been quiet this long, nothing is left in the lines that could come back.
    static constexpr double kSettleSeconds = 3.0;
    // The longest delay plus its modulation and a margin: the first echo of the closing stab lies inside.
    static constexpr double kEchoWindowSeconds = 2.6;

    struct Options {
        // Render at most this long after the phrase.
        double tailLimitSeconds = 30.0;
        // Stop as soon as the output has been quiet for kSettleSeconds.
        bool stopWhenSettled = true;
    };

    explicit PresetRenderer(double sampleRate);

    double sampleRate() const { return rate; }
    const TestPhrase& phrase() const { return testPhrase; }

    // The test phrase followed by silence. When output is given, the rendered audio is kept there.
    RenderFigures renderPhrase(const std::vector<float>& values, const Options& options,
                               StereoBuffer* output = nullptr) const;
    // Any input followed by silence, totalSeconds long (after the pre-roll).
    StereoBuffer renderInput(const std::vector<float>& values, const StereoBuffer& input,
                             double totalSeconds) const;

private:
    double rate;
    TestPhrase testPhrase;
};
