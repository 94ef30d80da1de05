/*
 * Designs a second-order section by computing its five coefficients from frequencies in Hz, and
 * evaluates the resulting response. Each setter also remembers its arguments, which lets
 * setSampleRate repeat the designs at a new rate. Until a first design is made the coefficients
 * are zero and the output is silent.
 */
#include "MultiButterworth.h"

#include <cmath>
#include <complex>

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kSqrt2 = 1.4142135623730951;
} // namespace

void MultiButterworth::setLowPass(float cutoffHz) {
    lowPassHz = cutoffHz;
    // The tangent bends the frequency scale so the cutoff lands exactly where asked; it must lie
    // above 0 and below half the sample rate. At a quarter of the rate c is 1, giving a0 = 0.293,
    // b1 = 0 and b2 = 0.172.
    const double c = 1.0 / std::tan(kPi * cutoffHz / sampleRate);
    a0 = 1.0 / (1.0 + kSqrt2 * c + c * c);
    a1 = 2.0 * a0;
    a2 = a0;
    b1 = 2.0 * (1.0 - c * c) * a0;
    b2 = (1.0 - kSqrt2 * c + c * c) * a0;
}

void MultiButterworth::setHighPass(float cutoffHz) {
    highPassHz = cutoffHz;
    const double c = std::tan(kPi * cutoffHz / sampleRate);
    a0 = 1.0 / (1.0 + kSqrt2 * c + c * c);
    a1 = -2.0 * a0;
    a2 = a0;
    b1 = 2.0 * (c * c - 1.0) * a0;
    b2 = (1.0 - kSqrt2 * c + c * c) * a0;
}

void MultiButterworth::setBandPass(float centreHz, float widthHz) {
    bandPassCentreHz = centreHz;
    bandPassWidthHz = widthHz;
    // Width alone sets c and centre alone sets d, so the two can be tuned independently.
    const double c = 1.0 / std::tan(kPi * widthHz / sampleRate);
    const double d = 2.0 * std::cos(2.0 * kPi * centreHz / sampleRate);
    a0 = 1.0 / (1.0 + c);
    a1 = 0.0;
    a2 = -a0;
    b1 = -c * d * a0;
    b2 = (c - 1.0) * a0;
}

void MultiButterworth::setBandReject(float centreHz, float widthHz) {
    bandRejectCentreHz = centreHz;
    bandRejectWidthHz = widthHz;
    const double c = std::tan(kPi * widthHz / sampleRate);
    const double d = std::cos(2.0 * kPi * centreHz / sampleRate);
    a0 = 1.0 / (1.0 + c);
    a1 = -2.0 * d * a0;
    a2 = a0;
    b1 = a1;
    b2 = (1.0 - c) * a0;
}

void MultiButterworth::setSampleRate(float rateHz) {
    reset();
    sampleRate = rateHz;
    setLowPass(lowPassHz);
    setHighPass(highPassHz);
    setBandPass(bandPassCentreHz, bandPassWidthHz);
    setBandReject(bandRejectCentreHz, bandRejectWidthHz);
}

double MultiButterworth::response(double frequencyHz) const {
    // Evaluates the transfer function on the unit circle; b1 and b2 are added here because process
    // subtracts them.
    const std::complex<double> zInv = std::polar(1.0, -2.0 * kPi * frequencyHz / sampleRate);
    const std::complex<double> num = a0 + (a1 + a2 * zInv) * zInv;
    const std::complex<double> den = 1.0 + (b1 + b2 * zInv) * zInv;
    return std::abs(num / den);
}
