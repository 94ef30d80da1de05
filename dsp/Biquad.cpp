#include "Biquad.h"

#include <cmath>
#include <complex>

Biquad::Biquad(int type, double Fc, double Q, double peakGainDb) {
    setBiquad(type, Fc, Q, peakGainDb);
}

void Biquad::setBiquad(int newType, double newFc, double newQ, double peakGainDb) {
    type = newType;
    Fc = newFc;
    Q = newQ;
    peakGain = peakGainDb;
    calcBiquad();
}

void Biquad::setType(int newType) {
    type = newType;
    calcBiquad();
    z1 = z2 = 0.0;
}

void Biquad::setQ(double newQ) {
    Q = newQ;
    calcBiquad();
}

void Biquad::setFc(double newFc) {
    Fc = newFc;
    calcBiquad();
}

void Biquad::setPeakGain(double peakGainDb) {
    peakGain = peakGainDb;
    calcBiquad();
}

void Biquad::calcBiquad() {
    constexpr double kPi = 3.141592653589793;
    constexpr double kSqrt2 = 1.4142135623730951;
    const double V = std::pow(10.0, std::fabs(peakGain) / 20.0);
    const double K = std::tan(kPi * Fc);
    const double KK = K * K;
    double norm = 0.0;
    switch (type) {
    case kLowPass:
        norm = 1.0 / (1.0 + K / Q + KK);
        a0 = KK * norm;
        a1 = 2.0 * a0;
        a2 = a0;
        b1 = 2.0 * (KK - 1.0) * norm;
        b2 = (1.0 - K / Q + KK) * norm;
        break;
    case kHighPass:
        norm = 1.0 / (1.0 + K / Q + KK);
        a0 = norm;
        a1 = -2.0 * a0;
        a2 = a0;
        b1 = 2.0 * (KK - 1.0) * norm;
        b2 = (1.0 - K / Q + KK) * norm;
        break;
    case kBandPass:
        norm = 1.0 / (1.0 + K / Q + KK);
        a0 = K / Q * norm;
        a1 = 0.0;
        a2 = -a0;
        b1 = 2.0 * (KK - 1.0) * norm;
        b2 = (1.0 - K / Q + KK) * norm;
        break;
    case kNotch:
        norm = 1.0 / (1.0 + K / Q + KK);
        a0 = (1.0 + KK) * norm;
        a1 = 2.0 * (KK - 1.0) * norm;
        a2 = a0;
        b1 = a1;
        b2 = (1.0 - K / Q + KK) * norm;
        break;
    case kPeak:
        if (peakGain >= 0.0) {
            norm = 1.0 / (1.0 + K / Q + KK);
            a0 = (1.0 + V * K / Q + KK) * norm;
            a1 = 2.0 * (KK - 1.0) * norm;
            a2 = (1.0 - V * K / Q + KK) * norm;
            b1 = a1;
            b2 = (1.0 - K / Q + KK) * norm;
        } else {
            norm = 1.0 / (1.0 + V * K / Q + KK);
            a0 = (1.0 + K / Q + KK) * norm;
            a1 = 2.0 * (KK - 1.0) * norm;
            a2 = (1.0 - K / Q + KK) * norm;
            b1 = a1;
            b2 = (1.0 - V * K / Q + KK) * norm;
        }
        break;
    case kLowShelf:
        if (peakGain >= 0.0) {
            norm = 1.0 / (1.0 + kSqrt2 * K + KK);
            a0 = (1.0 + std::sqrt(2.0 * V) * K + V * KK) * norm;
            a1 = 2.0 * (V * KK - 1.0) * norm;
            a2 = (1.0 - std::sqrt(2.0 * V) * K + V * KK) * norm;
            b1 = 2.0 * (KK - 1.0) * norm;
            b2 = (1.0 - kSqrt2 * K + KK) * norm;
        } else {
            norm = 1.0 / (1.0 + std::sqrt(2.0 * V) * K + V * KK);
            a0 = (1.0 + kSqrt2 * K + KK) * norm;
            a1 = 2.0 * (KK - 1.0) * norm;
            a2 = (1.0 - kSqrt2 * K + KK) * norm;
            b1 = 2.0 * (V * KK - 1.0) * norm;
            b2 = (1.0 - std::sqrt(2.0 * V) * K + V * KK) * norm;
        }
        break;
    case kHighShelf:
        if (peakGain >= 0.0) {
            norm = 1.0 / (1.0 + kSqrt2 * K + KK);
            a0 = (V + std::sqrt(2.0 * V) * K + KK) * norm;
            a1 = 2.0 * (KK - V) * norm;
            a2 = (V - std::sqrt(2.0 * V) * K + KK) * norm;
            b1 = 2.0 * (KK - 1.0) * norm;
            b2 = (1.0 - kSqrt2 * K + KK) * norm;
        } else {
            norm = 1.0 / (V + std::sqrt(2.0 * V) * K + KK);
            a0 = (1.0 + kSqrt2 * K + KK) * norm;
            a1 = 2.0 * (KK - 1.0) * norm;
            a2 = (1.0 - kSqrt2 * K + KK) * norm;
            b1 = 2.0 * (KK - V) * norm;
            b2 = (V - std::sqrt(2.0 * V) * K + KK) * norm;
        }
        break;
    default:
        // An unknown type keeps the previous coefficients.
        break;
    }
}

double Biquad::response(double f) const {
    const std::complex<double> zInv = std::polar(1.0, -2.0 * 3.141592653589793 * f);
    const std::complex<double> num = a0 + (a1 + a2 * zInv) * zInv;
    const std::complex<double> den = 1.0 + (b1 + b2 * zInv) * zInv;
    return std::abs(num / den);
}
