#pragma once

#include "Inline.h"

#include "EnvelopeCompressor.h"

#include <array>

// The tape stage on the two line outputs: one unlinked compressor per line and a common make-up gain.
class TapeCompressor {
public:
    TapeCompressor();

    // Threshold in dB, ratio as output slope, make-up as linear gain; the same for both lines.
    void setCurve(double thresholdDb, double ratio, double makeUp);
    void setSampleRate(double hz);
    void initRuntime();

    // [audio-thread]
    CALVANE_INLINE void process(float& a, float& b) {
        a = static_cast<float>(a * compressors[0].gain(a) * makeUp);
        b = static_cast<float>(b * compressors[1].gain(b) * makeUp);
    }

    const EnvelopeCompressor& getFirst() const { return compressors[0]; }
    const EnvelopeCompressor& getSecond() const { return compressors[1]; }
    double getMakeUp() const { return makeUp; }

private:
    friend class TapeCompressorPair;

    // One per line, index 0 for line 1.
    std::array<EnvelopeCompressor, 2> compressors;
    double makeUp = 9.999999999999998;
};
