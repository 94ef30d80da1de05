#pragma once

#include "RandomSource.h"

// Toolkit low-frequency oscillator: eleven waveforms, rate from a knob value or in Hz, phase offset,
// re-synchronisation to an external position, and a fade-out/fade-in that hides a restart. The echo
// itself runs no LFO. Random shapes draw from the oscillator's own generator (uniform like rand()).
//
// Waveforms: 0 triangle, 1 rising saw, 2 rounded square, 3 falling saw, 4 rounded triangle, 5 smooth
// random, 6 stepped random, 7 smooth random (slewed), 8 stepped random at half speed, 9 random arches,
// 10 notched square.
class LFOx {
public:
    void setWaveform(int waveform);
    // Knob value 0..1 mapped linearly between the lower and upper frequency bounds.
    void setRate(float norm);
    void setPureRate(float hz);
    void setMaxMinFreq(int upperHz, int lowerHz);
    void setPhaze(float norm);
    void setSR(float rateHz);
    // Random shapes then stay within ±1 before clamping.
    void gainForDisplay() { randomGain = 1.0f; }
    void startFade() {
        fadeGain = 9.99999983775159e-18f;
        fadeHold = 1.0f;
    }
    // Fade-in time in seconds (plus 50 samples).
    void setFadeTime(float seconds) { fadeStep = 1.0f / (seconds * sampleRate + 50.0f); }
    void sync(float position);
    void seedRandom(unsigned long long seed) { random.seed(seed); }

    // One sample: 0..1 when unipolar, else -1..1.
    float tick(bool unipolar);

    float getStep() const { return step; }
    float getPhase() const { return phase; }
    void setPhase(float p, bool rising) {
        phase = p;
        risingDirection = rising;
    }
    int getWaveform() const { return waveform; }
    float getNormalisedRate() const { return normalisedRate; }
    float getRandomGain() const { return randomGain; }
    bool isFading() const { return fading; }

private:
    float drawRandom();
    void smoother();

    float phase = -1.0f;
    bool risingDirection = true;
    float step = 0.0f;
    int waveform = 2;
    float heldRandom = 0.0f;
    float randomState = 0.0f;
    float randomCoefficient = 0.01f;
    float randomGain = 5.0f;
    float slewA = 0.0f;
    float slewB = 0.0f;
    float upperFrequency = 100.0f;
    float lowerFrequency = 1.0f;
    float phaseOffset = -1.0f;
    float sampleRate = 44100.0f;
    float normalisedRate = 0.0f;
    float fadeStep = 0.01f;
    float fadeGain = 1.0f;
    float fadeHold = 1.0f;
    float holdDecrement = 0.02f;
    bool fading = false;
    RandomSource random;
};
