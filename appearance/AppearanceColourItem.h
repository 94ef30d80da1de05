#pragma once

#include <cstdint>

// One colour of a theme as the file gives it: 8-bit channels, alpha as a number (1.0 is opaque).
struct AppearanceColourItem {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    float alpha = 1.0f;

    constexpr bool operator==(const AppearanceColourItem&) const = default;
};
