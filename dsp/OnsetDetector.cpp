#include "OnsetDetector.h"

#include <algorithm>
#include <cmath>

OnsetDetector::OnsetDetector() {
    redesign(44100);
}

void OnsetDetector::redesign(int rateHz) {
    const int rate = std::max(1, rateHz);
    rPrime = std::max(22050.0, static_cast<double>(rate));
    coefficient = std::exp(-1000.0 / (rPrime * timeMs));
    lowPass.setBiquad(Biquad::kLowPass, 40.0 / rate, 0.5, 1.0);
    designRate = rateHz;
}
