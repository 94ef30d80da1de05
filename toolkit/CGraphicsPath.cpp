#include "CGraphicsPath.h"

void CGraphicsPath::beginSubpath(const CPoint& start) {
    Element element;
    element.type = Element::kBeginSubpath;
    element.points[0] = start;
    elements.push_back(element);
}

void CGraphicsPath::addLine(const CPoint& to) {
    Element element;
    element.type = Element::kLine;
    element.points[0] = to;
    elements.push_back(element);
}

void CGraphicsPath::addBezierCurve(const CPoint& control1, const CPoint& control2, const CPoint& end) {
    Element element;
    element.type = Element::kBezierCurve;
    element.points[0] = control1;
    element.points[1] = control2;
    element.points[2] = end;
    elements.push_back(element);
}

void CGraphicsPath::addArc(const CRect& ellipseRect, double startAngleDegrees, double endAngleDegrees,
                           bool clockwise) {
    Element element;
    element.type = Element::kArc;
    element.rect = ellipseRect;
    element.startAngle = startAngleDegrees;
    element.endAngle = endAngleDegrees;
    element.clockwise = clockwise;
    elements.push_back(element);
}

void CGraphicsPath::addEllipse(const CRect& rect) {
    Element element;
    element.type = Element::kEllipse;
    element.rect = rect;
    elements.push_back(element);
}

void CGraphicsPath::addRect(const CRect& rect) {
    Element element;
    element.type = Element::kRect;
    element.rect = rect;
    elements.push_back(element);
}

void CGraphicsPath::addRoundRect(const CRect& rect, double cornerRadius) {
    Element element;
    element.type = Element::kRoundRect;
    element.rect = rect;
    element.radius = cornerRadius;
    elements.push_back(element);
}

void CGraphicsPath::closeSubpath() {
    Element element;
    element.type = Element::kCloseSubpath;
    elements.push_back(element);
}
