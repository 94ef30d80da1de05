#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Toolkit {

// A pixel image that can be drawn, drawn into and read. [ui-thread]
class IPlatformBitmap {
public:
    virtual ~IPlatformBitmap() = default;

    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;

    // Gives the pixels as straight (not premultiplied) RGBA, 4 bytes per pixel, alpha last, rows of
    // getWidth() × 4 bytes. The buffer stays valid until unlockPixels(), which stores it back.
    virtual std::uint8_t* lockPixels() = 0;
    virtual void unlockPixels() = 0;

    virtual bool savePng(const std::string& path) const = 0;

    // A transparent image; sizes below 1 become 1.
    static std::unique_ptr<IPlatformBitmap> create(int width, int height);
    // Null when the file is missing or not a PNG.
    static std::unique_ptr<IPlatformBitmap> createFromPng(const std::string& path);
};

} // namespace Toolkit
