#include "CCalvaneAmpModPassiveDisplay.h"

#include "CDrawContext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;

std::uint8_t alphaOf(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}
} // namespace

CCalvaneAmpModPassiveDisplay::CCalvaneAmpModPassiveDisplay(const CRect& size, Kind displayKind)
    : CView(size), kind(displayKind) {
    CView::setMouseEnabled(false);
}

void CCalvaneAmpModPassiveDisplay::draw(CDrawContext* context) {
    if (context != nullptr) {
        context->saveGlobalState();
        context->setDrawMode(kAntiAliasing | kNonIntegralMode);
        if (kind == kDepth)
            drawDepth(*context);
        else
            drawEnvelope(*context);
        context->restoreGlobalState();
    }
    setDirty(false);
}

// One cycle of the modulation as a curve above the base line, with every other column a stem up to it.
void CCalvaneAmpModPassiveDisplay::drawDepth(CDrawContext& c) {
    const CRect& r = getViewSize();
    const double w = r.right - 1.0 - (r.left + 1.0);
    const int columns = static_cast<int>(w + 0.5);
    const int f = static_cast<int>(r.bottom - 1.0 - (r.top + 1.0) + 0.5);
    const double height = r.bottom - r.top;
    const double samplesPerCycle = std::max(static_cast<double>(period) * w - 1.0, 1e-23);
    const double h = static_cast<double>(value) * 0.5 * 0.95;
    auto y = [&](int j) {
        return (r.bottom - 1.0) - ((1.0 - h) - h * std::cos(kTwoPi * j / samplesPerCycle)) * f;
    };

    CColor stroke = colour;
    stroke.alpha = alphaOf(static_cast<int>(value * 255.0f + 0.5f));
    c.setFrameColor(stroke);
    c.setLineWidth(0.1 * height);
    std::vector<CPoint> starts;
    starts.reserve(static_cast<std::size_t>(std::max(columns - 1, 0)));
    for (int j = 0; j + 2 <= columns; ++j) {
        const CPoint start(r.left + 1.0 + j, y(j));
        starts.push_back(start);
        c.drawLine(start, CPoint(r.left + 2.0 + j, y(j + 1)));
    }

    stroke.alpha = alphaOf(static_cast<int>(value * 128.0f + 0.5f));
    c.setFrameColor(stroke);
    c.setLineWidth(0.056 * height);
    c.drawLine(CPoint(r.left + 1.0, r.bottom - 1.0), CPoint(r.right - 1.0, r.bottom - 1.0));
    for (int k = 1; k < columns; k += 2) {
        if (static_cast<std::size_t>(k - 1) >= starts.size()) break;
        c.drawLine(CPoint(r.left + 1.0 + k, r.bottom - 1.0), starts[static_cast<std::size_t>(k - 1)]);
    }
}

// The envelope rising (positive offset) or falling from the middle line, and a dot where it starts.
void CCalvaneAmpModPassiveDisplay::drawEnvelope(CDrawContext& c) {
    const CRect& r = getViewSize();
    const double w = r.right - 1.0 - (r.left + 1.0);
    const int columns = static_cast<int>(w + 0.5);
    const int f = static_cast<int>(r.bottom - 1.0 - (r.top + 1.0) + 0.5);
    const double height = r.bottom - r.top;
    const double samplesPerCycle = std::max(static_cast<double>(period) * w - 1.0, 1e-23);
    const double mid = r.top + 1.0 + f / 2.0;
    auto y = [&](int m) {
        return mid - (1.0 - std::cos(kTwoPi * m / samplesPerCycle)) * static_cast<double>(offset) * f / 2.0;
    };

    CColor stroke = colour;
    stroke.alpha = alphaOf(static_cast<int>(std::abs(offset * 255.0f + 0.5f)));
    c.setFrameColor(stroke);
    c.setLineWidth(0.1 * height);
    for (int m = 0; m + 2 <= columns; ++m)
        c.drawLine(CPoint(r.left + 1.0 + m, y(m)), CPoint(r.left + 2.0 + m, y(m + 1)));

    CColor dot = colour;
    dot.alpha = alphaOf(static_cast<int>(std::abs(offset * 558.0f)));
    c.setFrameColor(dot);
    c.setFillColor(dot);
    const CRect ellipse(r.left + 1.0, mid - 0.2 * f, r.left + 1.0 + 0.3 * columns, mid - 0.2 * f + 0.4 * f);
    c.drawEllipse(ellipse, kDrawFilled);
    c.drawLine(CPoint(ellipse.right - 0.1 * height, mid), CPoint(ellipse.right - 0.1 * height, r.top));
    c.setLineWidth(0.056 * height);
    c.drawLine(CPoint(r.left + 1.0, mid), CPoint(r.right - 1.0, mid));
}
