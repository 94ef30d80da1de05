#pragma once

#include "Inline.h"

#include <bit>
#include <cmath>
#include <cstdint>

// One-pole smoother towards a moving target. Values closer to zero than 1.1754944e-29 are flushed, so a
// smoother heading for 0 lands on exactly 0 instead of creeping through subnormal numbers.
class Smoother {
public:
    virtual ~Smoother() = default;

    // After timeMs the remaining distance to a constant target has shrunk to 0.001 (-60 dB).
    void setup(float timeMs, float sampleRateHz);
    void setCoefficient(float newCoefficient) { coefficient = newCoefficient; }
    void reset(float newValue = 0.0f) { value = newValue; }

    CALVANE_INLINE float tick(float target) {
        float v = value + (target - value) * coefficient;
        if (!(std::fabs(v) > kFlush)) v = 0.0f;
        value = v;
        return v;
    }

    // True when a tick towards target would leave the value's bits as they are: every later tick towards
    // the same target then computes the same, so callers may skip the ticks while the target holds.
    bool restsAt(float target) const {
        Smoother next = *this;
        return std::bit_cast<std::uint32_t>(next.tick(target)) == std::bit_cast<std::uint32_t>(value);
    }

    float getValue() const { return value; }
    float getCoefficient() const { return coefficient; }
    float getTimeMs() const { return timeMs; }
    float getAngularStep() const { return angularStep; }

    static constexpr float kFlush = 1.1754944e-29f;

private:
    float value = 0.0f;
    float coefficient = 1.0f;
    float timeMs = 22.0f;
    // Radians per sample for 1 Hz; kept for owners that derive rates from it.
    float angularStep = 6.28319f / 44100.0f;
};
