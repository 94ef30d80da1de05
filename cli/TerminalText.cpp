#include "TerminalText.h"

#include <cstdio>

namespace TerminalText {

namespace {

void appendHex(std::string& out, const char* lead, unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%s%0*x", lead, digits, value);
    out += text;
}

// The length of the valid UTF-8 sequence starting at text[i] (2 to 4), or 0 when there is none.
std::size_t sequenceLength(std::string_view text, std::size_t i, unsigned& codePoint) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned lead = byte(i);
    std::size_t length = 0;
    unsigned minimum = 0;
    if ((lead & 0xe0) == 0xc0) {
        length = 2, minimum = 0x80, codePoint = lead & 0x1f;
    } else if ((lead & 0xf0) == 0xe0) {
        length = 3, minimum = 0x800, codePoint = lead & 0x0f;
    } else if ((lead & 0xf8) == 0xf0) {
        length = 4, minimum = 0x10000, codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (byte(i + k) & 0x3f);
    }
    if (codePoint < minimum || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff)) return 0;
    return length;
}

} // namespace

std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7f) {
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        if (byte < 0x80) {
            if (byte == '\n')
                out += "\\n";
            else if (byte == '\r')
                out += "\\r";
            else if (byte == '\t')
                out += "\\t";
            else
                appendHex(out, "\\x", byte, 2);
            ++i;
            continue;
        }
        unsigned codePoint = 0;
        const std::size_t length = sequenceLength(text, i, codePoint);
        if (length == 0) {
            appendHex(out, "\\x", byte, 2);
            ++i;
        } else {
            if (codePoint <= 0x9f)
                appendHex(out, "\\u", codePoint, 4);
            else
                out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

} // namespace TerminalText
