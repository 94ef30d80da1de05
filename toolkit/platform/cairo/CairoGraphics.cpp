#include "../IPlatformGraphics.h"

#include "../../CGradient.h"
#include "../../CGraphicsPath.h"
#include "../../ToolkitTypes.h"
#include "CairoBitmap.h"
#include "CairoFont.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Toolkit {

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

bool finite(const CPoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}
bool finite(const CRect& r) {
    return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom);
}

void setColor(cairo_t* cr, const CColor& color, float globalAlpha) {
    cairo_set_source_rgba(cr, color.red / 255.0, color.green / 255.0, color.blue / 255.0,
                          color.alpha / 255.0 * globalAlpha);
}

// Adds an arc of the ellipse inscribed in rect; degenerate ellipses add nothing (a zero scale would put
// the cairo context into a lasting error state).
void addEllipticArc(cairo_t* cr, const CRect& rect, double startRadians, double endRadians, bool clockwise) {
    const double radiusX = rect.getWidth() / 2.0;
    const double radiusY = rect.getHeight() / 2.0;
    if (!(radiusX > 0.0) || !(radiusY > 0.0)) return;
    cairo_matrix_t saved;
    cairo_get_matrix(cr, &saved);
    cairo_translate(cr, rect.left + radiusX, rect.top + radiusY);
    cairo_scale(cr, radiusX, radiusY);
    if (clockwise)
        cairo_arc(cr, 0.0, 0.0, 1.0, startRadians, endRadians);
    else
        cairo_arc_negative(cr, 0.0, 0.0, 1.0, startRadians, endRadians);
    cairo_set_matrix(cr, &saved);
}

void buildPath(cairo_t* cr, const CGraphicsPath& path) {
    cairo_new_path(cr);
    for (const auto& element : path.getElements()) {
        using Type = CGraphicsPath::Element::Type;
        switch (element.type) {
        case Type::kBeginSubpath:
            if (finite(element.points[0])) cairo_move_to(cr, element.points[0].x, element.points[0].y);
            break;
        case Type::kLine:
            if (!finite(element.points[0])) break;
            if (cairo_has_current_point(cr))
                cairo_line_to(cr, element.points[0].x, element.points[0].y);
            else
                cairo_move_to(cr, element.points[0].x, element.points[0].y);
            break;
        case Type::kBezierCurve:
            if (!finite(element.points[0]) || !finite(element.points[1]) || !finite(element.points[2])) break;
            if (!cairo_has_current_point(cr)) cairo_move_to(cr, element.points[0].x, element.points[0].y);
            cairo_curve_to(cr, element.points[0].x, element.points[0].y, element.points[1].x,
                           element.points[1].y, element.points[2].x, element.points[2].y);
            break;
        case Type::kArc:
            if (!finite(element.rect) || !std::isfinite(element.startAngle) ||
                !std::isfinite(element.endAngle))
                break;
            addEllipticArc(cr, element.rect, element.startAngle * kRadiansPerDegree,
                           element.endAngle * kRadiansPerDegree, element.clockwise);
            break;
        case Type::kEllipse:
            if (!finite(element.rect)) break;
            cairo_new_sub_path(cr);
            addEllipticArc(cr, element.rect, 0.0, 2.0 * std::numbers::pi, true);
            cairo_close_path(cr);
            break;
        case Type::kRect:
            if (!finite(element.rect)) break;
            cairo_rectangle(cr, element.rect.left, element.rect.top, element.rect.getWidth(),
                            element.rect.getHeight());
            break;
        case Type::kRoundRect: {
            const CRect& r = element.rect;
            if (!finite(r) || !std::isfinite(element.radius)) break;
            const double radius =
                std::clamp(element.radius, 0.0, std::max(0.0, std::min(r.getWidth(), r.getHeight()) / 2.0));
            if (radius <= 0.0) {
                cairo_rectangle(cr, r.left, r.top, r.getWidth(), r.getHeight());
                break;
            }
            constexpr double quarter = std::numbers::pi / 2.0;
            cairo_new_sub_path(cr);
            cairo_arc(cr, r.right - radius, r.top + radius, radius, -quarter, 0.0);
            cairo_arc(cr, r.right - radius, r.bottom - radius, radius, 0.0, quarter);
            cairo_arc(cr, r.left + radius, r.bottom - radius, radius, quarter, 2.0 * quarter);
            cairo_arc(cr, r.left + radius, r.top + radius, radius, 2.0 * quarter, 3.0 * quarter);
            cairo_close_path(cr);
            break;
        }
        case Type::kCloseSubpath:
            cairo_close_path(cr);
            break;
        }
    }
}

class CairoGraphics : public IPlatformGraphics {
public:
    // Holds its own reference to the target's surface: a context may outlive the bitmap object.
    explicit CairoGraphics(CairoBitmap& target)
        : surface(cairo_surface_reference(target.getSurface())), cr(cairo_create(surface)) {}
    ~CairoGraphics() override {
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        cairo_surface_destroy(surface);
    }
    CairoGraphics(const CairoGraphics&) = delete;
    CairoGraphics& operator=(const CairoGraphics&) = delete;

