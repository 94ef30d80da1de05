/*
 * Converts text between UTF-8 and UTF-16 and fills fixed 8-bit fields, without shared state.
 * toUtf16 decodes one character at a time with nextCharacter and writes one or two units for it;
 * fromUtf16 joins surrogate pairs and hands each character to appendUtf8.
 */
#include "Vst3Strings.h"

namespace {

// One character from UTF-8 at text[i]; advances i. A malformed sequence gives U+FFFD for its first byte.
char32_t nextCharacter(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    int length = 0;
    char32_t character = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        character = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        character = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        character = lead & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // Checked before the continuation bytes are read, so byte() stays inside the text.
    if (i + static_cast<std::size_t>(length) > text.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + static_cast<std::size_t>(k));
        // Only the lead byte is skipped, so the byte that broke the sequence is decoded afresh: C3
        // 41 gives U+FFFD, then "A".
        if ((next & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        character = (character << 6) | (next & 0x3F);
    }
    i += static_cast<std::size_t>(length);
    // The whole sequence is consumed by now, so a single U+FFFD replaces all its bytes.
    return character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF) ? 0xFFFD : character;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

namespace Vst3Strings {

void toUtf16(std::string_view utf8, vst3::char16* out, std::size_t units) {
    if (out == nullptr || units == 0) return;
    std::size_t written = 0;
    std::size_t i = 0;
    while (i < utf8.size() && utf8[i] != '\0') {
        const char32_t c = nextCharacter(utf8, i);
        const std::size_t needed = c >= 0x10000 ? 2 : 1;
        // Keeps one unit for the terminator and never splits a pair: with units 3, a pair fits at
        // 0 but not at 1.
        if (written + needed >= units) break;
        if (needed == 2) {
            // U+1F600 leaves 0xF600 after the subtraction, giving D83D and DE00.
            out[written++] = static_cast<vst3::char16>(0xD800 + ((c - 0x10000) >> 10));
            out[written++] = static_cast<vst3::char16>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out[written++] = static_cast<vst3::char16>(c);
        }
    }
    out[written] = 0;
}

std::string fromUtf16(const vst3::char16* text, std::size_t maxUnits) {
    std::string out;
    if (text == nullptr) return out;
    for (std::size_t i = 0; i < maxUnits && text[i] != 0; ++i) {
        const char32_t unit = text[i];
        // A high surrogate in the last permitted unit counts as unpaired, since its partner may
        // not be read.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < maxUnits && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            appendUtf8(out,
                       0x10000 + ((unit - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

void copy(const char* text, char* out, std::size_t size) {
    if (out == nullptr || size == 0) return;
    std::size_t n = 0;
    // A null text leaves an empty string; size 4 takes at most three characters.
    for (; text != nullptr && n + 1 < size && text[n] != '\0'; ++n)
        out[n] = text[n];
    out[n] = '\0';
}

} // namespace Vst3Strings
