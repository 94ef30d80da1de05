#include "cCustomDialogue.h"

#include "CDrawContext.h"
#include "CFrame.h"
#include "Platform.h"

#include <cstring>

namespace {

CPoint unitOf(const CRect& r) {
    return {r.getWidth() / 25.0, r.getHeight() / 25.0};
}

} // namespace

cCustomDialogue::cCustomDialogue(const CRect& size, const char* titleText, const char* const* lineTexts,
                                 int count, const char* linkDocument, CView* previousModalView)
    : CView(size), title(titleText != nullptr ? titleText : ""), previousModal(previousModalView) {
    for (int k = 0; lineTexts != nullptr && k < count && lineTexts[k] != nullptr; ++k)
        lines.emplace_back(lineTexts[k], strnlen(lineTexts[k], kMaxLineLength));
    if (linkDocument != nullptr && linkDocument[0] != '\0')
        linkTarget = Platform::getPathForAppResource(linkDocument);
}

cCustomDialogue::~cCustomDialogue() = default;

CRect cCustomDialogue::getBox() const {
    const CRect& r = getViewSize();
    const CPoint u = unitOf(r);
    return CRect(r).inset(2.3 * u.x, 3.9 * u.y);
}

void cCustomDialogue::draw(CDrawContext* context) {
    if (context == nullptr) return;
    CDrawContext& c = *context;
    const CRect& r = getViewSize();
    const CPoint u = unitOf(r);
    const CRect box = getBox();

    c.saveGlobalState();
    c.setDrawMode(kAntiAliasing);
    c.setFillColor(kVeilColour);
    c.drawRect(r, kDrawFilled);
    c.setLineWidth(2.0);
    c.setFillColor(kBoxColour);
    c.setFrameColor(kBoxColour);
    c.drawRect(box, kDrawFilledAndStroked);

    CFontDesc font = kNormalFontVeryBig;
    font.setSize(14.0);
    c.setFont(font);
    c.setFontColor(kTextColour);
    if (!title.empty()) {
        const std::string framed = "[   " + title + "   ]";
        c.drawString(framed.c_str(), CRect(box.left, box.top + u.y, box.right, box.top + 2.0 * u.y),
                     kCenterText);
    }
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const double top = box.top + (4.0 + static_cast<double>(k)) * u.y;
        c.drawString(lines[k].c_str(), CRect(box.left + u.x, top, box.right + u.x, top + u.y), kLeftText);
    }
    if (hasLink()) {
        const double width = c.getStringWidth(kLinkText);
        const double centre = box.getCenter().x;
        linkRect =
            CRect(centre - width / 2.0, r.bottom - 8.0 * u.y, centre + width / 2.0, r.bottom - 7.0 * u.y);
        c.drawString(kLinkText, linkRect, kCenterText);
        c.setLineWidth(1.0);
        c.setFrameColor(kTextColour);
        c.drawRect(linkRect, kDrawStroked);
    }
    const double centre = box.getCenter().x;
    const CRect ok(centre - u.x, box.bottom - u.y, centre + u.x, box.bottom);
    c.setFillColor(kButtonColour);
    c.drawRect(ok, kDrawFilled);
    c.drawString("OK", CRect(ok).offset(0.0, 2.0), kCenterText);
    c.restoreGlobalState();
    setDirty(false);
}

CMouseEventResult cCustomDialogue::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (!buttons.isLeftButton() || getFrame() == nullptr) return kMouseEventHandled;
    if (hasLink() && linkRect.pointInside(where)) {
        Platform::launchBrowserWithLocalFile(linkTarget);
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    dismiss();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void cCustomDialogue::dismiss() {
    CFrame* frame = getFrame();
    if (frame->getFocusView() == this) frame->setFocusView(nullptr);
    CView* previous = previousModal.release();
    frame->setModalView(nullptr); // releases this dialogue once the current event is over
    if (previous != nullptr && !frame->setModalView(previous)) previous->forget();
}
