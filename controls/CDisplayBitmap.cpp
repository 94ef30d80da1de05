#include "CDisplayBitmap.h"

#include "CDrawContext.h"
#include "CFrame.h"
#include "ControlValue.h"

#include <algorithm>

namespace {

constexpr double kPictureTop = 0.23; // × the icon's top

// Shows a picture and takes the clicks on it.
class PictureView : public CView {
public:
    explicit PictureView(const CRect& size) : CView(size) {}
    CMouseEventResult onMouseDown(CPoint&, const CButtonState&) override {
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    const char* getClassName() const override { return "CView"; }
};

} // namespace

CDisplayBitmap::CDisplayBitmap(const CRect& size, IControlListener* listener, std::int32_t tag, CBitmap* icon,
                               CBitmap* pictureBitmap)
    : CControl(size, listener, tag, icon), picture(pictureBitmap) {}

CDisplayBitmap::~CDisplayBitmap() {
    if (pictureView && pictureView->getParentView() != nullptr)
        pictureView->getParentView()->removeView(pictureView.get());
}

void CDisplayBitmap::openPicture() {
    CFrame* frame = getFrame();
    if (open || frame == nullptr) return;
    open = true;
    beginEdit();
    if (picture) {
        // On the frame itself: it lies over the whole panel, and the frame outlives any container.
        const CRect icon = translateToFrame(getViewSize());
        const CRect place(icon.right, kPictureTop * icon.top, icon.right + picture->getWidth(),
                          kPictureTop * icon.top + picture->getHeight());
        pictureView = owned<CView>(new PictureView(place));
        pictureView->setBackground(picture.get());
        pictureView->remember(); // the frame adopts a reference of its own
        if (!frame->addView(pictureView.get())) pictureView->forget();
    }
    invalid();
}

void CDisplayBitmap::closePicture() {
    if (!open) return;
    open = false;
    if (pictureView) {
        if (CViewContainer* parent = pictureView->getParentView()) parent->removeView(pictureView.get());
        pictureView.reset();
    }
    endEdit();
    invalid();
}

void CDisplayBitmap::doResize(CBitmap* newPicture) {
    closePicture();
    picture = newPicture;
}

void CDisplayBitmap::setValue(float newValue) {
    if (const auto accepted = ControlValue::accept(*this, newValue)) {
        CControl::setValue(*accepted);
        invalid();
    }
}

void CDisplayBitmap::draw(CDrawContext* context) {
    if (CBitmap* icon = getBackground())
        icon->draw(context, getViewSize(), CPoint(0, 0),
                   open ? std::clamp(blinkAlpha, 0.0f, 1.0f) : kClosedAlpha);
    setDirty(false);
}

CMouseEventResult CDisplayBitmap::onMouseDown(CPoint& /*where*/, const CButtonState& buttons) {
    if (!buttons.isLeftButton() || buttons.isDoubleClick()) return kMouseEventNotHandled;
    if (open)
        closePicture();
    else
        openPicture();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CDisplayBitmap::removed(CViewContainer* parentView) {
    closePicture();
    CControl::removed(parentView);
}

CDisplayBitmap* CDisplayBitmap::newCopy() const {
    auto* copy = new CDisplayBitmap(getViewSize(), getListener(), getTag(), getBackground(), picture.get());
    ControlValue::copySettings(*this, *copy);
    copy->blinkAlpha = blinkAlpha;
    return copy;
}
