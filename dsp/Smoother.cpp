/*
 * Turns a settling time into a per-tick coefficient, leaving the smoother's current value
 * untouched.
 */
#include "Smoother.h"

#include <cmath>

void Smoother::setup(float newTimeMs, float sampleRateHz) {
    timeMs = newTimeMs;
    const double samples = static_cast<double>(newTimeMs) * sampleRateHz / 1000.0;
    // Each tick keeps 0.001^(1/samples) of the distance; 43 ms at 44100 Hz gives about 0.00364.
    coefficient = static_cast<float>(1.0 - std::pow(0.001, 1.0 / samples));
    angularStep = 6.28319f / sampleRateHz;
}
