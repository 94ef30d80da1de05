// Draws the images of resources/Docs+PNGs that the panel loads, and the manual's signal flow. The manual's
// pictures of the panel (manual_theme_<theme>.png) are not drawn here: they are the editor's own headless
// render (tests/editor/EditorReferenceTest.cpp, ManualPictures).
//
//   image_generator <resources folder>
//
// Sections: drawing basics · panel images (logo, base image, icons, clear button, hint icon and picture) ·
// manual images (signal flow) · main.
//
// Sizes. The panel is designed in the reference units of the layout table (layout/PanelLayout.h, read
// here for the reference size and the bands the base image's sheen spans) and drawn at six zoom factors
// (0.89 to 1.98).
// Each panel image is loaded with a scale factor tied to the frame size (drawn size = pixel size ÷
// factor), so its size on the panel in reference units is fixed:
//     logo           factor 3290 ÷ frame width   → 4.375 px per unit
//     base image     factor 1400 ÷ frame width   → 1.862 px per unit, covers the whole panel
//     icons          factor 4400 ÷ frame width   → 5.851 px per unit
//     clear button   factor 2410 ÷ frame height  → 5.194 px per unit, two states stacked
//     hint icon      factor 4400 ÷ frame width   → 5.851 px per unit
//     hint picture   factor 1600 ÷ frame width   → 2.128 px per unit
// Every one has more pixels per unit than the largest zoom (1.98) draws, so it is only ever scaled down.

#include "PanelLayout.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------------------------------
// Drawing basics
// ---------------------------------------------------------------------------------------------------

constexpr double kPi = std::numbers::pi;
constexpr double kPanelWidth = PanelLayout::kReferenceWidth;
constexpr double kPanelHeight = PanelLayout::kReferenceHeight;

struct Rgba {
    double r, g, b, a = 1.0;
};

Rgba rgb(int r, int g, int b, double a = 1.0) {
    return {r / 255.0, g / 255.0, b / 255.0, a};
}

void setColour(cairo_t* cr, const Rgba& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

class Canvas {
public:
    Canvas(int width, int height)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), cr(cairo_create(surface)) {
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
    }
    ~Canvas() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* context() const { return cr; }
    cairo_surface_t* image() const { return surface; }
    int width() const { return cairo_image_surface_get_width(surface); }
    int height() const { return cairo_image_surface_get_height(surface); }

    void save(const fs::path& path) const {
        cairo_surface_flush(surface);
        if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            std::exit(1);
        }
        std::printf("%-44s %4d x %4d px\n", path.filename().c_str(), width(), height());
    }

private:
    cairo_surface_t* surface;
    cairo_t* cr;
};

// The panel font from Fonts/Dovev.ttf, regular and (synthesised) bold, so images use the panel's face.
class Fonts {
public:
    explicit Fonts(const fs::path& file) {
        if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, file.c_str(), 0, &regularFace) != 0 ||
            FT_New_Face(library, file.c_str(), 0, &boldFace) != 0) {
            std::fprintf(stderr, "cannot load the font %s\n", file.c_str());
            std::exit(1);
        }
        regular = cairo_ft_font_face_create_for_ft_face(regularFace, 0);
        bold = cairo_ft_font_face_create_for_ft_face(boldFace, 0);
        cairo_ft_font_face_set_synthesize(bold, CAIRO_FT_SYNTHESIZE_BOLD);
    }
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    cairo_font_face_t* regular = nullptr;
    cairo_font_face_t* bold = nullptr;

private:
    FT_Library library = nullptr;
    FT_Face regularFace = nullptr;
    FT_Face boldFace = nullptr;
};

const Fonts* gFonts = nullptr;

enum class Align { left, centre, right };

// Text with its baseline placed so that the text is vertically centred on y.
void text(cairo_t* cr, const std::string& s, double x, double y, double size, Align align,
          bool bold = false) {
    cairo_set_font_face(cr, bold ? gFonts->bold : gFonts->regular);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, s.c_str(), &extents);
    double left = x - extents.x_bearing;
    if (align == Align::centre) left = x - extents.x_advance / 2.0;
    if (align == Align::right) left = x - extents.x_advance;
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    cairo_move_to(cr, left, y + (font.ascent - font.descent) / 2.0);
    cairo_show_text(cr, s.c_str());
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2.0, h / 2.0});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2.0, 0.0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0.0, kPi / 2.0);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2.0, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 1.5 * kPi);
    cairo_close_path(cr);
}

