#pragma once

// How stroked lines end and meet.
struct CLineStyle {
    enum LineCap { kLineCapButt, kLineCapRound, kLineCapSquare };
    enum LineJoin { kLineJoinMiter, kLineJoinRound, kLineJoinBevel };

    LineCap cap = kLineCapButt;
    LineJoin join = kLineJoinMiter;

    constexpr bool operator==(const CLineStyle&) const = default;
};

inline constexpr CLineStyle kLineSolid{};
inline constexpr CLineStyle kLineRound{CLineStyle::kLineCapRound, CLineStyle::kLineJoinRound};
