#pragma once

#include "CPoint.h"

#include <numbers>

// A knob's angle mapping. Angles are in radians as in maths (0 pointing right, counter-clockwise
// positive, y up); the sweep starts at the start angle and turns through the range angle, which is
// negative for a clockwise sweep. The rest of the circle is the gap (at the bottom for the usual 270°
// sweep from 225° to −45°).
struct KnobGeometry {
    static constexpr double kStartAngle = 3.9269907; // 5π/4: lower left
    static constexpr double kRangeAngle = -4.712389; // −3π/2: 270° clockwise, ending lower right

    double startAngle = kStartAngle;
    double rangeAngle = kRangeAngle;
    double minimum = 0.0;
    double maximum = 1.0;
    // From compute(): value = coefficient × angle + offset along the sweep.
    double coefficient = 0.0;
    double offset = 0.0;

    KnobGeometry() { compute(); }
    // A two-position knob turns through the middle third of the usual sweep only.
    static KnobGeometry forSteps(int steps);

    void compute();
    // The angle of a value.
    double angleOf(double value) const {
        return coefficient != 0.0 ? (value - offset) / coefficient : startAngle;
    }
    // Half the angle of the gap (45° for the usual sweep).
    double gapHalfAngle() const;
    // The value along the sweep of an angle (any turn); angles in the gap give the end of the sweep
    // they are nearer to along the circle's direction of travel: the half of the gap just before the
    // start gives the minimum, the half just after the end the maximum.
    double valueOfAngle(double angle) const;
    // The value under a point relative to the knob's top-left, for a knob of that radius.
    double valueFromPoint(const CPoint& local, double radius) const;
};