void line(cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
}

void arrowHead(cairo_t* cr, double x, double y, double angle, double size) {
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x - size * std::cos(angle - 0.45), y - size * std::sin(angle - 0.45));
    cairo_line_to(cr, x - size * std::cos(angle + 0.45), y - size * std::sin(angle + 0.45));
    cairo_close_path(cr);
    cairo_fill(cr);
}

// A small deterministic noise source for textures.
class Noise {
public:
    explicit Noise(unsigned seed) : state(seed) {}
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 4294967296.0;
    }

private:
    unsigned state;
};

// ---------------------------------------------------------------------------------------------------
// Panel images
// ---------------------------------------------------------------------------------------------------

// Pixels per reference unit of each image, from its scale factor (see the file comment).
constexpr double kLogoPxPerUnit = 3290.0 / kPanelWidth;
constexpr double kBasePxPerUnit = 1400.0 / kPanelWidth;
constexpr double kIconPxPerUnit = 4400.0 / kPanelWidth;
constexpr double kClearPxPerUnit = 2410.0 / kPanelHeight;
constexpr double kHintPicturePxPerUnit = 1600.0 / kPanelWidth;

// The maker's logo for the bottom-right of the title strip (bottom edge 10 units above the panel's, right
// edge 26 units in): 110 × 30 units. Its own translucent plate keeps it readable on light and dark
// themes, since the title strip takes the theme's background colour.
void drawLogo(const fs::path& out) {
    const double u = kLogoPxPerUnit;
    Canvas canvas(static_cast<int>(std::lround(110 * u)), static_cast<int>(std::lround(30 * u)));
    cairo_t* cr = canvas.context();
    roundedRect(cr, 1 * u, 3 * u, 108 * u, 26 * u, 6 * u);
    setColour(cr, rgb(10, 10, 12, 0.55));
    cairo_fill_preserve(cr);
    setColour(cr, rgb(255, 255, 255, 0.18));
    cairo_set_line_width(cr, 0.6 * u);
    cairo_stroke(cr);

    // Quill: a curved vane with a few barbs and a nib, leaning to the right.
    cairo_save(cr);
    cairo_translate(cr, 15 * u, 16 * u);
    cairo_rotate(cr, 0.55);
    cairo_move_to(cr, 0, 10 * u);
    cairo_curve_to(cr, -4.2 * u, 4 * u, -4.5 * u, -5 * u, 0.5 * u, -11 * u);
    cairo_curve_to(cr, 3.2 * u, -5 * u, 2.8 * u, 3 * u, 0, 10 * u);
    cairo_close_path(cr);
    cairo_pattern_t* vane = cairo_pattern_create_linear(-4 * u, 0, 4 * u, 0);
    cairo_pattern_add_color_stop_rgba(vane, 0.0, 0.96, 0.80, 0.47, 1.0);
    cairo_pattern_add_color_stop_rgba(vane, 1.0, 0.88, 0.55, 0.20, 1.0);
    cairo_set_source(cr, vane);
    cairo_fill(cr);
    cairo_pattern_destroy(vane);
    setColour(cr, rgb(40, 26, 12, 0.8));
    cairo_set_line_width(cr, 0.35 * u);
    for (int i = 0; i < 5; ++i) {
        const double y = -6 * u + i * 3 * u;
        line(cr, 0.2 * u, y, -2.6 * u + i * 0.2 * u, y - 1.6 * u);
    }
    setColour(cr, rgb(245, 232, 210));
    cairo_set_line_width(cr, 0.55 * u);
    line(cr, 0.3 * u, -10 * u, -0.2 * u, 13.5 * u);
    cairo_restore(cr);

    setColour(cr, rgb(244, 238, 226));
    text(cr, "Quillmark", 27 * u, 16 * u, 15.5 * u, Align::left, true);
    canvas.save(out / "quillmark_logo.png");
}

