#include "MacOSException.h"

#include <cstdio>

const char* MacOSException::what() const noexcept {
    if (text[0] == 0) std::snprintf(text, sizeof text, "Mac OS error code %d", static_cast<int>(status));
    return text;
}
