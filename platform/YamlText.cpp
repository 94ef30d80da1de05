// Sections: limits · numbers · strings.

#include "YamlText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace Platform {

// ------------------------------------------------------------------------------------------------ limits

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}
bool endsToken(std::string_view text, std::size_t i) {
    return i >= text.size() || isBlank(text[i]) || text[i] == '\n';
}

// Walks the text once, keeping just enough YAML lexical state (quotes, flow brackets, block indentation,
// block scalars, comments) to bound how deep the library's parser would recurse.
class NestingScanner {
public:
    explicit NestingScanner(std::string_view text) : text(text) {}

    std::optional<YamlTextProblem> run() {
        while (position < text.size()) {
            lineStart = position;
            if (quote == Quote::none && flowDepth == 0) {
                if (skipBlockScalarLine()) continue;
                if (auto problem = readIndentation()) return problem;
            }
            if (auto problem = scanRestOfLine()) return problem;
            if (position < text.size()) { // the line break
                ++position;
                ++line;
            }
        }
        return std::nullopt;
    }

private:
    enum class Quote { none, single, twin };

    std::optional<YamlTextProblem> checkDepth() const {
        if (static_cast<int>(blockColumns.size()) + flowDepth <= kMaxYamlNesting) return std::nullopt;
        return YamlTextProblem{line, static_cast<int>(position - lineStart) + 1,
                               "nesting deeper than " + std::to_string(kMaxYamlNesting) + " levels"};
    }

    std::size_t indentationAt(std::size_t from) const {
        std::size_t end = from;
        while (end < text.size() && text[end] == ' ')
            ++end;
        return end - from;
    }

    bool isBlankOrCommentLine(std::size_t contentStart) const {
        return contentStart >= text.size() || text[contentStart] == '\n' || text[contentStart] == '\r' ||
               text[contentStart] == '#';
    }

    void skipToLineEnd() {
        while (position < text.size() && text[position] != '\n')
            ++position;
    }

    // Lines of a literal or folded block scalar are text, whatever their indentation.
    bool skipBlockScalarLine() {
        if (blockScalarIndent < 0) return false;
        const std::size_t indent = indentationAt(position);
        if (isBlankOrCommentLine(position + indent) || static_cast<int>(indent) > blockScalarIndent) {
            skipToLineEnd();
            if (position < text.size()) {
                ++position;
                ++line;
            }
            return true;
        }
        blockScalarIndent = -1;
        return false;
    }

    std::optional<YamlTextProblem> readIndentation() {
        const std::size_t indent = indentationAt(position);
        lineIndent = static_cast<int>(indent);
        std::size_t cursor = position + indent;
        atNodeStart = true;
        if (isBlankOrCommentLine(cursor)) return std::nullopt;
        if (indent == 0 && (text.substr(cursor, 3) == "---" || text.substr(cursor, 3) == "...") &&
            endsToken(text, cursor + 3)) {
            blockColumns.clear(); // a new document starts from the top level
            position = cursor + 3;
            return std::nullopt;
        }
        while (!blockColumns.empty() && blockColumns.back() > lineIndent)
            blockColumns.pop_back();
        if (blockColumns.empty() || blockColumns.back() < lineIndent) blockColumns.push_back(lineIndent);
        position = cursor;
        if (auto problem = checkDepth()) return problem;
        // Compact nesting on one line: "- - - x" or "? - x" opens one collection per indicator.
        while (position < text.size() && (text[position] == '-' || text[position] == '?') &&
               endsToken(text, position + 1)) {
            ++position;
            while (position < text.size() && isBlank(text[position]))
                ++position;
            blockColumns.push_back(static_cast<int>(position - lineStart));
            if (auto problem = checkDepth()) return problem;
        }
        return std::nullopt;
    }

