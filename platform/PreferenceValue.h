#pragma once

#include <string>
#include <variant>

namespace Platform {

// One entry of the per-user preferences store: nothing (absent), an integer, a floating-point number or
// UTF-8 text. The stored kind is kept, so a reader can tell a number from a text.
using PreferenceValue = std::variant<std::monostate, int, double, std::string>;

} // namespace Platform
