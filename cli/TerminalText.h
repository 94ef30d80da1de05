#pragma once

#include <string>
#include <string_view>

// Texts from files (preset and folder names, the core's messages) as the renderer prints them: a control
// character would move the cursor, split a listing line or start a terminal escape sequence, so each is
// shown as an escape instead: "\n", "\r", "\t", "\xHH" for the other C0 controls and DEL, "\u0080" to
// "\u009f" for the C1 controls, "\xHH" for a byte that is not part of valid UTF-8. Everything else, any
// printable UTF-8 included, is kept as it is.
namespace TerminalText {

std::string escaped(std::string_view text);

} // namespace TerminalText
