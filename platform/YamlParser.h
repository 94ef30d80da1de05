#pragma once

#include "YamlErrorLogger.h"
#include "YamlValue.h"

#include <cstddef>
#include <iosfwd>
#include <string>

// Generic reader of our YAML documents: a root key holding the header ("product", "version", "format",
// "name") and detail sections of key/value entries handed to the subclass one by one. Only the first
// document of a text is read. Every problem becomes a message in the log (see YamlErrorLogger) and a
// false result; no exception leaves these calls.
//
// Messages: "YAML error at line L, column C: " followed by "key not found: <key>", "invalid scalar",
// "bad dereference" (a key looked up in a scalar or empty value; line and column 0), the YAML library's
// own text for syntax errors, or for documents refused before parsing
// "nesting deeper than 32 levels", "document larger than 1048576 bytes" or
// "more than 1000 entries in section <key>"; "Invalid YAML document structure" for a section the
// subclass refuses; "YAML parsing failure" for anything else.
class YamlParser {
public:
    static constexpr const char* kProductKey = "product";
    static constexpr const char* kVersionKey = "version";
    static constexpr const char* kFormatKey = "format";
    static constexpr const char* kNameKey = "name";

    explicit YamlParser(YamlErrorLogger& errorLogger) : errorLogger(errorLogger) {}
    virtual ~YamlParser() = default;
    YamlParser(const YamlParser&) = delete;
    YamlParser& operator=(const YamlParser&) = delete;

    // A file that cannot be opened, or a text without any document, fails without a message.
    bool parseFile(const std::string& path);
    bool parseString(const std::string& text);
    bool parse(std::istream& stream);
    // An already parsed document.
    bool parse(const YamlValue& document);

protected:
    virtual const char* getDocumentKey() const = 0;
    virtual void startDocument(const std::string& name) = 0;
    virtual void abandonDocument() {}
    virtual void endDocument() {}
    virtual std::size_t getNumDetailSections() const = 0;
    virtual const char* getDetailSectionKey(std::size_t index) const = 0;
    virtual bool isValidDetailSectionValue(std::size_t index, const YamlValue& value) const = 0;
    // May raise YamlReadError (through the YamlValue conversions) to fail the whole document.
    virtual void interpretKeyValuePair(const std::string& key, const YamlValue& value) = 0;

    YamlErrorLogger& errorLogger;

private:
    bool parseText(const std::string& text);
    bool readDocument(const YamlValue& document);
    void logError(int line, int column, const std::string& message);
};
