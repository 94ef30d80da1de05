#include "cTimedResponse.h"

#include "CDrawContext.h"
#include "CFrame.h"
#include "CVSTGUITimer.h"
#include "DialogLook.h"

#include <cstring>

namespace {

constexpr double kFontSize = 16.0;

} // namespace

cTimedResponse::cTimedResponse(const CRect& size, const char* messageText, int ticks)
    : CView(size),
      message(messageText != nullptr ? std::string(messageText, strnlen(messageText, kMaxMessageLength))
                                     : ""),
      counter(ticks), timer(SharedPointer<CVSTGUITimer>::adopt(
                          new CVSTGUITimer([this](CVSTGUITimer*) { tick(); }, kTickMs))) {}

cTimedResponse::~cTimedResponse() {
    timer->stop();
}

bool cTimedResponse::isRunning() const {
    return timer->isRunning();
}

CRect cTimedResponse::getBox() const {
    const CRect& r = getViewSize();
    return CRect(r).inset(1.4 * r.getWidth() / 25.0, 3.9 * r.getHeight() / 25.0);
}

void cTimedResponse::tick() {
    const bool redraw = counter % 2 == 0;
    --counter;
    if (redraw) invalid();
    if (counter <= 0) finish();
}

void cTimedResponse::finish() {
    timer->stop();
    CFrame* frame = getFrame();
    if (frame == nullptr) return;
    // Only our own slot: a view made modal after us stays.
    if (frame->getModalView() == this)
        frame->setModalView(nullptr);
    else if (CViewContainer* parent = getParentView())
        parent->removeView(this);
}

void cTimedResponse::draw(CDrawContext* context) {
    if (context == nullptr) return;
    CDrawContext& c = *context;
    const CRect& r = getViewSize();
    const CRect box = getBox();
    const double unitY = r.getHeight() / 25.0;

    c.saveGlobalState();
    DialogLook::drawVeilAndBox(c, r, box);
    CRect clip;
    c.getClipRect(clip);
    c.setClipRect(clip.bound(box));
    // Sized for the widest count, so the text keeps its size while counting down.
    const std::string widest = DialogLook::bracketed(message) + " 00";
    c.setFont(DialogLook::fitted(DialogLook::dialogueFont(kFontSize, DialogLook::zoomOf(*this)),
                                 widest.c_str(), box.getWidth() - 2.0 * r.getWidth() / 25.0));
    c.setFontColor(DialogLook::kTextColour);
    const std::string text = DialogLook::bracketed(message) + " " + std::to_string(counter);
    c.drawString(text.c_str(), CRect(box.left, box.top + unitY, box.right, box.top + 3.0 * unitY),
                 kCenterText);
    c.restoreGlobalState();
    setDirty(false);
}

CMouseEventResult cTimedResponse::onMouseDown(CPoint& /*where*/, const CButtonState& buttons) {
    if (!buttons.isLeftButton() || getFrame() == nullptr) return kMouseEventHandled;
    finish();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}
