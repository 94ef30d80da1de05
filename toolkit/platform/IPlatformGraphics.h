#pragma once

#include "CColor.h"
#include "CFontDesc.h"
#include "CLineStyle.h"
#include "CPoint.h"
#include "CRect.h"

#include <cstdint>
#include <memory>

class CGradient;
class CGraphicsPath;

namespace Toolkit {

class IPlatformBitmap;
class IPlatformFont;

// Everything a primitive needs besides its geometry; CDrawContext keeps it and passes it along, so the
// platform side holds no drawing state between calls.
struct DrawState {
    CPoint offset; // added to every coordinate
    CRect clip;    // device coordinates
    double lineWidth = 1.0;
    CLineStyle lineStyle;
    CColor frameColor = kBlackCColor;
    CColor fillColor = kWhiteCColor;
    CColor fontColor = kBlackCColor;
    std::uint32_t drawMode = 0; // CDrawModeFlags
    float globalAlpha = 1.0f;
};

// The drawing surface of a draw context: an image (a frame's back buffer, an offscreen bitmap).
class IPlatformGraphics {
public:
    enum class PathMode { kFilled, kFilledEvenOdd, kStroked };

    virtual ~IPlatformGraphics() = default;

    virtual void drawPath(const CGraphicsPath& path, PathMode mode, const DrawState& state) = 0;
    virtual void fillLinearGradient(const CGraphicsPath& path, const CGradient& gradient, const CPoint& start,
                                    const CPoint& end, bool evenOdd, const DrawState& state) = 0;
    virtual void drawString(const IPlatformFont& font, const char* utf8, const CPoint& baseline,
                            bool antialias, const DrawState& state) = 0;
    // Draws the image scaled by `scale` with its top-left at destination's top-left − sourceOffset,
    // clipped to destination.
    virtual void drawBitmap(IPlatformBitmap& bitmap, const CRect& destination, const CPoint& sourceOffset,
                            double scale, float alpha, const DrawState& state) = 0;
    // Makes everything drawn so far visible in the target's pixels.
    virtual void flush() = 0;

    static std::unique_ptr<IPlatformGraphics> create(IPlatformBitmap& target);
};

} // namespace Toolkit
