#pragma once

#include "../IPlatformBitmap.h"

#include <vector>

// Declared the way cairo.h declares it, so this private header needs no cairo include.
typedef struct _cairo_surface cairo_surface_t;

namespace Toolkit {

// An image kept as a cairo image surface (32-bit premultiplied ARGB in native byte order), so it can be
// drawn, drawn into and blitted to a window without conversion. [ui-thread]
class CairoBitmap : public IPlatformBitmap {
public:
    // Takes over the surface reference.
    explicit CairoBitmap(cairo_surface_t* imageSurface);
    ~CairoBitmap() override;
    CairoBitmap(const CairoBitmap&) = delete;
    CairoBitmap& operator=(const CairoBitmap&) = delete;

    int getWidth() const override;
    int getHeight() const override;
    std::uint8_t* lockPixels() override;
    void unlockPixels() override;
    bool savePng(const std::string& path) const override;

    cairo_surface_t* getSurface() const { return surface; }
    // The premultiplied ARGB words, for blitting; call after the surface was flushed.
    const std::uint8_t* getSurfaceData() const;
    int getSurfaceStride() const;

private:
    cairo_surface_t* surface;
    std::vector<std::uint8_t> lockedPixels;
    int lockCount = 0;
};

} // namespace Toolkit
