#pragma once

// A position in view coordinates (device pixels at the current zoom), y growing downwards.
struct CPoint {
    double x = 0.0;
    double y = 0.0;

    constexpr CPoint() = default;
    constexpr CPoint(double xPos, double yPos) : x(xPos), y(yPos) {}

    constexpr CPoint& offset(double dx, double dy) {
        x += dx;
        y += dy;
        return *this;
    }
    constexpr CPoint& offset(const CPoint& delta) { return offset(delta.x, delta.y); }
    constexpr CPoint operator+(const CPoint& other) const { return {x + other.x, y + other.y}; }
    constexpr CPoint operator-(const CPoint& other) const { return {x - other.x, y - other.y}; }
    constexpr CPoint operator-() const { return {-x, -y}; }
    constexpr bool operator==(const CPoint&) const = default;
};
