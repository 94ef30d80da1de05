#pragma once

#include "YamlErrorLogger.h"
#include "YamlParser.h"

class AppearanceFactory;

// Reads a theme document: root key "Theme" with the usual header, one detail section "Appearance" that
// must be a mapping of theme items:
//   a sequence of 3 or 4 scalars (whatever the key) is a colour: red, green, blue as integers taken
//     modulo 256, then an optional alpha number; a conversion that fails fails the file ("invalid
//     scalar"); an unknown role logs "Warning: unrecognised colour item name: <key>";
//   "decoType" names a decoration; an unknown one logs "Warning: unrecognised decoration name: <name>";
//   anything else logs "Warning: unrecognised item name: <key>".
class AppearanceYamlParser : public YamlParser {
public:
    static constexpr const char* kDocumentKey = "Theme";
    static constexpr const char* kAppearanceKey = "Appearance";
    static constexpr const char* kDecorationKey = "decoType";

    AppearanceYamlParser(AppearanceFactory& factory, Platform::Logger& logger);

    YamlErrorLogger& getErrorLogger() { return themeErrorLogger; }

protected:
    const char* getDocumentKey() const override { return kDocumentKey; }
    void startDocument(const std::string& name) override;
    std::size_t getNumDetailSections() const override { return 1; }
    const char* getDetailSectionKey(std::size_t) const override { return kAppearanceKey; }
    bool isValidDetailSectionValue(std::size_t index, const YamlValue& value) const override;
    void interpretKeyValuePair(const std::string& key, const YamlValue& value) override;

private:
    AppearanceFactory& factory;
    // Bound before use: the base only keeps the reference during construction.
    YamlErrorLogger themeErrorLogger;
};
