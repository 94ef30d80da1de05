#include "PresetYamlParser.h"

#include "ProgramFactory.h"

#include <algorithm>
#include <cmath>

PresetYamlParser::PresetYamlParser(ProgramFactory& factory, Platform::Logger& logger)
    : YamlParser(presetErrorLogger), factory(factory), presetErrorLogger(logger) {}

void PresetYamlParser::startDocument(const std::string& name) {
    factory.startNewProgram();
    factory.setName(name);
}

bool PresetYamlParser::isValidDetailSectionValue(std::size_t index, const YamlValue& value) const {
    return index == 0 && value.isMap();
}

void PresetYamlParser::interpretKeyValuePair(const std::string& key, const YamlValue& value) {
    if (!value.isScalar()) {
        errorLogger.log("Warning: unrecognised key (" + key + ") or bad value");
        return;
    }
    const double number = value.asDouble();
    const auto index = factory.findParameterIndex(key);
    if (!index) {
        errorLogger.log("Warning: ignoring unrecognised parameter");
        return;
    }
    float stored = static_cast<float>(number);
    if (!std::isfinite(number)) {
        stored = factory.getParameters().getNormalisedDefaultValue(*index);
        errorLogger.log(kNotFiniteWarning);
    } else if (number < 0.0 || number > 1.0) {
        stored = static_cast<float>(std::clamp(number, 0.0, 1.0));
        errorLogger.log(kOutOfRangeWarning);
    }
    factory.setParameterValue(key, stored);
}
