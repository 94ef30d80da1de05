#include "ScaledBitmap.h"

#include "CBitmapPixelAccess.h"
#include "Platform.h"

#include <cstdint>

SharedPointer<CBitmap> createScaledBitmap(const std::string& resourcePath, double scaleFactor, bool invert) {
    SharedPointer<CBitmap> bitmap = CBitmap::createFromPng(Platform::getPathForAppResource(resourcePath));
    if (!bitmap) return bitmap;
    if (invert) {
        CBitmapPixelAccess pixels(*bitmap);
        std::uint8_t* row = pixels.getAddress();
        for (int y = 0; y < pixels.getBitmapHeight(); ++y, row += pixels.getBytesPerRow())
            for (int x = 0; x < pixels.getBitmapWidth(); ++x)
                for (int channel = 0; channel < 3; ++channel)
                    row[x * 4 + channel] = static_cast<std::uint8_t>(255 - row[x * 4 + channel]);
    }
    bitmap->setScaleFactor(scaleFactor);
    return bitmap;
}
