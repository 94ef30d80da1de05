#include "ProgramFactory.h"

#include "Platform.h"
#include "YamlText.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

ProgramFactory::ProgramFactory(const Parameters& parameters, const char* productName, const char* version,
                               Platform::Logger& logger)
    : parameters(parameters), productName(productName != nullptr ? productName : ""),
      version(version != nullptr ? version : ""), logger(logger), parser(*this, logger) {
    for (std::size_t index = 0; index < parameters.getCount(); ++index)
        parameterIndexByName.emplace(parameters.getFullName(index), index);
}

ProgramFactory::~ProgramFactory() = default;

void ProgramFactory::startNewProgram() {
    programUnderConstruction = std::make_unique<Program>(parameters.getCount(), makingFactoryPresets);
    for (std::size_t index = 0; index < parameters.getCount(); ++index)
        programUnderConstruction->setInitialParameterValue(index,
                                                           parameters.getNormalisedDefaultValue(index));
}

void ProgramFactory::setName(const std::string& name) {
    if (programUnderConstruction) programUnderConstruction->setName(name);
}

void ProgramFactory::setName(const char* name) {
    if (programUnderConstruction) programUnderConstruction->setName(name);
}

std::optional<std::size_t> ProgramFactory::findParameterIndex(std::string_view fullName) const {
    const auto found = parameterIndexByName.find(fullName);
    if (found == parameterIndexByName.end()) return std::nullopt;
    return found->second;
}

bool ProgramFactory::setParameterValue(const std::string& fullName, float value) {
    const auto index = findParameterIndex(fullName);
    if (!index || !programUnderConstruction) return false;
    programUnderConstruction->setInitialParameterValue(*index, value);
    return true;
}

std::unique_ptr<Program> ProgramFactory::loadYamlPreset(const std::string& path) {
    programUnderConstruction.reset();
    YamlErrorLogger& errors = parser.getErrorLogger();
    errors.clear();
    errors.setFilePath(path);
    if (!parser.parseFile(path) || !programUnderConstruction) {
        abandonProgram();
        return nullptr;
    }
    programUnderConstruction->setFilePath(path);
    return getProgram();
}

std::unique_ptr<Program> ProgramFactory::loadYamlChunk(const std::string& text) {
    const bool previousMode = makingFactoryPresets;
    makingFactoryPresets = true;
    programUnderConstruction.reset();
    parser.getErrorLogger().clear();
    const bool parsed = parser.parseString(text);
    makingFactoryPresets = previousMode;
    if (!parsed || !programUnderConstruction) {
        abandonProgram();
        return nullptr;
    }
    return getProgram();
}

std::size_t ProgramFactory::loadOldStyleProgramChunk(const unsigned char* data, std::size_t length,
                                                     const ParameterIdMap& map) {
    constexpr std::size_t kNameBytes = 24;
    constexpr std::size_t kNameCharacters = 23;
    const std::size_t recordBytes = kNameBytes + 4 * map.getCount();
    if (data == nullptr || !programUnderConstruction) return recordBytes;

    const char* nameStart = reinterpret_cast<const char*>(data);
    programUnderConstruction->setName(
        std::string(nameStart, strnlen(nameStart, std::min(kNameCharacters, length))));
    for (std::size_t oldId = 0; oldId < map.getCount(); ++oldId) {
        const std::size_t index = map.getNewIdForOldParameter(oldId);
        const std::size_t offset = kNameBytes + 4 * oldId;
        if (index == ParameterIdMap::kIgnore || index >= parameters.getCount()) continue;
        if (offset + 4 > length) break;
        float value = 0.0f;
        std::memcpy(&value, data + offset, sizeof value); // old banks are in this machine's byte order
        // Old files are as untrusted as any other: the engine only ever sees normalised values.
        if (!std::isfinite(value)) value = parameters.getNormalisedDefaultValue(index);
        programUnderConstruction->setInitialParameterValue(index, std::clamp(value, 0.0f, 1.0f));
    }
    return recordBytes;
}

std::string ProgramFactory::getYamlForProgram(const Program* program, bool /*forHostChunk*/) const {
    if (program == nullptr) {
        logger.addMessage("No program to save");
        return {};
    }
    std::string text = "---\nPreset:\n";
    text +=
        std::string("  ") + YamlParser::kProductKey + ": " + Platform::formatYamlString(productName) + "\n";
    text += std::string("  ") + YamlParser::kVersionKey + ": " + Platform::formatYamlString(version) + "\n";
    text += std::string("  ") + YamlParser::kFormatKey + ": " + std::to_string(kFormatNumber) + "\n";
    text += std::string("  ") + YamlParser::kNameKey + ": " + Platform::formatYamlString(program->getName()) +
            "\n";
    text += std::string(PresetYamlParser::kParamsKey) + ":\n";
    for (std::size_t index = 0; index < parameters.getCount(); ++index) {
        text += "  " + Platform::formatYamlString(parameters.getFullName(index)) + ": " +
                Platform::formatYamlNumber(program->getParameterValue(index), kSignificantDigits) + "\n";
    }
    return text;
}

bool ProgramFactory::saveProgramToYamlFile(const Program* program, const std::string& path) const {
    if (program == nullptr) return false;
    switch (Platform::writeFileAtomically(path, getYamlForProgram(program, false))) {
    case Platform::FileWriteResult::written:
        return true;
    case Platform::FileWriteResult::cannotCreate:
        logger.addMessage("Failed to create preset file " + path + " for program " + program->getName());
        return false;
    case Platform::FileWriteResult::writeFailed:
        // A full disk, a quota, an I/O error: the old file is still there, and the log says why.
        logger.addMessage("Failed to write preset file " + path + " for program " + program->getName() +
                          ": " + std::strerror(errno));
        return false;
    }
    return false;
}
