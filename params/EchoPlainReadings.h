#pragma once

// A parameter's plain reading, the number a host shows on its own scale (the unit quantity of a continuous
// row, the step 1..steps, the mode 0..2, a switch 0 or 1; a time as its normalised value, since its unit
// depends on its line's switches), and the normalised value of such a number. Value texts and their
// reading back are EchoParameters.h's (writeValueText, readValueText).

#include "EchoParameters.h"

#include <algorithm>
#include <cmath>

namespace EchoParameters {

// The inverse of a continuous row's conversion to plain units.
inline float normalisedFromPlain(const Conversion& c, double plain) {
    switch (c.shape) {
    case Shape::Linear:
        return static_cast<float>((plain - c.b) / c.a);
    case Shape::Squared: {
        const double squared = (plain - c.b) / c.a;
        return squared > 0.0 ? static_cast<float>(std::sqrt(squared)) : 0.0f;
    }
    case Shape::Exponential:
        return plain > 0.0 ? static_cast<float>(std::log(plain / c.a) / std::log(static_cast<double>(c.b)))
                           : 0.0f;
    case Shape::Identity:
        break;
    }
    return static_cast<float>(plain);
}

// [any-thread]
inline double plainReading(int index, float v) {
    if (index < 0 || index >= kCount) return v;
    const Row& r = row(index);
    switch (r.kind) {
    case Kind::Switch:
        return isOn(v) ? 1.0 : 0.0;
    case Kind::Steps:
        return stepOf(index, v);
    case Kind::Modes:
        return modeOf(index, v);
    case Kind::Continuous:
        break;
    }
    return r.text == Text::Time ? v : plainValue(index, v);
}

// [any-thread] Limited to 0..1; a number that is none gives 0.
inline float normalisedFromPlainReading(int index, double plain) {
    if (!std::isfinite(plain) || index < 0 || index >= kCount) return 0.0f;
    const Row& r = row(index);
    float v = 0.0f;
    switch (r.kind) {
    case Kind::Switch:
        v = plain >= 0.5 ? 1.0f : 0.0f;
        break;
    case Kind::Steps:
        v = static_cast<float>((std::round(plain) - 1.0) / static_cast<double>(r.steps - 1));
        break;
    case Kind::Modes:
        v = r.modes->modes[static_cast<std::size_t>(std::clamp(std::round(plain), 0.0, 2.0))].value;
        break;
    case Kind::Continuous:
        v = r.text == Text::Time ? static_cast<float>(plain) : normalisedFromPlain(r.plain, plain);
        break;
    }
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

} // namespace EchoParameters
