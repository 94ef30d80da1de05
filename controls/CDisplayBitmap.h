#pragma once

#include "CBitmap.h"
#include "CControl.h"
#include "SharedPointer.h"

#include <cstdint>

class CDrawContext;

// A small icon on the panel that opens a larger picture beside it with a click and closes it with the
// next. While open the icon is drawn at blinkAlpha (animated by its owner), otherwise at 0.9. The
// picture is shown at its own size with its top-left at (the icon's right edge, 0.23 × the icon's top)
// on the frame, and swallows clicks so nothing under it is changed unseen. Opening begins a
// gesture and closing ends it. [ui-thread]
class CDisplayBitmap : public CControl {
public:
    static constexpr float kClosedAlpha = 0.9f;

    // Shares both bitmaps (either may be null).
    CDisplayBitmap(const CRect& size, IControlListener* listener, std::int32_t tag, CBitmap* icon,
                   CBitmap* picture);
    ~CDisplayBitmap() override;

    bool isOpen() const { return open; }
    CBitmap* getPicture() const { return picture.get(); }
    // The view showing the picture while open, else null.
    CView* getPictureView() const { return pictureView.get(); }
    // A new picture (for a new zoom): replaces the old one and closes it when open.
    void doResize(CBitmap* newPicture);

    // Kept inside minimum..maximum; NaN ignored; repaints.
    void setValue(float newValue) override;
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    void removed(CViewContainer* parentView) override;
    const char* getClassName() const override { return "CDisplayBitmap"; }
    // A new icon with the same bitmaps, closed, not attached anywhere (one reference).
    virtual CDisplayBitmap* newCopy() const;

    // The icon's opacity while open, 0..1.
    float blinkAlpha = 0.0f;

private:
    void openPicture();
    void closePicture();

    SharedPointer<CBitmap> picture;
    SharedPointer<CView> pictureView;
    bool open = false;
};
