#pragma once

#include "CPoint.h"

#include <algorithm>
#include <cmath>

// An axis-aligned rectangle: left and top inclusive, right and bottom exclusive. Operations keep
// left <= right and top <= bottom only when the input already does; an empty rectangle has no area.
struct CRect {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;

    constexpr CRect() = default;
    constexpr CRect(double l, double t, double r, double b) : left(l), top(t), right(r), bottom(b) {}
    constexpr CRect(const CPoint& origin, const CPoint& size)
        : left(origin.x), top(origin.y), right(origin.x + size.x), bottom(origin.y + size.y) {}

    constexpr double getWidth() const { return right - left; }
    constexpr double getHeight() const { return bottom - top; }
    constexpr CRect& setWidth(double width) {
        right = left + width;
        return *this;
    }
    constexpr CRect& setHeight(double height) {
        bottom = top + height;
        return *this;
    }
    constexpr CPoint getTopLeft() const { return {left, top}; }
    constexpr CPoint getBottomRight() const { return {right, bottom}; }
    constexpr CPoint getSize() const { return {getWidth(), getHeight()}; }
    constexpr CPoint getCenter() const { return {(left + right) / 2.0, (top + bottom) / 2.0}; }
    constexpr bool isEmpty() const { return right <= left || bottom <= top; }

    constexpr CRect& offset(double dx, double dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
        return *this;
    }
    constexpr CRect& offset(const CPoint& delta) { return offset(delta.x, delta.y); }
    constexpr CRect& moveTo(const CPoint& origin) { return offset(origin.x - left, origin.y - top); }
    constexpr CRect& inset(double dx, double dy) {
        left += dx;
        right -= dx;
        top += dy;
        bottom -= dy;
        return *this;
    }
    constexpr CRect& extend(double dx, double dy) { return inset(-dx, -dy); }

    constexpr bool pointInside(const CPoint& p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    constexpr bool rectOverlap(const CRect& other) const {
        return !isEmpty() && !other.isEmpty() && left < other.right && other.left < right &&
               top < other.bottom && other.top < bottom;
    }
    // Intersection; an empty result collapses to a zero-size rectangle at the clamped position.
    constexpr CRect& bound(const CRect& other) {
        left = std::clamp(left, other.left, other.right);
        right = std::clamp(right, other.left, other.right);
        top = std::clamp(top, other.top, other.bottom);
        bottom = std::clamp(bottom, other.top, other.bottom);
        if (right < left) right = left;
        if (bottom < top) bottom = top;
        return *this;
    }
    // Smallest rectangle holding both; an empty operand does not count.
    constexpr CRect& unite(const CRect& other) {
        if (other.isEmpty()) return *this;
        if (isEmpty()) return *this = other;
        left = std::min(left, other.left);
        top = std::min(top, other.top);
        right = std::max(right, other.right);
        bottom = std::max(bottom, other.bottom);
        return *this;
    }
    // Grows the rectangle outwards to whole pixels.
    CRect& makeIntegral() {
        left = std::floor(left);
        top = std::floor(top);
        right = std::ceil(right);
        bottom = std::ceil(bottom);
        return *this;
    }
    constexpr bool operator==(const CRect&) const = default;
};
