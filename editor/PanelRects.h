#pragma once

#include "CPoint.h"
#include "CRect.h"
#include "PanelLayout.h"

#include <array>
#include <cstddef>

// The layout table's shapes as the toolkit's types, still in reference units.
constexpr CRect toCRect(const PanelLayout::Rect& r) {
    return CRect(r.left, r.top, r.right, r.bottom);
}

constexpr CPoint toCPoint(const PanelLayout::Point& p) {
    return CPoint(p.x, p.y);
}

template <std::size_t N>
constexpr std::array<CRect, N> toCRects(const std::array<PanelLayout::Rect, N>& rects) {
    std::array<CRect, N> result{};
    for (std::size_t i = 0; i < N; ++i)
        result[i] = toCRect(rects[i]);
    return result;
}
