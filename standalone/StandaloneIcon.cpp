// calvane-icon SIZE OUT.png: the application's icon, drawn at build time in the look of the panel's
// "pure" theme: the charcoal panel, one of its knobs with the green value arc and white pointer, and the
// repeats fading away to the right. cairo only; nothing of the product is linked.

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace {

struct Colour {
    double red, green, blue;
};

// The pure theme's panel, control background, knob rim, active and indicator colours.
constexpr Colour kPanel{24 / 255.0, 26 / 255.0, 29 / 255.0};
constexpr Colour kControl{43 / 255.0, 43 / 255.0, 43 / 255.0};
constexpr Colour kRim{5 / 255.0, 5 / 255.0, 7 / 255.0};
constexpr Colour kActive{16 / 255.0, 214 / 255.0, 97 / 255.0};
constexpr Colour kIndicator{250 / 255.0, 250 / 255.0, 250 / 255.0};
constexpr Colour kFrame{132 / 255.0, 132 / 255.0, 132 / 255.0};

void setColour(cairo_t* cr, const Colour& colour, double alpha = 1.0) {
    cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, alpha);
}

void roundedSquare(cairo_t* cr, double inset, double size, double radius) {
    const double low = inset;
    const double high = size - inset;
    cairo_new_sub_path(cr);
    cairo_arc(cr, high - radius, low + radius, radius, -std::numbers::pi / 2, 0);
    cairo_arc(cr, high - radius, high - radius, radius, 0, std::numbers::pi / 2);
    cairo_arc(cr, low + radius, high - radius, radius, std::numbers::pi / 2, std::numbers::pi);
    cairo_arc(cr, low + radius, low + radius, radius, std::numbers::pi, 3 * std::numbers::pi / 2);
    cairo_close_path(cr);
}

void draw(cairo_t* cr, double size) {
    const double unit = size / 256.0; // the drawing is laid out on 256 units
    roundedSquare(cr, 8 * unit, size, 44 * unit);
    setColour(cr, kPanel);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, std::max(1.0, 3 * unit));
    setColour(cr, kFrame, 0.55);
    cairo_stroke_preserve(cr);
    cairo_clip(cr);

    // The knob: a 270-degree travel from lower left, set to about two thirds.
    const double cx = 98 * unit;
    const double cy = 132 * unit;
    const double travelStart = 0.75 * std::numbers::pi;
    const double travelEnd = 2.25 * std::numbers::pi;
    const double value = travelStart + 0.68 * (travelEnd - travelStart);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);

    // The repeats: arcs of the knob's ring moving right, each fainter than the one before.
    for (int repeat = 3; repeat >= 1; --repeat) {
        const double radius = (70 + 24 * repeat) * unit;
        const double reach = 0.34 * std::numbers::pi / (1 + 0.3 * repeat);
        cairo_set_line_width(cr, (12 - 2 * repeat) * unit);
        setColour(cr, kActive, 0.78 - 0.2 * repeat);
        cairo_arc(cr, cx, cy, radius, -reach, reach);
        cairo_stroke(cr);
    }

    cairo_set_line_width(cr, 12 * unit);
    setColour(cr, kControl);
    cairo_arc(cr, cx, cy, 66 * unit, travelStart, travelEnd);
    cairo_stroke(cr);
    setColour(cr, kActive);
    cairo_arc(cr, cx, cy, 66 * unit, travelStart, value);
    cairo_stroke(cr);

    cairo_arc(cr, cx, cy, 51 * unit, 0, 2 * std::numbers::pi);
    setColour(cr, kControl);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 4 * unit);
    setColour(cr, kRim);
    cairo_stroke(cr);

    cairo_set_line_width(cr, 11 * unit);
    setColour(cr, kIndicator);
    cairo_move_to(cr, cx + 16 * unit * std::cos(value), cy + 16 * unit * std::sin(value));
    cairo_line_to(cr, cx + 43 * unit * std::cos(value), cy + 43 * unit * std::sin(value));
    cairo_stroke(cr);
}

} // namespace

int main(int argc, char** argv) {
    const int size = argc == 3 ? std::atoi(argv[1]) : 0;
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "usage: calvane-icon SIZE OUT.png (SIZE 16 to 1024)\n");
        return 2;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    draw(cr, size);
    cairo_destroy(cr);
    const cairo_status_t written = cairo_surface_write_to_png(surface, argv[2]);
    cairo_surface_destroy(surface);
    if (written != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "calvane-icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
