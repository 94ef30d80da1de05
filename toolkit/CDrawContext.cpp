#include "CDrawContext.h"

#include "CBitmap.h"
#include "platform/IPlatformBitmap.h"
#include "platform/IPlatformFont.h"

#include <algorithm>
#include <cmath>

CDrawContext::CDrawContext(std::unique_ptr<Toolkit::IPlatformGraphics> platformGraphics,
                           const CRect& surfaceRect)
    : graphics(std::move(platformGraphics)), surface(surfaceRect) {
    state.clip = surface;
}

CDrawContext::~CDrawContext() = default;

void CDrawContext::setGlobalAlpha(float alpha) {
    state.globalAlpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 1.0f;
}

void CDrawContext::setClipRect(const CRect& clip) {
    CRect device = clip;
    device.offset(state.offset);
    state.clip = device.bound(surface);
}

CRect& CDrawContext::getClipRect(CRect& clip) const {
    clip = state.clip;
    clip.offset(-state.offset);
    return clip;
}

void CDrawContext::resetClipRect() {
    state.clip = surface;
}

void CDrawContext::saveGlobalState() {
    savedStates.push_back({state, font});
}

void CDrawContext::restoreGlobalState() {
    if (savedStates.empty()) return;
    state = savedStates.back().state;
    font = savedStates.back().font;
    savedStates.pop_back();
}

// Integral mode: fills land on whole pixels; strokes of odd whole widths run through pixel centres, so a
// 1-pixel line covers exactly one pixel row or column.
CPoint CDrawContext::snap(const CPoint& point, bool forStroke) const {
    if ((state.drawMode & kNonIntegralMode) != 0) return point;
    const double width = std::round(state.lineWidth);
    const bool centre = forStroke && width == state.lineWidth && static_cast<long>(width) % 2 == 1;
    auto snapOne = [&](double value, double offset) {
        const double device = value + offset;
        return (centre ? std::floor(device) + 0.5 : std::round(device)) - offset;
    };
    return {snapOne(point.x, state.offset.x), snapOne(point.y, state.offset.y)};
}

CRect CDrawContext::snap(const CRect& rect, bool forStroke) const {
    if ((state.drawMode & kNonIntegralMode) != 0) return rect;
    if (!forStroke) {
        const CPoint topLeft = snap(rect.getTopLeft(), false);
        const CPoint bottomRight = snap(rect.getBottomRight(), false);
        return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    }
    // A stroked outline stays inside the rectangle's pixels: its right and bottom edges sit on the last
    // pixel inside.
    const CPoint topLeft = snap(rect.getTopLeft(), true);
    const CPoint bottomRight = snap(CPoint(rect.right - 1.0, rect.bottom - 1.0), true);
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

void CDrawContext::drawShape(const CGraphicsPath& path, CDrawStyle style) {
    if (style == kDrawFilled || style == kDrawFilledAndStroked)
        graphics->drawPath(path, Toolkit::IPlatformGraphics::PathMode::kFilled, state);
    if (style == kDrawStroked || style == kDrawFilledAndStroked)
        graphics->drawPath(path, Toolkit::IPlatformGraphics::PathMode::kStroked, state);
}

void CDrawContext::drawLine(const CPoint& start, const CPoint& end) {
    CGraphicsPath path;
    path.beginSubpath(snap(start, true));
    path.addLine(snap(end, true));
    graphics->drawPath(path, Toolkit::IPlatformGraphics::PathMode::kStroked, state);
}

void CDrawContext::drawPolygon(const std::vector<CPoint>& points, CDrawStyle style) {
    if (points.size() < 2) return;
    CGraphicsPath path;
    path.beginSubpath(points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        path.addLine(points[i]);
    if (style != kDrawStroked) path.closeSubpath();
    drawShape(path, style);
}

void CDrawContext::drawRect(const CRect& rect, CDrawStyle style) {
    if (style == kDrawFilled || style == kDrawFilledAndStroked) {
        CGraphicsPath fill;
        fill.addRect(snap(rect, false));
        graphics->drawPath(fill, Toolkit::IPlatformGraphics::PathMode::kFilled, state);
    }
    if (style == kDrawStroked || style == kDrawFilledAndStroked) {
        CGraphicsPath outline;
        outline.addRect(snap(rect, true));
        graphics->drawPath(outline, Toolkit::IPlatformGraphics::PathMode::kStroked, state);
    }
}

void CDrawContext::drawEllipse(const CRect& rect, CDrawStyle style) {
    CGraphicsPath path;
    path.addEllipse(snap(rect, false));
    drawShape(path, style);
}

void CDrawContext::drawGraphicsPath(const CGraphicsPath& path, PathDrawMode mode) {
    using Mode = Toolkit::IPlatformGraphics::PathMode;
    const Mode platformMode = mode == kPathStroked         ? Mode::kStroked
                              : mode == kPathFilledEvenOdd ? Mode::kFilledEvenOdd
                                                           : Mode::kFilled;
    graphics->drawPath(path, platformMode, state);
}

void CDrawContext::fillLinearGradient(const CGraphicsPath& path, const CGradient& gradient,
                                      const CPoint& startPoint, const CPoint& endPoint, bool evenOdd) {
    graphics->fillLinearGradient(path, gradient, startPoint, endPoint, evenOdd, state);
}

void CDrawContext::drawString(const char* utf8, const CRect& rect, CHoriTxtAlign align, bool antialias) {
    if (utf8 == nullptr || *utf8 == '\0') return;
    const auto platformFont = Toolkit::IPlatformFont::get(font);
    const double ascent = platformFont->getAscent();
    const double descent = platformFont->getDescent();
    double x = rect.left;
    if (align != kLeftText) {
        const double width = platformFont->getStringWidth(utf8);
        x = align == kCenterText ? rect.left + (rect.getWidth() - width) / 2.0 : rect.right - width;
    }
    const double baseline = rect.top + (rect.getHeight() - (ascent + descent)) / 2.0 + ascent;
    graphics->drawString(*platformFont, utf8, CPoint(x, baseline), antialias, state);
}

void CDrawContext::drawString(const char* utf8, const CPoint& baseline, bool antialias) {
    if (utf8 == nullptr || *utf8 == '\0') return;
    graphics->drawString(*Toolkit::IPlatformFont::get(font), utf8, baseline, antialias, state);
}

double CDrawContext::getStringWidth(const char* utf8) const {
    return font.getStringWidth(utf8);
}

void CDrawContext::drawBitmap(CBitmap& bitmap, const CRect& dest, const CPoint& offset, float alpha) {
    const double scale = 1.0 / bitmap.getScaleFactor();
    graphics->drawBitmap(bitmap.getPlatformBitmap(), dest, offset, scale, std::clamp(alpha, 0.0f, 1.0f),
                         state);
}

void CDrawContext::flush() {
    graphics->flush();
}
