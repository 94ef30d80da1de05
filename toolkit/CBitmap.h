#pragma once

#include "CBaseObject.h"
#include "CPoint.h"
#include "CRect.h"
#include "SharedPointer.h"

#include <memory>
#include <string>

class CDrawContext;

namespace Toolkit {
class IPlatformBitmap;
}

// An image with a scale factor: its drawn size is its pixel size divided by the factor, so an image made
// for a large zoom can be shown at any smaller one. [ui-thread]
class CBitmap : public CBaseObject {
public:
    // A transparent image of width × height drawn units at scale factor 1 (pixel sizes round up).
    CBitmap(double width, double height);
    ~CBitmap() override;

    // Null when the file is missing or not a PNG.
    static SharedPointer<CBitmap> createFromPng(const std::string& path);

    double getWidth() const;
    double getHeight() const;
    int getPixelWidth() const;
    int getPixelHeight() const;
    double getScaleFactor() const { return scaleFactor; }
    // Factors of 0 or below, and NaN, are ignored.
    void setScaleFactor(double factor);

    // Draws the image at its drawn size with its top-left at rect's top-left − offset, clipped to rect.
    virtual void draw(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint(0, 0),
                      float alpha = 1.0f);

    bool savePng(const std::string& path) const;

    Toolkit::IPlatformBitmap& getPlatformBitmap() const { return *platformBitmap; }

protected:
    explicit CBitmap(std::unique_ptr<Toolkit::IPlatformBitmap> bitmap);

private:
    std::unique_ptr<Toolkit::IPlatformBitmap> platformBitmap;
    double scaleFactor = 1.0;
};
