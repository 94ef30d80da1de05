#include "GrainShifter.h"

#include <cmath>

void GrainShifter::setScale(double samplesPerSecond) {
    scale = samplesPerSecond;
    // Longest reachable tap delay: 0.1 s base plus a sweep of (1 - 2^-0.5) / 1.96 Hz, just under 0.25 s,
    // and the interpolator's three neighbours.
    const double longestSamples = 0.25 * samplesPerSecond + 4.0;
    int size = kBaseRingSize;
    while (size < kMaxRingSize && static_cast<double>(size) < longestSamples)
        size *= 2;
    ringMask = size - 1;
    writeIndex &= ringMask;
}
