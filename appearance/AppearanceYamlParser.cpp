#include "AppearanceYamlParser.h"

#include "AppearanceFactory.h"

#include <cstdint>

namespace {
// Only the low 8 bits count, so 300 gives 44 and -1 gives 255.
std::uint8_t lowByte(int value) {
    return static_cast<std::uint8_t>(static_cast<unsigned>(value) & 0xffu);
}
} // namespace

AppearanceYamlParser::AppearanceYamlParser(AppearanceFactory& factory, Platform::Logger& logger)
    : YamlParser(themeErrorLogger), factory(factory), themeErrorLogger(logger) {}

void AppearanceYamlParser::startDocument(const std::string& name) {
    factory.startNewAppearance();
    factory.setName(name);
}

bool AppearanceYamlParser::isValidDetailSectionValue(std::size_t index, const YamlValue& value) const {
    return index == 0 && value.isMap();
}

void AppearanceYamlParser::interpretKeyValuePair(const std::string& key, const YamlValue& value) {
    if (value.isSequence() && (value.size() == 3 || value.size() == 4)) {
        AppearanceColourItem colour;
        colour.red = lowByte(value.element(0).asInt());
        colour.green = lowByte(value.element(1).asInt());
        colour.blue = lowByte(value.element(2).asInt());
        colour.alpha = value.size() == 4 ? static_cast<float>(value.element(3).asDouble()) : 1.0f;
        if (!factory.setColourValue(key, colour))
            errorLogger.log("Warning: unrecognised colour item name: " + key);
        return;
    }
    if (key == kDecorationKey) {
        const std::string decoration = value.asString();
        if (!factory.setDecorationValue(decoration))
            errorLogger.log("Warning: unrecognised decoration name: " + decoration);
        return;
    }
    errorLogger.log("Warning: unrecognised item name: " + key);
}
