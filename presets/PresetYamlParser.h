#pragma once

#include "YamlErrorLogger.h"
#include "YamlParser.h"

class ProgramFactory;

// Reads the preset document: root key "Preset", one detail section "Params" that must be a mapping of
// parameter full names to normalised values. Each read builds one program in the factory's slot.
//
// Entry rules: a scalar must read as a number, or the document fails ("invalid scalar"); an unknown
// name logs "Warning: ignoring unrecognised parameter"; a mapping or sequence logs
// "Warning: unrecognised key (<key>) or bad value". A value that is not a finite number takes the
// parameter's default and one outside 0..1 is clamped, each with a warning, so no stored value ever
// leaves the normalised range.
class PresetYamlParser : public YamlParser {
public:
    static constexpr const char* kDocumentKey = "Preset";
    static constexpr const char* kParamsKey = "Params";
    static constexpr const char* kNotFiniteWarning =
        "Warning: parameter value is not a finite number; the default is used";
    static constexpr const char* kOutOfRangeWarning = "Warning: parameter value outside 0..1 was clamped";

    PresetYamlParser(ProgramFactory& factory, Platform::Logger& logger);

    YamlErrorLogger& getErrorLogger() { return presetErrorLogger; }

protected:
    const char* getDocumentKey() const override { return kDocumentKey; }
    void startDocument(const std::string& name) override;
    std::size_t getNumDetailSections() const override { return 1; }
    const char* getDetailSectionKey(std::size_t) const override { return kParamsKey; }
    bool isValidDetailSectionValue(std::size_t index, const YamlValue& value) const override;
    void interpretKeyValuePair(const std::string& key, const YamlValue& value) override;

private:
    ProgramFactory& factory;
    // Bound before use: the base only keeps the reference during construction.
    YamlErrorLogger presetErrorLogger;
};
