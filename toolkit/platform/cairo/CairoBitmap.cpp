#include "CairoBitmap.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

namespace Toolkit {

namespace {

cairo_surface_t* toArgb32(cairo_surface_t* source) {
    if (cairo_image_surface_get_format(source) == CAIRO_FORMAT_ARGB32) return source;
    cairo_surface_t* converted = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(source), cairo_image_surface_get_height(source));
    cairo_t* cr = cairo_create(converted);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(source);
    return converted;
}

} // namespace

std::unique_ptr<IPlatformBitmap> IPlatformBitmap::create(int width, int height) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        // Too large to allocate: keep a 1 × 1 image so callers never meet a broken bitmap.
        cairo_surface_destroy(surface);
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    }
    return std::make_unique<CairoBitmap>(surface);
}

std::unique_ptr<IPlatformBitmap> IPlatformBitmap::createFromPng(const std::string& path) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return std::make_unique<CairoBitmap>(toArgb32(surface));
}

CairoBitmap::CairoBitmap(cairo_surface_t* imageSurface) : surface(imageSurface) {}

CairoBitmap::~CairoBitmap() {
    cairo_surface_destroy(surface);
}

int CairoBitmap::getWidth() const {
    return cairo_image_surface_get_width(surface);
}
int CairoBitmap::getHeight() const {
    return cairo_image_surface_get_height(surface);
}

const std::uint8_t* CairoBitmap::getSurfaceData() const {
    return cairo_image_surface_get_data(surface);
}
int CairoBitmap::getSurfaceStride() const {
    return cairo_image_surface_get_stride(surface);
}

std::uint8_t* CairoBitmap::lockPixels() {
    if (lockCount++ > 0) return lockedPixels.data();
    cairo_surface_flush(surface);
    const int width = getWidth();
    const int height = getHeight();
    const int stride = getSurfaceStride();
    const std::uint8_t* data = getSurfaceData();
    lockedPixels.resize(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        std::uint8_t* out = lockedPixels.data() + static_cast<std::size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x, out += 4) {
            const std::uint32_t argb = row[x];
            const std::uint32_t alpha = argb >> 24;
            auto straight = [alpha](std::uint32_t premultiplied) {
                return static_cast<std::uint8_t>(alpha == 0 ? 0 : (premultiplied * 255 + alpha / 2) / alpha);
            };
            out[0] = straight((argb >> 16) & 0xff);
            out[1] = straight((argb >> 8) & 0xff);
            out[2] = straight(argb & 0xff);
            out[3] = static_cast<std::uint8_t>(alpha);
        }
    }
    return lockedPixels.data();
}

void CairoBitmap::unlockPixels() {
    if (lockCount == 0 || --lockCount > 0) return;
    const int width = getWidth();
    const int height = getHeight();
    const int stride = getSurfaceStride();
    std::uint8_t* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        const std::uint8_t* in = lockedPixels.data() + static_cast<std::size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x, in += 4) {
            const std::uint32_t alpha = in[3];
            auto premultiply = [alpha](std::uint32_t straight) { return (straight * alpha + 127) / 255; };
            row[x] =
                (alpha << 24) | (premultiply(in[0]) << 16) | (premultiply(in[1]) << 8) | premultiply(in[2]);
        }
    }
    cairo_surface_mark_dirty(surface);
    lockedPixels.clear();
    lockedPixels.shrink_to_fit();
}

bool CairoBitmap::savePng(const std::string& path) const {
    cairo_surface_flush(surface);
    return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

} // namespace Toolkit
