#include "CBitmapPixelAccess.h"

#include "CBitmap.h"
#include "platform/IPlatformBitmap.h"

CBitmapPixelAccess::CBitmapPixelAccess(CBitmap& target)
    : bitmap(target), pixels(target.getPlatformBitmap().lockPixels()), width(target.getPixelWidth()),
      height(target.getPixelHeight()) {}

CBitmapPixelAccess::~CBitmapPixelAccess() {
    bitmap.getPlatformBitmap().unlockPixels();
}

CColor CBitmapPixelAccess::getColor(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return kTransparentCColor;
    const std::uint8_t* p = pixels + (static_cast<std::size_t>(y) * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void CBitmapPixelAccess::setColor(int x, int y, const CColor& color) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    std::uint8_t* p = pixels + (static_cast<std::size_t>(y) * width + x) * 4;
    p[0] = color.red;
    p[1] = color.green;
    p[2] = color.blue;
    p[3] = color.alpha;
}
