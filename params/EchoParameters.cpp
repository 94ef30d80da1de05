#include "EchoParameters.h"

#include "Parameters.h"

namespace EchoParameters {

void defineAll(Parameters& parameters) {
    for (int i = 0; i < kCount; ++i) {
        const Row& r = row(i);
        if (r.label != nullptr)
            parameters.define(static_cast<std::size_t>(i), r.name, r.defaultValue, r.label);
        else
            parameters.define(static_cast<std::size_t>(i), r.name, r.defaultValue, false);
    }
}

} // namespace EchoParameters