    std::optional<YamlTextProblem> scanRestOfLine() {
        while (position < text.size() && text[position] != '\n') {
            const char c = text[position];
            if (quote == Quote::twin) {
                if (c == '\\' && position + 1 < text.size() && text[position + 1] != '\n')
                    position += 2;
                else {
                    if (c == '"') quote = Quote::none;
                    ++position;
                }
                continue;
            }
            if (quote == Quote::single) {
                if (c == '\'' && position + 1 < text.size() && text[position + 1] == '\'')
                    position += 2;
                else {
                    if (c == '\'') quote = Quote::none;
                    ++position;
                }
                continue;
            }
            if (isBlank(c)) {
                ++position;
                continue;
            }
            if (c == '#' && (position == lineStart || isBlank(text[position - 1]))) {
                skipToLineEnd();
                break;
            }
            if (atNodeStart && (c == '"' || c == '\'')) {
                quote = c == '"' ? Quote::twin : Quote::single;
                atNodeStart = false;
                ++position;
                continue;
            }
            if ((c == '[' || c == '{') && (atNodeStart || flowDepth > 0)) {
                ++flowDepth;
                if (auto problem = checkDepth()) return problem;
                ++position;
                atNodeStart = true;
                continue;
            }
            if (flowDepth > 0 && (c == ']' || c == '}' || c == ',')) {
                if (c != ',') --flowDepth;
                atNodeStart = c == ',';
                ++position;
                continue;
            }
            if (c == ':' && (flowDepth > 0 || endsToken(text, position + 1))) {
                atNodeStart = true;
                ++position;
                continue;
            }
            if (atNodeStart && flowDepth == 0 && (c == '|' || c == '>')) {
                blockScalarIndent = lineIndent;
                skipToLineEnd();
                break;
            }
            if (atNodeStart && (c == '&' || c == '!')) { // an anchor or tag precedes the node itself
                while (!endsToken(text, position))
                    ++position;
                continue;
            }
            atNodeStart = false;
            ++position;
        }
        return std::nullopt;
    }

    std::string_view text;
    std::size_t position = 0;
    std::size_t lineStart = 0;
    int line = 1;
    int lineIndent = 0;
    std::vector<int> blockColumns; // columns of the open block collections, increasing
    int flowDepth = 0;
    int blockScalarIndent = -1; // ≥ 0 while inside a block scalar introduced on a line of that indent
    Quote quote = Quote::none;
    bool atNodeStart = true;
};

} // namespace

std::optional<YamlTextProblem> checkYamlTextLimits(std::string_view text) {
    if (text.size() > kMaxYamlDocumentBytes)
        return YamlTextProblem{1, 1,
                               "document larger than " + std::to_string(kMaxYamlDocumentBytes) + " bytes"};
    return NestingScanner(text).run();
}

// ----------------------------------------------------------------------------------------------- numbers

namespace {

bool isWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view withoutTrailingWhiteSpace(std::string_view text) {
    while (!text.empty() && isWhiteSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Optional sign, digits with an optional point (at least one digit), optional exponent with digits.
bool isDecimalNumber(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        while (i < text.size() && isDigit(text[i]))
            ++i, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    return i == text.size();
}

} // namespace

bool parseYamlFloat(std::string_view text, double& value) {
    const std::string_view body = withoutTrailingWhiteSpace(text);
    constexpr std::array<std::string_view, 6> positiveInfinity{".inf",  ".Inf",  ".INF",
                                                               "+.inf", "+.Inf", "+.INF"};
    constexpr std::array<std::string_view, 3> negativeInfinity{"-.inf", "-.Inf", "-.INF"};
    constexpr std::array<std::string_view, 3> notANumber{".nan", ".NaN", ".NAN"};
    for (std::string_view spelling : positiveInfinity)
        if (body == spelling) return value = std::numeric_limits<double>::infinity(), true;
    for (std::string_view spelling : negativeInfinity)
        if (body == spelling) return value = -std::numeric_limits<double>::infinity(), true;
    for (std::string_view spelling : notANumber)
        if (body == spelling) return value = std::numeric_limits<double>::quiet_NaN(), true;
    if (!isDecimalNumber(body)) return false;
    const std::string_view digits = body.front() == '+' ? body.substr(1) : body;
    double parsed = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
    if (error != std::errc() || end != digits.data() + digits.size()) return false;
    value = parsed;
    return true;
}

bool parseYamlInteger(std::string_view text, int& value) {
    std::string_view body = withoutTrailingWhiteSpace(text);
    if (!body.empty() && body.front() == '+') body.remove_prefix(1);
    if (body.empty() || body.front() == '+') return false;
    int parsed = 0;
    const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), parsed);
    if (error != std::errc() || end != body.data() + body.size()) return false;
    value = parsed;
    return true;
}

