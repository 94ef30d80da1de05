#pragma once

#include "Inline.h"

#include "DelayMemory.h"

// One stage of the pitch shifter: two playback taps sweeping through a short memory of the input, cross-
// faded by a quadrature oscillator. Each tap jumps back to the base delay once per oscillator cycle, at
// the moment its weight is zero; between jumps its delay changes by `increment` seconds per sample, which
// sets the pitch ratio (a shrinking delay plays faster, i.e. higher).
//
// Both taps read the same input history, so one ring serves both. The ring is sized for the longest tap
// delay the stage can reach (base delay 0.1 s plus one cycle's sweep at the slowest rate, < 0.25 s) at
// 384 kHz; at up to 65 kHz the active part is the classic 16384 samples, so indexes wrap exactly there.
class GrainShifter {
public:
    static constexpr int kBaseRingSize = 16384;
    static constexpr int kMaxRingSize = 131072;

    // Samples per second used to turn tap positions into samples; also picks the active ring size.
    void setScale(double samplesPerSecond);
    void setBaseDelay(double seconds) { baseDelaySeconds = seconds; }
    void setIncrement(float secondsPerSample) { increment = secondsPerSample; }
    // Crossfade oscillator step in radians per sample.
    void setStep(float radiansPerSample) { k = radiansPerSample; }

    CALVANE_INLINE float process(float x) {
        // Magic-circle oscillator: m follows cos, s follows -sin; amplitude stays 1 without renormalising.
        float mm = m + k * s;
        if (!(mm > kFlush || mm < -kFlush)) mm = 0.0f;
        float ss = s - k * mm;
        if (!(ss > kFlush || ss < -kFlush)) ss = 0.0f;
        m = mm;
        s = ss;

        const float restartPosition = static_cast<float>(baseDelaySeconds);
        if (previousS <= 0.0f && ss > 0.0f && previousS < ss)
            positionA = restartPosition;
        else
            positionA += increment;
        previousS = ss;
        const float negS = -ss;
        if (previousNegS <= 0.0f && negS > 0.0f && previousNegS < negS)
            positionB = restartPosition;
        else
            positionB += increment;
        previousNegS = negS;

        const float tapA = tapRead(static_cast<float>(positionA * scale));
        const float tapB = tapRead(static_cast<float>(positionB * scale));
        ring.set(writeIndex, x);
        writeIndex = (writeIndex + 1) & ringMask;
        return 0.5f * ((1.0f + mm) * tapA + (1.0f - mm) * tapB);
    }

    float getPositionA() const { return positionA; }
    float getPositionB() const { return positionB; }
    double getScale() const { return scale; }
    int getRingSize() const { return ringMask + 1; }
    const float* ringData() const { return ring.data(); }

    static constexpr float kFlush = 1.1754944e-29f;

private:
    friend class PitchShifterPair;

    // 4-point Hermite read delaySamples back, towards older samples as the fraction grows.
    CALVANE_INLINE float tapRead(float delaySamples) const {
        const int i = static_cast<int>(delaySamples);
        const float f = delaySamples - static_cast<float>(i);
        const int r = writeIndex - i;
        const float pm1 = ring.at((r + 1) & ringMask);
        const float p0 = ring.at(r & ringMask);
        const float p1 = ring.at((r - 1) & ringMask);
        const float p2 = ring.at((r - 2) & ringMask);
        const float c3 = 0.5f * (3.0f * (p0 - p1) - pm1 + p2);
        const float c2 = pm1 + 2.0f * p1 - 0.5f * (p2 + 5.0f * p0);
        const float c1 = 0.5f * (p1 - pm1);
        return ((c3 * f + c2) * f + c1) * f + p0;
    }

    float positionA = 0.0f;
    float positionB = 0.0f;
    float previousS = 0.0f;
    float previousNegS = 0.0f;
    double scale = 48000.0;
    double baseDelaySeconds = 0.01;
    float increment = 0.0f;
    float m = 1.0f;
    float s = 0.0f;
    float k = 6.2831855f / 48000.0f;
    int writeIndex = 0;
    int ringMask = kBaseRingSize - 1;
    DelayMemory<kMaxRingSize> ring;
};
