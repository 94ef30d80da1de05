#pragma once

#include <cstdint>

// The 8-bit RGBA colour every drawing call takes. Themes produce it, style records hold it, controls
// draw with it; it has no dependency so that non-drawing code (themes, tests) can use it too.
struct CColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;

    constexpr CColor() = default;
    constexpr CColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255)
        : red(r), green(g), blue(b), alpha(a) {}

    constexpr bool operator==(const CColor&) const = default;
};

inline constexpr CColor kBlackCColor{0, 0, 0, 255};
inline constexpr CColor kWhiteCColor{255, 255, 255, 255};
inline constexpr CColor kTransparentCColor{0, 0, 0, 0};
// The toolkit's neutral grey (row lines, check marks, outlines).
inline constexpr CColor kGreyCColor{127, 127, 127, 255};
