#pragma once

// Scalar spelling and safety limits shared by every reader and writer of our YAML documents (presets,
// themes, preferences). Locale-independent: the host's locale never changes a number's spelling.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

// Our documents are a few kilobytes with three levels; anything far beyond is refused before the YAML
// library sees it, because the library's parser recurses per nesting level and a long document of
// unknown keys would flood the message log.
inline constexpr std::size_t kMaxYamlDocumentBytes = 1024 * 1024;
inline constexpr int kMaxYamlNesting = 32;
inline constexpr std::size_t kMaxYamlSectionEntries = 1000;

struct YamlTextProblem {
    int line = 1; // 1-based, like the positions in our messages
    int column = 1;
    std::string message;
};

// Finds a document that is too large or nested too deeply. The nesting count is an estimate that never
// undercounts flow nesting and counts block nesting by indentation steps and "- "/"? " indicators.
std::optional<YamlTextProblem> checkYamlTextLimits(std::string_view text);

// A decimal number (optional sign, digits with an optional point, optional exponent) followed by nothing
// but white space, or one of the YAML spellings of infinity and not-a-number.
bool parseYamlFloat(std::string_view text, double& value);
// An optional sign and decimal digits followed by nothing but white space, within the range of int.
bool parseYamlInteger(std::string_view text, int& value);

// General notation with at most significantDigits digits and no trailing zeros ("0.5", "1", "1e-05");
// ".nan", ".inf" and "-.inf" for values that are not finite.
std::string formatYamlNumber(double value, int significantDigits);
// Plain when a reader gives back the same text and nobody could take it for a number, boolean or null;
// otherwise double-quoted with escapes. Valid UTF-8 is kept as it is; other bytes become \x escapes.
std::string formatYamlString(std::string_view text);
// Whether formatYamlString leaves the text as it is.
bool isPlainYamlString(std::string_view text);

} // namespace Platform
