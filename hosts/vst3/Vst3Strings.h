#pragma once

#include "Vst3Types.h"

#include <cstddef>
#include <string>
#include <string_view>

// Texts across the interface: VST 3 names and value texts are UTF-16, the product's are UTF-8; class and
// factory records hold 8-bit texts of fixed size. Every copy is cut to its buffer, at a whole character,
// and terminated. [any-thread]
namespace Vst3Strings {

// UTF-8 into units code units of UTF-16 (units >= 1), terminator included.
void toUtf16(std::string_view utf8, vst3::char16* out, std::size_t units);
// At most maxUnits units of a terminated UTF-16 text as UTF-8; unpaired surrogates become U+FFFD.
std::string fromUtf16(const vst3::char16* text, std::size_t maxUnits);
// An 8-bit text into a record field of size bytes, terminator included.
void copy(const char* text, char* out, std::size_t size);

} // namespace Vst3Strings
