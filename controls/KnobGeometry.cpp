#include "KnobGeometry.h"

#include <cmath>

KnobGeometry KnobGeometry::forSteps(int steps) {
    KnobGeometry geometry;
    if (steps == 2) {
        geometry.startAngle = kStartAngle + kRangeAngle / 3.0;
        geometry.rangeAngle = kRangeAngle / 3.0;
        geometry.compute();
    }
    return geometry;
}

void KnobGeometry::compute() {
    coefficient = rangeAngle != 0.0 ? (maximum - minimum) / rangeAngle : 0.0;
    offset = minimum - coefficient * startAngle;
}

double KnobGeometry::gapHalfAngle() const {
    return (2.0 * std::numbers::pi - std::abs(rangeAngle)) / 2.0;
}

double KnobGeometry::valueOfAngle(double angle) const {
    constexpr double kTurn = 2.0 * std::numbers::pi;
    const double sweep = std::abs(rangeAngle);
    if (!(sweep > 0.0) || !std::isfinite(angle)) return minimum;
    // How far the angle lies along the sweep's direction from its start, 0..2π.
    double along = rangeAngle < 0.0 ? startAngle - angle : angle - startAngle;
    along = std::fmod(along, kTurn);
    if (along < 0.0) along += kTurn;
    if (along <= sweep) return minimum + along / sweep * (maximum - minimum);
    return along - sweep <= (kTurn - sweep) / 2.0 ? maximum : minimum;
}

double KnobGeometry::valueFromPoint(const CPoint& local, double radius) const {
    return valueOfAngle(std::atan2(radius - local.y, local.x - radius));
}
