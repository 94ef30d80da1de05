#include "CairoFont.h"

#include "../../CFontDesc.h"
#include "../../CFontRegistry.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <map>
#include <tuple>

// Index: FreeType library and faces · resolving a description · the per-thread caches · CairoFont

namespace Toolkit {

namespace {

// One FreeType library per thread: FreeType does not allow two threads to create faces on one library.
// Every face keeps its library alive, because cairo may release a face after this thread's caches died.
class FreeTypeLibrary {
public:
    FreeTypeLibrary() {
        if (FT_Init_FreeType(&library) != 0) library = nullptr;
    }
    ~FreeTypeLibrary() {
        if (library != nullptr) FT_Done_FreeType(library);
    }
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
    FT_Library get() const { return library; }

    static std::shared_ptr<FreeTypeLibrary> forThisThread() {
        thread_local std::weak_ptr<FreeTypeLibrary> current;
        auto library = current.lock();
        if (!library) {
            library = std::make_shared<FreeTypeLibrary>();
            current = library;
        }
        return library;
    }

private:
    FT_Library library = nullptr;
};

struct FaceOwner {
    std::shared_ptr<FreeTypeLibrary> library;
    FT_Face face;
};

const cairo_user_data_key_t faceOwnerKey{};

void releaseFaceOwner(void* data) {
    auto* owner = static_cast<FaceOwner*>(data);
    FT_Done_Face(owner->face);
    delete owner;
}

// A cairo face for a font file; missing bold or italic is synthesised. Null when the file cannot be read.
cairo_font_face_t* createFileFace(const std::string& path, int missingStyle) {
    auto library = FreeTypeLibrary::forThisThread();
    if (library->get() == nullptr) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library->get(), path.c_str(), 0, &face) != 0) return nullptr;
    cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
    auto* owner = new FaceOwner{std::move(library), face};
    if (cairo_font_face_set_user_data(cairoFace, &faceOwnerKey, owner, releaseFaceOwner) !=
        CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(cairoFace);
        releaseFaceOwner(owner);
        return nullptr;
    }
    unsigned int synthesize = 0;
    if ((missingStyle & kBoldFace) != 0) synthesize |= CAIRO_FT_SYNTHESIZE_BOLD;
    if ((missingStyle & kItalicFace) != 0) synthesize |= CAIRO_FT_SYNTHESIZE_OBLIQUE;
    if (synthesize != 0) cairo_ft_font_face_set_synthesize(cairoFace, synthesize);
    return cairoFace;
}

cairo_font_face_t* createFace(const CFontDesc& font) {
    const int style = font.getStyle() & (kBoldFace | kItalicFace);
    if (auto match = CFontRegistry::find(font.getName(), style)) {
        if (cairo_font_face_t* face = createFileFace(match->filePath, style & ~match->style)) return face;
    }
    // Not registered (or unreadable): the system's best match for the family name.
    return cairo_toy_font_face_create(
        font.getName().c_str(),
        (style & kItalicFace) != 0 ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
        (style & kBoldFace) != 0 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
}

cairo_scaled_font_t* createScaledFont(cairo_font_face_t* face, double size, bool antialias) {
    cairo_matrix_t fontMatrix;
    cairo_matrix_t identity;
    cairo_matrix_init_scale(&fontMatrix, size, size);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &fontMatrix, &identity, options);
    cairo_font_options_destroy(options);
    return scaled;
}

// Sizes follow the zoom, so only a handful are alive at once; the bound keeps odd callers from growing
// the cache without end.
constexpr std::size_t kMaximumCachedFonts = 128;

} // namespace

std::shared_ptr<const IPlatformFont> IPlatformFont::get(const CFontDesc& font) {
    using Key = std::tuple<std::string, int, double>;
    thread_local std::map<Key, std::shared_ptr<const CairoFont>> cache;

    // Sizes that are not positive finite numbers draw nothing visible but must not break cairo.
    double size = font.getSize();
    if (!std::isfinite(size) || size < 0.01) size = 0.01;
    Key key{font.getName(), font.getStyle() & (kBoldFace | kItalicFace), size};
    if (auto found = cache.find(key); found != cache.end()) return found->second;

    cairo_font_face_t* face = createFace(font);
    auto resolved = std::make_shared<const CairoFont>(createScaledFont(face, size, true),
                                                      createScaledFont(face, size, false));
    cairo_font_face_destroy(face);
    if (cache.size() >= kMaximumCachedFonts) cache.clear();
    cache.emplace(std::move(key), resolved);
    return resolved;
}

bool IPlatformFont::isLoadableFontFile(const std::string& filePath) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return false;
    FT_Face face = nullptr;
    const bool loadable = FT_New_Face(library, filePath.c_str(), 0, &face) == 0;
    if (loadable) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return loadable;
}

CairoFont::CairoFont(cairo_scaled_font_t* antialiased, cairo_scaled_font_t* aliased)
    : antialiasedFont(antialiased), aliasedFont(aliased) {
    cairo_font_extents_t extents;
    cairo_scaled_font_extents(antialiasedFont, &extents);
    if (cairo_scaled_font_status(antialiasedFont) == CAIRO_STATUS_SUCCESS) {
        ascent = extents.ascent;
        descent = extents.descent;
    }
}

CairoFont::~CairoFont() {
    cairo_scaled_font_destroy(antialiasedFont);
    cairo_scaled_font_destroy(aliasedFont);
}

double CairoFont::getStringWidth(const char* utf8) const {
    if (utf8 == nullptr || *utf8 == '\0') return 0.0;
    std::string storage;
    cairo_text_extents_t extents;
    cairo_scaled_font_text_extents(antialiasedFont, validUtf8(utf8, storage), &extents);
    return cairo_scaled_font_status(antialiasedFont) == CAIRO_STATUS_SUCCESS ? extents.x_advance : 0.0;
}

} // namespace Toolkit

namespace Toolkit {

namespace {

// Length of the well-formed UTF-8 sequence at text, or 0 (overlong forms, surrogates and code points
// above U+10FFFF are malformed).
std::size_t sequenceLength(const unsigned char* text) {
    const unsigned char lead = text[0];
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    char32_t codePoint = 0;
    if ((lead & 0xe0) == 0xc0) {
        length = 2;
        codePoint = lead & 0x1f;
    } else if ((lead & 0xf0) == 0xe0) {
        length = 3;
        codePoint = lead & 0x0f;
    } else if ((lead & 0xf8) == 0xf0) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((text[i] & 0xc0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (text[i] & 0x3f);
    }
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < smallest[length] || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
        return 0;
    return length;
}

} // namespace

const char* validUtf8(const char* text, std::string& storage) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    std::size_t position = 0;
    bool copying = false;
    while (bytes[position] != 0) {
        const std::size_t length = sequenceLength(bytes + position);
        if (length == 0 && !copying) {
            storage.assign(text, position);
            copying = true;
        }
        if (length == 0) {
            storage += "\xef\xbf\xbd";
            ++position;
            continue;
        }
        if (copying) storage.append(text + position, length);
        position += length;
    }
    return copying ? storage.c_str() : text;
}

} // namespace Toolkit
