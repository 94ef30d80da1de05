#include "Parameters.h"

ParameterDefinition& Parameters::define(std::size_t id, const char* name, float normalisedDefault,
                                        bool dynamicLabel) {
    definitions.push_back(std::make_unique<ParameterDefinition>(id, name, normalisedDefault, dynamicLabel));
    return *definitions.back();
}

ParameterDefinition& Parameters::define(std::size_t id, const char* name, float normalisedDefault,
                                        const char* label) {
    definitions.push_back(std::make_unique<ParameterDefinition>(id, name, normalisedDefault, label));
    return *definitions.back();
}