    void drawPath(const CGraphicsPath& path, PathMode mode, const DrawState& state) override {
        if (!begin(state)) return;
        buildPath(cr, path);
        if (mode == PathMode::kStroked) {
            applyStroke(state);
            setColor(cr, state.frameColor, state.globalAlpha);
            cairo_stroke(cr);
        } else {
            cairo_set_fill_rule(cr, mode == PathMode::kFilledEvenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                                     : CAIRO_FILL_RULE_WINDING);
            setColor(cr, state.fillColor, state.globalAlpha);
            cairo_fill(cr);
        }
        end();
    }

    void fillLinearGradient(const CGraphicsPath& path, const CGradient& gradient, const CPoint& start,
                            const CPoint& endPoint, bool evenOdd, const DrawState& state) override {
        if (!finite(start) || !finite(endPoint) || !begin(state)) return;
        buildPath(cr, path);
        cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, endPoint.x, endPoint.y);
        for (const auto& [position, color] : gradient.getColorStops())
            cairo_pattern_add_color_stop_rgba(pattern, position, color.red / 255.0, color.green / 255.0,
                                              color.blue / 255.0, color.alpha / 255.0 * state.globalAlpha);
        cairo_set_source(cr, pattern);
        cairo_set_fill_rule(cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        cairo_fill(cr);
        cairo_pattern_destroy(pattern);
        end();
    }

    void drawString(const IPlatformFont& font, const char* utf8, const CPoint& baseline, bool antialias,
                    const DrawState& state) override {
        if (!finite(baseline) || !begin(state)) return;
        const auto& cairoFont = static_cast<const CairoFont&>(font);
        std::string storage;
        cairo_set_scaled_font(cr, cairoFont.getScaledFont(antialias));
        setColor(cr, state.fontColor, state.globalAlpha);
        cairo_move_to(cr, baseline.x, baseline.y);
        cairo_show_text(cr, validUtf8(utf8, storage));
        end();
    }

    void drawBitmap(IPlatformBitmap& source, const CRect& destination, const CPoint& sourceOffset,
                    double scale, float alpha, const DrawState& state) override {
        if (!finite(destination) || !finite(sourceOffset) || !(scale > 0.0) || !std::isfinite(scale) ||
            !begin(state))
            return;
        auto& cairoSource = static_cast<CairoBitmap&>(source);
        cairo_rectangle(cr, destination.left, destination.top, destination.getWidth(),
                        destination.getHeight());
        cairo_clip(cr);
        cairo_translate(cr, destination.left - sourceOffset.x, destination.top - sourceOffset.y);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, cairoSource.getSurface(), 0.0, 0.0);
        cairo_pattern_set_filter(cairo_get_source(cr),
                                 scale == 1.0 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
        cairo_paint_with_alpha(cr, alpha * state.globalAlpha);
        end();
    }

    void flush() override { cairo_surface_flush(surface); }

private:
    // Every primitive starts from a clean context: the state's clip in device space, then its offset.
    bool begin(const DrawState& state) {
        if (!finite(state.clip) || !finite(state.offset) || state.clip.isEmpty()) return false;
        cairo_save(cr);
        cairo_rectangle(cr, state.clip.left, state.clip.top, state.clip.getWidth(), state.clip.getHeight());
        cairo_clip(cr);
        cairo_translate(cr, state.offset.x, state.offset.y);
        cairo_set_antialias(cr, (state.drawMode & kAntiAliasing) != 0 ? CAIRO_ANTIALIAS_DEFAULT
                                                                      : CAIRO_ANTIALIAS_NONE);
        return true;
    }

    void applyStroke(const DrawState& state) {
        cairo_set_line_width(cr, std::isfinite(state.lineWidth) ? std::max(0.0, state.lineWidth) : 1.0);
        cairo_set_line_cap(cr, state.lineStyle.cap == CLineStyle::kLineCapRound    ? CAIRO_LINE_CAP_ROUND
                               : state.lineStyle.cap == CLineStyle::kLineCapSquare ? CAIRO_LINE_CAP_SQUARE
                                                                                   : CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, state.lineStyle.join == CLineStyle::kLineJoinRound   ? CAIRO_LINE_JOIN_ROUND
                                : state.lineStyle.join == CLineStyle::kLineJoinBevel ? CAIRO_LINE_JOIN_BEVEL
                                                                                     : CAIRO_LINE_JOIN_MITER);
    }

    // A cairo context that met an error ignores all later drawing; start a fresh one instead.
    void end() {
        cairo_restore(cr);
        if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
            cairo_destroy(cr);
            cr = cairo_create(surface);
        }
    }

    cairo_surface_t* surface;
    cairo_t* cr;
};

} // namespace

std::unique_ptr<IPlatformGraphics> IPlatformGraphics::create(IPlatformBitmap& target) {
    return std::make_unique<CairoGraphics>(static_cast<CairoBitmap&>(target));
}

} // namespace Toolkit