// Base image of the "bitmap1" decoration: brushed steel covering the whole panel, with four
// screws in the corners of the control area. Themes that use it have a background of about its mean
// colour (58, 60, 64), since the panel's own strips and grooves are drawn from the theme over it.
void drawBaseImage(const fs::path& out) {
    const double u = kBasePxPerUnit;
    const int width = static_cast<int>(std::lround(kPanelWidth * u));
    const int height = static_cast<int>(std::lround(kPanelHeight * u));
    Canvas canvas(width, height);
    cairo_surface_t* surface = canvas.image();
    cairo_surface_flush(surface);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    Noise noise(12345u);
    // Brushing: every row is a random walk (long horizontal streaks) plus fine grain.
    std::vector<double> rowShade(static_cast<std::size_t>(height));
    double walk = 0.0;
    for (auto& shade : rowShade) {
        walk = 0.92 * walk + (noise.next() - 0.5) * 5.0;
        shade = walk;
    }
    for (int y = 0; y < height; ++y) {
        double streak = 0.0;
        for (int x = 0; x < width; ++x) {
            streak = 0.995 * streak + (noise.next() - 0.5) * 0.9;
            const double vignette = 1.0 - 0.10 * std::pow(std::fabs(2.0 * x / width - 1.0), 3.0) -
                                    0.10 * std::pow(std::fabs(2.0 * y / height - 1.0), 3.0);
            const double value =
                (60.0 + rowShade[static_cast<std::size_t>(y)] + streak + (noise.next() - 0.5) * 6.0) *
                vignette;
            const auto level = static_cast<unsigned char>(std::clamp(value, 0.0, 255.0));
            unsigned char* pixel = pixels + y * stride + x * 4;
            pixel[0] = static_cast<unsigned char>(std::clamp(value + 4.0, 0.0, 255.0)); // blue
            pixel[1] = static_cast<unsigned char>(std::clamp(value + 1.0, 0.0, 255.0)); // green
            pixel[2] = level;                                                           // red
            pixel[3] = 255;
        }
    }
    cairo_surface_mark_dirty(surface);

    cairo_t* cr = canvas.context();
    // A soft sheen across the upper half.
    cairo_pattern_t* sheen =
        cairo_pattern_create_linear(0, PanelLayout::kToolBarHeight * u, 0, PanelLayout::kTitleStripTop * u);
    cairo_pattern_add_color_stop_rgba(sheen, 0.0, 1, 1, 1, 0.07);
    cairo_pattern_add_color_stop_rgba(sheen, 0.45, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(sheen, 1.0, 0, 0, 0, 0.10);
    cairo_set_source(cr, sheen);
    cairo_paint(cr);
    cairo_pattern_destroy(sheen);

    // Screws, clear of every control and label.
    const std::array<std::array<double, 2>, 4> screws{{{12, 58}, {740, 58}, {12, 405}, {740, 405}}};
    for (const auto& [sx, sy] : screws) {
        const double x = sx * u;
        const double y = sy * u;
        const double r = 4.0 * u;
        cairo_pattern_t* head = cairo_pattern_create_radial(x - r * 0.4, y - r * 0.4, r * 0.1, x, y, r);
        cairo_pattern_add_color_stop_rgb(head, 0.0, 0.78, 0.79, 0.81);
        cairo_pattern_add_color_stop_rgb(head, 1.0, 0.32, 0.33, 0.35);
        cairo_new_path(cr);
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        cairo_set_source(cr, head);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(head);
        setColour(cr, rgb(20, 20, 22, 0.8));
        cairo_set_line_width(cr, 0.5 * u);
        cairo_stroke(cr);
        setColour(cr, rgb(30, 30, 32, 0.9));
        cairo_set_line_width(cr, 0.9 * u);
        line(cr, x - r * 0.65, y + r * 0.3, x + r * 0.65, y - r * 0.3);
    }
    canvas.save(out / "base_calvane.png");
}

// The four icons beside the line knobs, 16 × 16 units each (94 px). They are drawn dark on transparent;
// the panel inverts their colours on dark themes. Each glyph sits where its canvas lands on the panel:
// "bends" and "depths" go 10 units left of their knob's top-left corner, so their glyph keeps to the
// canvas's left part (between the groove edge and the knob); "flat" goes 12 units left of the pitch
// knob and "sharp" 6 units inside its right edge, so their glyphs sit right and left of centre and end
// up mirrored about the knob's centre, each between groove edge and knob.
void drawIcons(const fs::path& out) {
    const double u = kIconPxPerUnit;
    const int size = static_cast<int>(std::lround(16 * u));
    const Rgba ink = rgb(38, 38, 42);

    {
        Canvas canvas(size, size);
        cairo_t* cr = canvas.context();
        setColour(cr, ink);
        cairo_set_line_width(cr, 1.1 * u);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // A bent time line with an arrow: the repeat's delay time swings.
        cairo_move_to(cr, 3.0 * u, 12.0 * u);
        cairo_curve_to(cr, 5.0 * u, 12.0 * u, 5.5 * u, 6.0 * u, 8.5 * u, 6.0 * u);
        cairo_stroke(cr);
        arrowHead(cr, 10.6 * u, 6.0 * u, 0.0, 2.6 * u);
        cairo_set_line_width(cr, 0.6 * u);
        line(cr, 2.6 * u, 13.6 * u, 10.6 * u, 13.6 * u);
        canvas.save(out / "bends.png");
    }
    {
        Canvas canvas(size, size);
        cairo_t* cr = canvas.context();
        setColour(cr, ink);
        cairo_set_line_width(cr, 1.0 * u);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // A swelling amplitude cycle over a base line: the repeat's level modulation.
        for (int i = 0; i <= 40; ++i) {
            const double t = i / 40.0;
            const double x = 2.5 * u + t * 8.5 * u;
            const double y = 12.5 * u - (0.55 - 0.45 * std::cos(2 * kPi * t)) * 8.0 * u;
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_stroke(cr);
        cairo_set_line_width(cr, 0.6 * u);
        line(cr, 2.5 * u, 13.6 * u, 11.0 * u, 13.6 * u);
        canvas.save(out / "depths.png");
    }
    {
        Canvas canvas(size, size);
        cairo_t* cr = canvas.context();
        setColour(cr, ink);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // Flat sign centred 11 units from the left edge.
        const double cx = 11.0 * u;
        cairo_set_line_width(cr, 0.95 * u);
        line(cr, cx - 1.8 * u, 2.2 * u, cx - 1.8 * u, 12.2 * u);
        cairo_move_to(cr, cx - 1.8 * u, 12.2 * u);
        cairo_curve_to(cr, cx + 3.2 * u, 10.0 * u, cx + 2.6 * u, 6.2 * u, cx - 1.8 * u, 8.4 * u);
        cairo_stroke(cr);
        canvas.save(out / "flat.png");
    }
    {
        Canvas canvas(size, size);
        cairo_t* cr = canvas.context();
        setColour(cr, ink);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // Sharp sign centred 7 units from the left edge.
        const double cx = 7.0 * u;
        cairo_set_line_width(cr, 0.85 * u);
        line(cr, cx - 1.0 * u, 2.6 * u, cx - 1.0 * u, 12.6 * u);
        line(cr, cx + 1.0 * u, 2.2 * u, cx + 1.0 * u, 12.2 * u);
        cairo_set_line_width(cr, 1.2 * u);
        line(cr, cx - 2.6 * u, 6.4 * u, cx + 2.6 * u, 5.4 * u);
        line(cr, cx - 2.6 * u, 9.6 * u, cx + 2.6 * u, 8.6 * u);
        canvas.save(out / "sharp.png");
    }
}

// The momentary clear button, 48 × 20 units: released state on top, pressed state below (the button
// shows one half at a time). Drawn with its own colours so it works on every theme.
void drawClearButton(const fs::path& out) {
    const double u = kClearPxPerUnit;
    const int width = static_cast<int>(std::lround(48 * u));
    const int state = static_cast<int>(std::lround(20 * u));
    Canvas canvas(width, 2 * state);
    cairo_t* cr = canvas.context();
    for (int pressed = 0; pressed < 2; ++pressed) {
        const double top = pressed * state;
        roundedRect(cr, 1.0 * u, top + 1.0 * u, 46 * u, 18 * u, 4 * u);
        cairo_pattern_t* face = cairo_pattern_create_linear(0, top, 0, top + state);
        if (pressed == 0) {
            cairo_pattern_add_color_stop_rgb(face, 0.0, 0.30, 0.31, 0.33);
            cairo_pattern_add_color_stop_rgb(face, 1.0, 0.16, 0.17, 0.18);
        } else {
            cairo_pattern_add_color_stop_rgb(face, 0.0, 0.55, 0.10, 0.06);
            cairo_pattern_add_color_stop_rgb(face, 1.0, 0.86, 0.22, 0.12);
        }
        cairo_set_source(cr, face);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(face);
        setColour(cr, pressed == 0 ? rgb(12, 12, 14) : rgb(70, 8, 4));
        cairo_set_line_width(cr, 0.8 * u);
        cairo_stroke(cr);
        // A thin highlight along the top edge of the released button.
        if (pressed == 0) {
            setColour(cr, rgb(255, 255, 255, 0.16));
            cairo_set_line_width(cr, 0.5 * u);
            line(cr, 4.0 * u, top + 2.0 * u, 44.0 * u, top + 2.0 * u);
        }
        setColour(cr, pressed == 0 ? rgb(214, 216, 220) : rgb(255, 244, 236));
        text(cr, "clear", 24.0 * u, top + (pressed == 0 ? 10.0 : 10.6) * u, 11.5 * u, Align::centre, true);
    }
    canvas.save(out / "clearkick.png");
}

// The hint icon left of "sync 1": 15 × 15 units, a pointer clicking, on its own disc.
void drawHintIcon(const fs::path& out) {
    const double u = kIconPxPerUnit;
    const int size = static_cast<int>(std::lround(15 * u));
    Canvas canvas(size, size);
    cairo_t* cr = canvas.context();
    cairo_new_path(cr);
    cairo_arc(cr, 7.5 * u, 7.5 * u, 7.0 * u, 0, 2 * kPi);
    setColour(cr, rgb(52, 120, 200));
    cairo_fill_preserve(cr);
    setColour(cr, rgb(16, 40, 80));
    cairo_set_line_width(cr, 0.5 * u);
    cairo_stroke(cr);
    // Pointer arrow.
    cairo_move_to(cr, 5.6 * u, 3.6 * u);
    cairo_line_to(cr, 5.6 * u, 11.6 * u);
    cairo_line_to(cr, 7.4 * u, 9.9 * u);
    cairo_line_to(cr, 8.7 * u, 12.4 * u);
    cairo_line_to(cr, 9.8 * u, 11.8 * u);
    cairo_line_to(cr, 8.5 * u, 9.4 * u);
    cairo_line_to(cr, 10.9 * u, 9.2 * u);
    cairo_close_path(cr);
    setColour(cr, rgb(255, 255, 255));
    cairo_fill_preserve(cr);
    setColour(cr, rgb(16, 40, 80));
    cairo_set_line_width(cr, 0.45 * u);
    cairo_stroke(cr);
    // Click rays.
    setColour(cr, rgb(255, 255, 255, 0.9));
    cairo_set_line_width(cr, 0.6 * u);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    line(cr, 3.4 * u, 4.0 * u, 2.4 * u, 3.0 * u);
    line(cr, 3.0 * u, 6.0 * u, 1.8 * u, 6.0 * u);
    line(cr, 5.4 * u, 2.2 * u, 5.4 * u, 1.2 * u);
    canvas.save(out / "callMouse_128.png");
}

// Amplitude of a line's repeat over its delay period: N cycles, each starting at the gain minimum.
double repeatGain(double phase, int divisions, double depth) {
    const double h = depth * 0.5 * 0.95;
    return (1.0 - h) - h * std::cos(2.0 * kPi * phase * divisions);
}

void plotFrame(cairo_t* cr, double x, double y, double w, double h, double u) {
    setColour(cr, rgb(255, 255, 255, 0.05));
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    setColour(cr, rgb(255, 255, 255, 0.22));
    cairo_set_line_width(cr, 0.4 * u);
    line(cr, x, y + h, x + w, y + h);
    // One line per delay period.
    setColour(cr, rgb(255, 255, 255, 0.12));
    line(cr, x + w / 2, y, x + w / 2, y + h);
}

// The picture the hint icon opens: what "depth", "div" and "env time" do to each repeat.
// 413.6 × 329 units at 2.128 px per unit (880 × 700 px); shown right of the icon, from y ≈ 42.
void drawHintPicture(const fs::path& out) {
    const double u = kHintPicturePxPerUnit;
    Canvas canvas(880, 700);
    cairo_t* cr = canvas.context();
    const double W = canvas.width();
    const double H = canvas.height();
    roundedRect(cr, 2, 2, W - 4, H - 4, 10 * u);
    setColour(cr, rgb(22, 24, 28, 0.96));
    cairo_fill_preserve(cr);
    setColour(cr, rgb(120, 124, 130));
    cairo_set_line_width(cr, 1.0 * u);
    cairo_stroke(cr);

    const Rgba heading = rgb(236, 238, 242);
    const Rgba body = rgb(176, 180, 188);
    const Rgba curve = rgb(80, 200, 120);
    const Rgba second = rgb(240, 170, 60);
    setColour(cr, heading);
    text(cr, "Shaping the repeats", 12 * u, 14 * u, 14 * u, Align::left, true);
    setColour(cr, body);
    text(cr, "Level of the repeats over two delay periods at full depth; a new phrase restarts the cycle.",
         12 * u, 31 * u, 9 * u, Align::left);

    // Six small plots: div 1 to 6.
    const double plotW = 120 * u;
    const double plotH = 46 * u;
    for (int n = 1; n <= 6; ++n) {
        const double x = 12 * u + ((n - 1) % 3) * 133 * u;
        const double y = 52 * u + ((n - 1) / 3) * 76 * u;
        plotFrame(cr, x, y, plotW, plotH, u);
        setColour(cr, curve);
        cairo_set_line_width(cr, 1.2 * u);
        for (int i = 0; i <= 400; ++i) {
            const double t = i / 400.0;
            const double phase = std::fmod(2.0 * t, 1.0);
            const double px = x + t * plotW;
            const double py = y + plotH - repeatGain(phase, n, 1.0) * (plotH - 3 * u);
            if (i == 0)
                cairo_move_to(cr, px, py);
            else
                cairo_line_to(cr, px, py);
        }
        cairo_stroke(cr);
        setColour(cr, heading);
        text(cr, "div " + std::to_string(n), x, y + plotH + 9 * u, 9.5 * u, Align::left, true);
        setColour(cr, body);
        text(cr, std::to_string(n) + (n == 1 ? " cycle" : " cycles") + " per repeat", x + plotW,
             y + plotH + 9 * u, 8.5 * u, Align::right);
    }

    // Depth: div 1 at three depths.
    const double depthX = 12 * u;
    const double lowerY = 206 * u;
    const double wideW = 186 * u;
    const double wideH = 70 * u;
    plotFrame(cr, depthX, lowerY, wideW, wideH, u);
    const std::array<double, 3> depths{0.25, 0.5, 1.0};
    for (std::size_t d = 0; d < depths.size(); ++d) {
        cairo_set_source_rgba(cr, curve.r, curve.g, curve.b, 0.35 + 0.3 * static_cast<double>(d));
        cairo_set_line_width(cr, 1.2 * u);
        for (int i = 0; i <= 400; ++i) {
            const double t = i / 400.0;
            const double px = depthX + t * wideW;
            const double py =
                lowerY + wideH - repeatGain(std::fmod(2.0 * t, 1.0), 1, depths[d]) * (wideH - 3 * u);
            if (i == 0)
                cairo_move_to(cr, px, py);
            else
                cairo_line_to(cr, px, py);
        }
        cairo_stroke(cr);
    }
    setColour(cr, heading);
    text(cr, "depth", depthX, lowerY + wideH + 9 * u, 9.5 * u, Align::left, true);
    setColour(cr, body);
    text(cr, "0.25, 0.5 and 1: swells", depthX + wideW, lowerY + wideH + 9 * u, 8.5 * u, Align::right);

    // env time: the delay time follows the same cycle (bend), shown as the pitch of the repeat.
    const double bendX = 214 * u;
    plotFrame(cr, bendX, lowerY, wideW, wideH, u);
    setColour(cr, rgb(255, 255, 255, 0.25));
    cairo_set_line_width(cr, 0.4 * u);
    line(cr, bendX, lowerY + wideH / 2, bendX + wideW, lowerY + wideH / 2);
    for (int curveIndex = 0; curveIndex < 2; ++curveIndex) {
        setColour(cr, curveIndex == 0 ? second : curve);
        cairo_set_line_width(cr, 1.2 * u);
        const double amount = curveIndex == 0 ? 1.0 : 0.45;
        for (int i = 0; i <= 400; ++i) {
            const double t = i / 400.0;
            const double phase = std::fmod(2.0 * t, 1.0);
            // Pitch deviation is the slope of the delay: the cosine's derivative, a sine.
            const double pitch = -std::sin(2.0 * kPi * phase) * amount;
            const double px = bendX + t * wideW;
            const double py = lowerY + wideH / 2 + pitch * (wideH / 2 - 4 * u);
            if (i == 0)
                cairo_move_to(cr, px, py);
            else
                cairo_line_to(cr, px, py);
        }
        cairo_stroke(cr);
    }
    setColour(cr, heading);
    text(cr, "env time", bendX, lowerY + wideH + 9 * u, 9.5 * u, Align::left, true);
    setColour(cr, body);
    text(cr, "pitch: full and half bend", bendX + wideW, lowerY + wideH + 9 * u, 8.5 * u, Align::right);

    setColour(cr, body);
    text(cr, "The bend sweeps the delay time with the same cycle, so each repeat glides in pitch.", 12 * u,
         304 * u, 9 * u, Align::left);
    text(cr, "Click the icon again to close.", 12 * u, 318 * u, 9 * u, Align::left);
    canvas.save(out / "divs_examples_128.png");
}

// ---------------------------------------------------------------------------------------------------
// Manual images
// ---------------------------------------------------------------------------------------------------

void box(cairo_t* cr, double x, double y, double w, double h, const std::string& title,
         const std::string& sub, const Rgba& fill) {
    roundedRect(cr, x, y, w, h, 8);
    setColour(cr, fill);
    cairo_fill_preserve(cr);
    setColour(cr, rgb(60, 64, 72));
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    setColour(cr, rgb(24, 26, 30));
    if (sub.empty()) {
        text(cr, title, x + w / 2, y + h / 2, 17, Align::centre, true);
    } else {
        text(cr, title, x + w / 2, y + h / 2 - 10, 17, Align::centre, true);
        setColour(cr, rgb(70, 74, 82));
        text(cr, sub, x + w / 2, y + h / 2 + 12, 13.5, Align::centre);
    }
}

void arrow(cairo_t* cr, std::vector<std::array<double, 2>> points, const Rgba& colour = rgb(60, 64, 72)) {
    setColour(cr, colour);
    cairo_set_line_width(cr, 2.2);
    cairo_move_to(cr, points[0][0], points[0][1]);
    for (std::size_t i = 1; i < points.size(); ++i)
        cairo_line_to(cr, points[i][0], points[i][1]);
    cairo_stroke(cr);
    const auto& a = points[points.size() - 2];
    const auto& b = points.back();
    arrowHead(cr, b[0], b[1], std::atan2(b[1] - a[1], b[0] - a[0]), 11);
}

void note(cairo_t* cr, const std::string& s, double x, double y, Align align = Align::left) {
    setColour(cr, rgb(90, 94, 104));
    text(cr, s, x, y, 13.5, align);
}

// Signal flow: input conditioning, the two lines with their feedback paths (outside) and cross-feed
// (between them), the output stages on the right. Drawn at twice its display size for dense screens.
void drawSignalFlow(const fs::path& out) {
    Canvas canvas(1800, 860);
    cairo_t* cr = canvas.context();
    setColour(cr, rgb(250, 250, 248));
    cairo_paint(cr);
    // The layout below is in its own coordinates; its top 110 units are empty.
    cairo_translate(cr, 0, -110);

    const Rgba input = rgb(214, 230, 246);
    const Rgba lineFill = rgb(220, 240, 224);
    const Rgba feedback = rgb(250, 236, 210);
    const Rgba output = rgb(236, 224, 246);
    const Rgba cross = rgb(200, 80, 50);

    // Input conditioning, middle row.
    box(cr, 20, 435, 150, 70, "stereo in", "", input);
    box(cr, 210, 435, 150, 70, "input", "-44 to +12 dB", input);
    box(cr, 400, 435, 160, 70, "mono sum", "DC blocker 25 Hz", input);
    box(cr, 600, 435, 100, 70, "mix", "split", input);
    arrow(cr, {{170, 470}, {208, 470}});
    arrow(cr, {{360, 470}, {398, 470}});
    arrow(cr, {{560, 470}, {598, 470}});

    for (int lineIndex = 0; lineIndex < 2; ++lineIndex) {
        const bool first = lineIndex == 0;
        const double y = first ? 330 : 610;  // centre of the line's main row
        const double fy = first ? 190 : 750; // centre of its feedback row (outside)
        const double towardsFeedback = first ? -1 : 1;
        const std::string n = std::to_string(lineIndex + 1);
        // Share of the input.
        arrow(cr, {{650, first ? 435.0 : 505.0}, {650, y}, {744, y}});
        note(cr, first ? "mix" : "1 - mix", 660, first ? 400 : 540);
        // Sum point: input share + feedback + the other line.
        cairo_new_path(cr);
        cairo_arc(cr, 760, y, 14, 0, 2 * kPi);
        setColour(cr, rgb(255, 255, 255));
        cairo_fill_preserve(cr);
        setColour(cr, rgb(60, 64, 72));
        cairo_set_line_width(cr, 1.8);
        cairo_stroke(cr);
        text(cr, "+", 760, y, 20, Align::centre, true);
        // Main row.
        box(cr, 800, y - 35, 210, 70, "delay memory " + n, "time " + n + ", sync " + n + ", triplets " + n,
            lineFill);
        box(cr, 1050, y - 35, 180, 70, "level cycle", "depth " + n + ", div " + n, lineFill);
        box(cr, 1270, y - 35, 150, 70, "tape comp", "off, gentle, strong", output);
        box(cr, 1460, y - 35, 150, 70, "level " + n, "pan " + n, output);
        arrow(cr, {{774, y}, {798, y}});
        arrow(cr, {{1010, y}, {1048, y}});
        arrow(cr, {{1230, y}, {1268, y}});
        arrow(cr, {{1420, y}, {1458, y}});
        arrow(cr, {{1610, y}, {1648, y}});
        note(cr, "ana drift and env time " + n + " move the read", 800, y - towardsFeedback * 52);
        // Feedback row, right to left.
        box(cr, 1070, fy - 30, 160, 60, "feed " + n, "phase " + n, feedback);
        box(cr, 870, fy - 30, 160, 60, "pitch " + n, "grain rate " + n, feedback);
        box(cr, 680, fy - 30, 160, 60, "LP" + n + ", HP" + n, "soft saturation", feedback);
        arrow(cr, {{1150, y + towardsFeedback * 35}, {1150, fy - towardsFeedback * 32}});
        arrow(cr, {{1070, fy}, {1032, fy}});
        arrow(cr, {{870, fy}, {842, fy}});
        arrow(cr, {{760, fy - towardsFeedback * 30}, {760, y + towardsFeedback * 16}});
    }
    // Cross-feed: each line's output into the other line's sum point.
    arrow(cr, {{1140, 365}, {1140, 450}, {790, 450}, {790, 585}, {772, 598}}, cross);
    arrow(cr, {{1120, 575}, {1120, 510}, {730, 510}, {730, 355}, {748, 342}}, cross);
    setColour(cr, cross);
    text(cr, "crossfeed", 810, 470, 16, Align::left, true);
    text(cr, "each line's output into the other line", 905, 470, 13.5, Align::left);

    // Output stages.
    box(cr, 1650, 295, 140, 350, "", "", output);
    setColour(cr, rgb(24, 26, 30));
    text(cr, "wet", 1720, 410, 17, Align::centre, true);
    setColour(cr, rgb(70, 74, 82));
    text(cr, "sum of", 1720, 440, 13.5, Align::centre);
    text(cr, "both lines", 1720, 458, 13.5, Align::centre);
    text(cr, "low-pass", 1720, 490, 13.5, Align::centre);
    text(cr, "10 kHz", 1720, 508, 13.5, Align::centre);
    box(cr, 1460, 870, 150, 60, "+ dry", "dry level", output);
    box(cr, 1650, 870, 140, 60, "stereo out", "DC blocker", output);
    arrow(cr, {{1720, 645}, {1720, 830}, {1535, 830}, {1535, 868}});
    arrow(cr, {{1610, 900}, {1648, 900}});
    arrow(cr, {{95, 505}, {95, 900}, {1458, 900}}, rgb(150, 154, 160));
    note(cr, "dry signal", 110, 886);

    canvas.save(out / "manual_signal_flow.png");
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
        return 2;
    }
    const fs::path resources = argv[1];
    const fs::path out = resources / "Docs+PNGs";
    fs::create_directories(out);
    const Fonts fonts(resources / "Fonts" / "Dovev.ttf");
    gFonts = &fonts;

    drawLogo(out);
    drawBaseImage(out);
    drawIcons(out);
    drawClearButton(out);
    drawHintIcon(out);
    drawHintPicture(out);
    drawSignalFlow(out);

    return 0;
}
