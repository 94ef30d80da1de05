#pragma once

#include "Inline.h"

#include "EnvelopeCompressor.h"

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
        a = static_cast<float>(a * first.gain(a) * makeUp);
        b = static_cast<float>(b * second.gain(b) * makeUp);
    }

    const EnvelopeCompressor& getFirst() const { return first; }
    const EnvelopeCompressor& getSecond() const { return second; }
    double getMakeUp() const { return makeUp; }

private:
    friend class TapeCompressorPair;

    EnvelopeCompressor first;
    EnvelopeCompressor second;
    double makeUp = 9.999999999999998;
};
