#pragma once

#include "CPoint.h"
#include "CRect.h"

#include <vector>

// A figure made of sub-paths, recorded as a list of elements and turned into platform drawing only
// when a draw context draws it. Angles are in degrees, 0 pointing right, growing clockwise on screen.
class CGraphicsPath {
public:
    struct Element {
        enum Type { kBeginSubpath, kLine, kBezierCurve, kArc, kEllipse, kRect, kRoundRect, kCloseSubpath };
        Type type = kLine;
        CPoint points[3]; // begin/line: [0]; bezier: control 1, control 2, end
        CRect rect;       // arc (the ellipse it lies on), ellipse, rectangles
        double startAngle = 0.0;
        double endAngle = 0.0;
        double radius = 0.0; // round rectangle corner radius
        bool clockwise = true;
    };

    void beginSubpath(const CPoint& start);
    void addLine(const CPoint& to);
    void addBezierCurve(const CPoint& control1, const CPoint& control2, const CPoint& end);
    // Joins the current point to the arc's start, like a pen that keeps drawing.
    void addArc(const CRect& ellipseRect, double startAngleDegrees, double endAngleDegrees, bool clockwise);
    void addEllipse(const CRect& rect);
    void addRect(const CRect& rect);
    void addRoundRect(const CRect& rect, double cornerRadius);
    void closeSubpath();

    bool isEmpty() const { return elements.empty(); }
    const std::vector<Element>& getElements() const { return elements; }

private:
    std::vector<Element> elements;
};
