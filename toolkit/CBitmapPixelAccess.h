#pragma once

#include "CColor.h"

#include <cstdint>

class CBitmap;

// Read-write access to a bitmap's pixels while this object lives: straight RGBA, 4 bytes per pixel,
// alpha last, rows of getBytesPerRow() bytes. Changes reach the bitmap when the access ends.
class CBitmapPixelAccess {
public:
    explicit CBitmapPixelAccess(CBitmap& bitmap);
    ~CBitmapPixelAccess();
    CBitmapPixelAccess(const CBitmapPixelAccess&) = delete;
    CBitmapPixelAccess& operator=(const CBitmapPixelAccess&) = delete;

    std::uint8_t* getAddress() const { return pixels; }
    int getBytesPerRow() const { return width * 4; }
    int getBitmapWidth() const { return width; }
    int getBitmapHeight() const { return height; }

    // Coordinates outside the image read transparent black and write nothing.
    CColor getColor(int x, int y) const;
    void setColor(int x, int y, const CColor& color);

private:
    CBitmap& bitmap;
    std::uint8_t* pixels;
    int width;
    int height;
};
