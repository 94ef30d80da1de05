#pragma once

#include <cstddef>
#include <string>

namespace ControlText {

// At most maxBytes of a UTF-8 text, never ending inside a character; null gives an empty text.
inline std::string limited(const char* text, std::size_t maxBytes) {
    if (text == nullptr) return {};
    std::string result(text);
    if (result.size() <= maxBytes) return result;
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(result[end]) & 0xc0) == 0x80)
        --end;
    result.resize(end);
    return result;
}

} // namespace ControlText
