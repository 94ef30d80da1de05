/*
 * Opens a held view as the frame's modal view on a left press, and closes it if a press arrives
 * while it is open. Whether it is open is asked of the frame each time instead of being stored, so
 * the answer stays right when another view becomes modal.
 */
#include "CSplashScreen.h"

#include "CFrame.h"

CSplashScreen::CSplashScreen(const CRect& size, IControlListener* listener, std::int32_t tag, CView* view)
    : CControl(size, listener, tag), splashView(SharedPointer<CView>::adopt(view)) {
    setValue(getMin());
}

CSplashScreen::~CSplashScreen() = default;

void CSplashScreen::setDisplayArea(const CRect& rect) {
    if (splashView) splashView->setViewSize(rect);
}

bool CSplashScreen::isSplashShown() const {
    CFrame* frame = getFrame();
    return frame != nullptr && splashView && frame->getModalView() == splashView.get();
}

void CSplashScreen::unSplash() {
    setValue(getMin());
    // Another view that is modal by now is left alone. A true isSplashShown() also proves that the
    // frame is not null.
    if (isSplashShown()) getFrame()->setModalView(nullptr);
    invalid();
}

void CSplashScreen::draw(CDrawContext* context) {
    CControl::draw(context);
    setDirty(false);
}

CMouseEventResult CSplashScreen::onMouseDown(CPoint& /*where*/, const CButtonState& buttons) {
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    CFrame* frame = getFrame();
    if (frame == nullptr || !splashView) return kMouseEventNotHandled;
    if (isSplashShown()) {
        unSplash();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    splashView->remember(); // the frame takes this reference; ours stays
    if (!frame->setModalView(splashView.get())) {
        // After a refusal the extra reference is given back here, and the value is untouched
        // because apply() runs only on success.
        splashView->forget();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    apply({.beginEdit = true, .value = getMax(), .redraw = true, .endEdit = true});
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}
