/*
 * Produces one modulation value per sample by moving a phase, shaping it by waveform, then
 * applying the restart fade and a final clamp. The rate setters scale the step so that 4 units of
 * phase make one cycle, up and down for the triangle or -2 to 2 for the saws. setSR leaves the
 * step alone, so a rate setter has to follow it.
 */
#include "LFOx.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kFlush = 1e-29f;
} // namespace

void LFOx::setWaveform(int w) {
    waveform = std::min(w, 10);
}

void LFOx::setRate(float norm) {
    // Norm 0 gives 1 / lowerFrequency and norm 1 gives upperFrequency, so the lower bound acts as
    // a divisor: bounds of 100 and 10 span 0.1 to 100 Hz.
    const float f = ((upperFrequency * lowerFrequency - 1.0f) * norm + 1.0f) / lowerFrequency;
    step = 4.0f * f / sampleRate;
}

void LFOx::setPureRate(float hz) {
    const float r = std::max(1e-11f, hz);
    step = 4.0f * r / sampleRate;
    randomCoefficient = kTwoPi / sampleRate * std::min(6500.0f, 2.5f * r + 10.0f);
    const float half = r / 2.0f;
    randomGain = (1.2837f * half + 19.0f) / (0.001495f * half * half + 0.1275f * half + 1.0f);
    normalisedRate = (r - 0.01f) / 49.99f;
}

void LFOx::setMaxMinFreq(int upperHz, int lowerHz) {
    upperFrequency = static_cast<float>(upperHz);
    lowerFrequency = std::max(1.0f, static_cast<float>(lowerHz));
}

void LFOx::setPhaze(float norm) {
    phaseOffset = 2.0f * std::clamp(norm, 0.0f, 1.0f) - 1.0f;
}

void LFOx::setSR(float rateHz) {
    sampleRate = rateHz;
    randomCoefficient = kTwoPi / rateHz * 200.0f;
}

float LFOx::drawRandom() {
    const float u = static_cast<float>(random.next() / 2147483647.0);
    return static_cast<float>(2.0 * u - 1.0);
}

void LFOx::smoother() {
    // The blend weight grows with the gap between the new value and the last output. From 0
    // towards 1 the first move is 0.01, and the moves shrink as the gap closes.
    const float g = std::max(1e-29f, std::fabs(slewA - slewB) * 0.01f);
    float v = g * slewA + (1.0f - g) * slewB;
    if (v < kFlush && v > -kFlush) v = 0.0f;
    slewA = slewB = v;
}

void LFOx::sync(float position) {
    // Position counts samples, so this is the phase travelled; each case then fits the -1..1
    // offset to its own phase range.
    const float c = position * step;
    switch (waveform) {
    case 0:
    case 4:
        phase = c + phaseOffset;
        risingDirection = true;
        break;
    case 1:
        phase = c + 2.0f * phaseOffset;
        break;
    case 2:
    case 10:
        phase = c + phaseOffset + 1.0f;
        risingDirection = true;
        break;
    case 3:
        phase = c - 2.0f * phaseOffset;
        break;
    case 6:
    case 8:
    case 9:
        phase = c + 2.0f * phaseOffset;
        heldRandom = drawRandom();
        break;
    default:
        break; // 5 and 7 run free; other numbers do nothing
    }
}

float LFOx::tick(bool unipolar) {
    float value = 0.0f;
    float p = phase;
    switch (waveform) {
    case 0:
    case 4:
        if (risingDirection) {
            p += step;
            if (p >= 1.0f) {
                // The step that would reach the limit is taken back, so the peak stays below 1:
                // with a step of 0.25, 0.75 repeats once and 0.5 follows.
                p -= step;
                risingDirection = false;
            }
        } else {
            p -= step;
            if (p <= -1.0f) {
                p += step;
                risingDirection = true;
            }
        }
        value = waveform == 0 ? p : std::sin(1.6f * p);
        break;
    case 1:
        p += step;
        if (p >= 2.0f) p = -2.0f;
        value = 0.5f * p;
        break;
    case 3:
        p -= step;
        if (p <= -2.0f) p = 2.0f;
        value = 0.5f * p;
        break;
    case 2:
    case 10: {
        const float notch = waveform == 10 ? kPi : 0.0f;
        // The phase spans only 0..2 here, hence the half step. The upper half swells from 0.8 to
        // 1.0 and back; the notch offset inverts the sine, so it dips to 0.6 instead.
        p += 0.5f * step;
        if (p <= 1.0f)
            value = 0.8f + 0.2f * std::sin(kPi * p + notch);
        else if (p <= 2.0f)
            value = -0.8f + 0.2f * std::sin(kPi * p + notch);
        else {
            p = 0.0f;
            value = 0.0f;
        }
        break;
    }
    case 5:
    case 7:
        // Low-passing the draws shrinks them and randomGain scales the result up again; peaks
        // beyond 1 are caught by the clamp at the end.
        randomState += (drawRandom() - randomState) * randomCoefficient;
        value = randomState * randomGain;
        if (waveform == 7) {
            slewA = value;
            smoother();
        }
        break;
    case 6:
    case 8:
        p += waveform == 6 ? 2.0f * step : step;
        if (p >= 2.0f) {
            p = -2.0f;
            heldRandom = drawRandom();
        }
        value = heldRandom;
        if (waveform == 8) {
            slewA = value;
            smoother();
        }
        break;
    case 9:
        p += step;
        if (p >= 2.0f) {
            p = -2.0f;
            heldRandom = drawRandom();
        }
        // The sine term runs from +1 to -1 over the cycle, so a held 0.5 slides from 0.6 to 0.2
        // and a held -0.5 from -0.6 to -0.2.
        if (heldRandom > 0.0f)
            value = 0.8f * heldRandom + 0.2f * std::sin(kPi * p / 4.0f + kPi);
        else
            value = 0.8f * heldRandom - 0.2f * std::sin(kPi * p / 4.0f + kPi);
        break;
    default:
        value = 0.0f;
        break;
    }
    phase = p;

    if (value < kFlush && value > -kFlush) value = 0.0f;

    // After startFade the value first drops linearly to zero over about 50 samples, then returns
    // with the square of fadeGain. A fade time of 0 makes fadeStep 0.02, which skips the fade.
    if (fadeGain < 1.0f && fadeStep < 0.02f) {
        fading = true;
        if (fadeHold > 0.0f) {
            value *= fadeHold;
            fadeHold -= holdDecrement;
        } else {
            fadeHold = 0.0f;
            value *= fadeGain * fadeGain;
            fadeGain += fadeStep;
        }
    } else {
        fading = false;
        fadeGain = 1.0f;
    }

    if (unipolar) return std::clamp((value + 1.0f) * 0.5f, 0.0f, 1.0f);
    return std::clamp(value, -1.0f, 1.0f);
}
