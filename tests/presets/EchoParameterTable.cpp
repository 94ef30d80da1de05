#include "EchoParameterTable.h"

const std::array<EchoParameterRow, 39> kEchoParameterRows{{
    {"input", 0.786f, nullptr},
    {"mix", 0.5f, nullptr},
    {"time 1", 10.0f / 96.0f, nullptr},
    {"sync 1", 1.0f, nullptr},
    {"Line 1 On", 1.0f, nullptr},
    {"rate 1", 0.5f, "Hz"},
    {"depth 1", 0.0f, nullptr},
    {"div 1", 0.0f, nullptr},
    {"feed 1", 0.46f, nullptr},
    {"LP1", 1.0f, "Hz"},
    {"HP1", 0.1f, "Hz"},
    {"pitch 1", 0.5f, "st"},
    {"phase 1", 0.0f, nullptr},
    {"level 1", 0.5f, nullptr},
    {"pan 1", 0.5f, nullptr},
    {"time 2", 10.0f / 96.0f, nullptr},
    {"sync 2", 1.0f, nullptr},
    {"Line 2 On", 1.0f, nullptr},
    {"rate 2", 0.5f, "Hz"},
    {"depth 2", 0.0f, nullptr},
    {"div 2", 0.0f, nullptr},
    {"feed 2", 0.46f, nullptr},
    {"LP2", 1.0f, "Hz"},
    {"HP2", 0.1f, "Hz"},
    {"pitch 2", 0.5f, "st"},
    {"phase 2", 0.0f, nullptr},
    {"level 2", 0.5f, nullptr},
    {"pan 2", 0.5f, nullptr},
    {"link LPHPs", 0.0f, nullptr},
    {"link Feeds", 0.0f, nullptr},
    {"link levels", 0.0f, nullptr},
    {"crossfeed", 0.0f, nullptr},
    {"dry", 0.8f, nullptr},
    {"tape comp", 0.5f, nullptr},
    {"ana drift", 0.0f, nullptr},
    {"env time 1", 0.5f, nullptr},
    {"env time 2", 0.5f, nullptr},
    {"triplets 1", 0.0f, nullptr},
    {"triplets 2", 0.0f, nullptr},
}};

void defineEchoParameters(Parameters& parameters) {
    for (std::size_t index = 0; index < kEchoParameterRows.size(); ++index) {
        const EchoParameterRow& row = kEchoParameterRows[index];
        if (row.label != nullptr)
            parameters.define(index, row.name, row.normalisedDefault, row.label);
        else
            parameters.define(index, row.name, row.normalisedDefault, false);
    }
}
