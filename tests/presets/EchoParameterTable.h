#pragma once

#include "Parameters.h"

#include <array>
#include <cstddef>

// The echo's 39 parameters as hosts and preset files know them: names (the preset keys), normalised
// defaults and unit labels. The engine defines the same set; the preset tests build their own so they
// do not depend on it.
struct EchoParameterRow {
    const char* name;
    float normalisedDefault;
    const char* label; // null: defined with the flag form (no label)
};

extern const std::array<EchoParameterRow, 39> kEchoParameterRows;

void defineEchoParameters(Parameters& parameters);
