#include "YamlParser.h"

#include "Platform.h"
#include "YamlReadError.h"
#include "YamlText.h"
#include "YamlValueNode.h"

#include <algorithm>
#include <sstream>

namespace {

int lineOf(const YAML::Mark& mark) {
    return std::max(mark.line, 0) + 1;
}
int columnOf(const YAML::Mark& mark) {
    return std::max(mark.column, 0) + 1;
}

YAML::Node requireKey(const YAML::Node& map, const char* key) {
    // Indexing into a scalar or an empty value is a dereference error without a position: the null
    // mark, line and column -1, reported as 0.
    if (map.IsScalar() || map.IsNull()) throw YamlReadError(0, 0, "bad dereference");
    if (map.IsMap()) {
        const YAML::Node value = map[key]; // const lookup: never inserts
        if (value.IsDefined()) return value;
    }
    throw YamlReadError(lineOf(map.Mark()), columnOf(map.Mark()), std::string("key not found: ") + key);
}

} // namespace

void YamlParser::logError(int line, int column, const std::string& message) {
    errorLogger.log("YAML error at line " + std::to_string(line) + ", column " + std::to_string(column) +
                    ": " + message);
}

bool YamlParser::parseFile(const std::string& path) {
    // Never a FIFO or a device: one in a preset or theme folder would block the host.
    std::string text;
    if (!Platform::readRegularFile(path, Platform::kMaxYamlDocumentBytes, text)) return false;
    return parseText(text);
}

bool YamlParser::parseString(const std::string& text) {
    return parseText(text);
}

bool YamlParser::parse(std::istream& stream) {
    // Reading stops just past the limit: enough to refuse an oversized document without holding it all.
    std::string text;
    char buffer[16384];
    while (text.size() <= Platform::kMaxYamlDocumentBytes) {
        stream.read(buffer, sizeof buffer);
        const std::streamsize count = stream.gcount();
        if (count <= 0) break;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    return parseText(text);
}

bool YamlParser::parseText(const std::string& text) {
    try {
        if (const auto problem = Platform::checkYamlTextLimits(text)) {
            logError(problem->line, problem->column, problem->message);
            return false;
        }
        {
            std::istringstream probe(text);
            const YAML::Parser parser(probe);
            if (!parser) return false; // no document at all
        }
        return readDocument(YamlValue(YamlValue::Node{YAML::Load(text)}));
    } catch (const YamlReadError& error) {
        logError(error.getLine(), error.getColumn(), error.what());
    } catch (const YAML::Exception& error) {
        logError(lineOf(error.mark), columnOf(error.mark), error.msg);
    } catch (...) {
        errorLogger.log("YAML parsing failure");
    }
    return false;
}

bool YamlParser::parse(const YamlValue& document) {
    try {
        return readDocument(document);
    } catch (const YamlReadError& error) {
        logError(error.getLine(), error.getColumn(), error.what());
    } catch (const YAML::Exception& error) {
        logError(lineOf(error.mark), columnOf(error.mark), error.msg);
    } catch (...) {
        errorLogger.log("YAML parsing failure");
    }
    return false;
}

bool YamlParser::readDocument(const YamlValue& document) {
    const YAML::Node& root = document.node().yaml;
    const YAML::Node header = requireKey(root, getDocumentKey());
    requireKey(header, kProductKey);
    requireKey(header, kVersionKey);
    const YAML::Node formatNode = requireKey(header, kFormatKey);
    const YAML::Node nameNode = requireKey(header, kNameKey);
    // All four keys must exist before any of their values is looked at.
    YamlValue(YamlValue::Node{formatNode}).asInt(); // any integer will do
    // An empty "name:" is a YAML null, no scalar: it fails like a mapping or a sequence would.
    const std::string name = YamlValue(YamlValue::Node{nameNode}).asString();
    startDocument(name);
    errorLogger.setName(name);

    for (std::size_t section = 0; section < getNumDetailSections(); ++section) {
        const char* sectionKey = getDetailSectionKey(section);
        const YAML::Node entries = requireKey(root, sectionKey);
        if (!isValidDetailSectionValue(section, YamlValue(YamlValue::Node{entries}))) {
            errorLogger.log("Invalid YAML document structure");
            abandonDocument();
            return false;
        }
        if (!entries.IsMap()) continue;
        if (entries.size() > Platform::kMaxYamlSectionEntries)
            throw YamlReadError(lineOf(entries.Mark()), columnOf(entries.Mark()),
                                "more than " + std::to_string(Platform::kMaxYamlSectionEntries) +
                                    " entries in section " + sectionKey);
        for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
            const std::string key = YamlValue(YamlValue::Node{entry->first}).asString();
            errorLogger.setKey(key);
            interpretKeyValuePair(key, YamlValue(YamlValue::Node{entry->second}));
        }
    }
    endDocument();
    return true;
}