std::string formatYamlNumber(double value, int significantDigits) {
    if (std::isnan(value)) return ".nan";
    if (std::isinf(value)) return value > 0 ? ".inf" : "-.inf";
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, significantDigits);
    return std::string(buffer, result.ptr);
}

// ----------------------------------------------------------------------------------------------- strings

namespace {

// Length of the valid UTF-8 sequence starting at i, or 0.
std::size_t utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    std::uint32_t codePoint = 0;
    std::uint32_t minimum = 0;
    if (lead < 0x80) return 1;
    if ((lead & 0xe0) == 0xc0)
        length = 2, codePoint = lead & 0x1f, minimum = 0x80;
    else if ((lead & 0xf0) == 0xe0)
        length = 3, codePoint = lead & 0x0f, minimum = 0x800;
    else if ((lead & 0xf8) == 0xf0)
        length = 4, codePoint = lead & 0x07, minimum = 0x10000;
    else
        return 0;
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xc0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (next & 0x3f);
    }
    if (codePoint < minimum || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff)) return 0;
    return length;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Texts other readers would take for a number, even in YAML 1.1 spellings (0x1f, 1_000, 1:30).
bool looksNumeric(std::string_view text) {
    double ignored = 0.0;
    if (parseYamlFloat(text, ignored)) return true;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i >= text.size() || !isDigit(text[i])) return false;
    int points = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        const bool hexDigit = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (c == '.')
            ++points;
        else if (!isDigit(c) && !hexDigit && c != '_' && c != ':' && c != 'x' && c != 'X' && c != 'o' &&
                 c != 'O')
            return false;
    }
    return points <= 1;
}

bool canBePlain(std::string_view text) {
    if (text.empty() || text.front() == ' ' || text.back() == ' ' || text.back() == ':') return false;
    constexpr std::string_view leadingIndicators = "-?:,[]{}#&*!|>'\"%@`";
    if (leadingIndicators.find(text.front()) != std::string_view::npos) return false;
    if (text.find(": ") != std::string_view::npos || text.find(" #") != std::string_view::npos) return false;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7f) return false;
        if (byte < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = utf8SequenceLength(text, i);
        if (length == 0) return false;
        i += length;
    }
    constexpr std::array<std::string_view, 10> reservedWords{"~",  "null", "true", "false", "yes",
                                                             "no", "on",   "off",  "y",     "n"};
    if (text.size() <= 5)
        for (std::string_view word : reservedWords)
            if (equalsIgnoringAsciiCase(text, word)) return false;
    return !looksNumeric(text);
}

} // namespace

bool isPlainYamlString(std::string_view text) {
    return canBePlain(text);
}

std::string formatYamlString(std::string_view text) {
    if (canBePlain(text)) return std::string(text);
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    std::string quoted = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        switch (byte) {
        case '"':
            quoted += "\\\"";
            ++i;
            continue;
        case '\\':
            quoted += "\\\\";
            ++i;
            continue;
        case '\n':
            quoted += "\\n";
            ++i;
            continue;
        case '\t':
            quoted += "\\t";
            ++i;
            continue;
        case '\r':
            quoted += "\\r";
            ++i;
            continue;
        case '\0':
            quoted += "\\0";
            ++i;
            continue;
        default:
            break;
        }
        const std::size_t length = byte < 0x20 || byte == 0x7f ? 0 : utf8SequenceLength(text, i);
        if (length == 0) {
            quoted += "\\x";
            quoted += hexDigits[byte >> 4];
            quoted += hexDigits[byte & 0xf];
            ++i;
        } else {
            quoted.append(text.substr(i, length));
            i += length;
        }
    }
    quoted += '"';
    return quoted;
}

} // namespace Platform
