#pragma once

#include "CBaseObject.h"
#include "CColor.h"
#include "CFontDesc.h"
#include "CGradient.h"
#include "CGraphicsPath.h"
#include "CLineStyle.h"
#include "CPoint.h"
#include "CRect.h"
#include "ToolkitTypes.h"
#include "platform/IPlatformGraphics.h"

#include <memory>
#include <vector>

class CBitmap;

// Drawing on a surface: colours, line width and style, font, draw mode, clipping and an origin offset,
// plus the primitives views draw with. Coordinates are the caller's; the offset moves them to the
// surface. With the default mode (aliased, integral) lines, rectangles and ellipses snap to the pixel
// grid; kNonIntegralMode draws them where given. Paths never snap. [ui-thread]
class CDrawContext : public CBaseObject {
public:
    enum PathDrawMode { kPathFilled, kPathFilledEvenOdd, kPathStroked };

    // surfaceRect: the drawable area in surface coordinates; the clip never leaves it.
    CDrawContext(std::unique_ptr<Toolkit::IPlatformGraphics> graphics, const CRect& surfaceRect);
    ~CDrawContext() override;

    void setLineWidth(double width) { state.lineWidth = width; }
    double getLineWidth() const { return state.lineWidth; }
    void setLineStyle(const CLineStyle& style) { state.lineStyle = style; }
    const CLineStyle& getLineStyle() const { return state.lineStyle; }
    void setDrawMode(std::uint32_t mode) { state.drawMode = mode; }
    std::uint32_t getDrawMode() const { return state.drawMode; }
    void setFrameColor(const CColor& color) { state.frameColor = color; }
    const CColor& getFrameColor() const { return state.frameColor; }
    void setFillColor(const CColor& color) { state.fillColor = color; }
    const CColor& getFillColor() const { return state.fillColor; }
    void setFontColor(const CColor& color) { state.fontColor = color; }
    const CColor& getFontColor() const { return state.fontColor; }
    void setFont(const CFontDesc& newFont) { font = newFont; }
    const CFontDesc& getFont() const { return font; }
    // Multiplies the alpha of everything drawn, 0..1.
    void setGlobalAlpha(float alpha);
    float getGlobalAlpha() const { return state.globalAlpha; }

    // Clip in the caller's coordinates, kept inside the surface rectangle.
    void setClipRect(const CRect& clip);
    CRect& getClipRect(CRect& clip) const;
    void resetClipRect();
    // The origin of the caller's coordinates on the surface.
    void setOffset(const CPoint& offset) { state.offset = offset; }
    const CPoint& getOffset() const { return state.offset; }

    // Saves and restores every setting above (a stack).
    void saveGlobalState();
    void restoreGlobalState();

    void drawLine(const CPoint& start, const CPoint& end);
    void drawPolygon(const std::vector<CPoint>& points, CDrawStyle style = kDrawStroked);
    void drawRect(const CRect& rect, CDrawStyle style = kDrawStroked);
    void drawEllipse(const CRect& rect, CDrawStyle style = kDrawStroked);

    // Never null here; callers written for surfaces without paths may still test for it.
    std::unique_ptr<CGraphicsPath> createGraphicsPath() { return std::make_unique<CGraphicsPath>(); }
    void drawGraphicsPath(const CGraphicsPath& path, PathDrawMode mode = kPathFilled);
    void fillLinearGradient(const CGraphicsPath& path, const CGradient& gradient, const CPoint& startPoint,
                            const CPoint& endPoint, bool evenOdd = false);

    // Text in the font colour, vertically centred in rect and aligned horizontally; not clipped.
    void drawString(const char* utf8, const CRect& rect, CHoriTxtAlign align = kCenterText,
                    bool antialias = true);
    void drawString(const char* utf8, const CPoint& baseline, bool antialias = true);
    double getStringWidth(const char* utf8) const;

    void drawBitmap(CBitmap& bitmap, const CRect& dest, const CPoint& offset = CPoint(0, 0),
                    float alpha = 1.0f);

    // Pushes pending drawing into the surface's pixels.
    void flush();

private:
    CPoint snap(const CPoint& point, bool forStroke) const;
    CRect snap(const CRect& rect, bool forStroke) const;
    void drawShape(const CGraphicsPath& path, CDrawStyle style);

    struct SavedState {
        Toolkit::DrawState state;
        CFontDesc font;
    };

    std::unique_ptr<Toolkit::IPlatformGraphics> graphics;
    CRect surface;
    Toolkit::DrawState state;
    CFontDesc font;
    std::vector<SavedState> savedStates;
};
