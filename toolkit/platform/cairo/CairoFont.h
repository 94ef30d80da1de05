#pragma once

#include "../IPlatformFont.h"

#include <string>

typedef struct _cairo_scaled_font cairo_scaled_font_t;

namespace Toolkit {

// A font at one size as a cairo scaled font, with fixed rendering options (grey anti-aliasing, no
// hinting) so that text looks the same on every machine and in every window. [ui-thread]
class CairoFont : public IPlatformFont {
public:
    // Takes over both references.
    CairoFont(cairo_scaled_font_t* antialiased, cairo_scaled_font_t* aliased);
    ~CairoFont() override;
    CairoFont(const CairoFont&) = delete;
    CairoFont& operator=(const CairoFont&) = delete;

    double getAscent() const override { return ascent; }
    double getDescent() const override { return descent; }
    double getStringWidth(const char* utf8) const override;

    cairo_scaled_font_t* getScaledFont(bool antialias) const {
        return antialias ? antialiasedFont : aliasedFont;
    }

private:
    cairo_scaled_font_t* antialiasedFont;
    cairo_scaled_font_t* aliasedFont;
    double ascent = 0.0;
    double descent = 0.0;
};

// cairo marks a font as broken for good when it is given malformed UTF-8 (a preset name read from a
// file, say); this returns text with every malformed byte replaced by U+FFFD, using storage only when
// a replacement was needed.
const char* validUtf8(const char* text, std::string& storage);

} // namespace Toolkit
