#pragma once

// The 39 parameters as CLAP presents them, read from the parameter table: id = index; switches, steps
// and three-way modes as stepped host values (0..1, 0..steps-1, 0..2, the modes an enumeration with
// their names), everything else as the normalised 0..1 value itself. Host values and the normalised
// values the core, presets and every other format use convert here and nowhere else.

#include "ClapAbi.h"
#include "EchoParameters.h"

#include <cmath>
#include <cstdint>

namespace ClapParameterMap {

inline constexpr std::uint32_t kCount = EchoParameters::kCount;

// Host values of a stepped parameter: 0 to steps - 1; 0 for a continuous one.
constexpr int stepsOf(int index) {
    const EchoParameters::Row& r = EchoParameters::row(index);
    switch (r.kind) {
    case EchoParameters::Kind::Switch:
        return 2;
    case EchoParameters::Kind::Steps:
        return r.steps;
    case EchoParameters::Kind::Modes:
        return static_cast<int>(r.modes->modes.size());
    case EchoParameters::Kind::Continuous:
        break;
    }
    return 0;
}

// The host value of a normalised value: the step the engine hears for a stepped parameter.
inline double toHost(int index, float normalised) {
    const EchoParameters::Row& r = EchoParameters::row(index);
    switch (r.kind) {
    case EchoParameters::Kind::Switch:
        return EchoParameters::isOn(normalised) ? 1.0 : 0.0;
    case EchoParameters::Kind::Steps:
        return EchoParameters::stepOf(index, normalised) - 1;
    case EchoParameters::Kind::Modes:
        return EchoParameters::modeOf(index, normalised);
    case EchoParameters::Kind::Continuous:
        break;
    }
    return normalised;
}

// The normalised value of a host value, brought into the range (a stepped one to its nearest step).
inline float fromHost(int index, double host) {
    const int steps = stepsOf(index);
    if (steps == 0) return static_cast<float>(host < 0.0 ? 0.0 : (host > 1.0 ? 1.0 : host));
    double step = std::floor(host + 0.5);
    if (step < 0.0) step = 0.0;
    if (step > steps - 1) step = steps - 1;
    const EchoParameters::Row& r = EchoParameters::row(index);
    if (r.kind == EchoParameters::Kind::Modes) return r.modes->modes[static_cast<std::size_t>(step)].value;
    return static_cast<float>(step / (steps - 1));
}

// The parameter's description; its default is where a fresh instance starts (the start-up program's
// value), which is what hosts and validators compare a fresh instance with.
inline void describe(int index, float startValue, clap_param_info& info) {
    const EchoParameters::Row& r = EchoParameters::row(index);
    info = {};
    info.id = static_cast<clap_id>(index);
    info.flags = CLAP_PARAM_IS_AUTOMATABLE;
    const int steps = stepsOf(index);
    if (steps > 0) info.flags |= CLAP_PARAM_IS_STEPPED;
    if (r.kind == EchoParameters::Kind::Modes) info.flags |= CLAP_PARAM_IS_ENUM;
    info.cookie = nullptr;
    for (std::size_t i = 0; i + 1 < sizeof info.name && r.name[i] != 0; ++i)
        info.name[i] = r.name[i];
    info.min_value = 0.0;
    info.max_value = steps > 0 ? steps - 1 : 1.0;
    info.default_value = toHost(index, startValue);
}

} // namespace ClapParameterMap
