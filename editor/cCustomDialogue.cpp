#include "cCustomDialogue.h"

#include "CDrawContext.h"
#include "CFrame.h"
#include "DialogLook.h"
#include "Platform.h"
#include "cTimedResponse.h"

#include <cstring>

namespace {

constexpr double kFontSize = 14.0;
constexpr double kLinkPadding = 4.0; // reference pixels between the link's text and its outline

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
    return DialogLook::standardBox(getViewSize());
}

CRect cCustomDialogue::getOkRect() const {
    const CPoint u = DialogLook::unitOf(getViewSize());
    const CRect box = getBox();
    const double centre = box.getCenter().x;
    return {centre - u.x, box.bottom - u.y, centre + u.x, box.bottom};
}

CRect cCustomDialogue::getLinkRect() const {
    if (!hasLink()) return {};
    const CRect& r = getViewSize();
    const CPoint u = DialogLook::unitOf(r);
    const double zoom = DialogLook::zoomOf(*this);
    const double width =
        DialogLook::dialogueFont(kFontSize, zoom).getStringWidth(kLinkText) + 2.0 * kLinkPadding * zoom;
    const double centre = getBox().getCenter().x;
    return {centre - width / 2.0, r.bottom - 8.0 * u.y, centre + width / 2.0, r.bottom - 7.0 * u.y};
}

void cCustomDialogue::draw(CDrawContext* context) {
    if (context == nullptr) return;
    CDrawContext& c = *context;
    const CPoint u = DialogLook::unitOf(getViewSize());
    const CRect box = getBox();

    c.saveGlobalState();
    DialogLook::drawVeilAndBox(c, getViewSize(), box);
    const CFontDesc font = DialogLook::dialogueFont(kFontSize, DialogLook::zoomOf(*this));
    const double textWidth = box.getWidth() - 2.0 * u.x;
    c.setFontColor(DialogLook::kTextColour);
    if (!title.empty()) {
        const std::string framed = DialogLook::bracketed(title);
        c.setFont(DialogLook::fitted(font, framed.c_str(), textWidth));
        c.drawString(framed.c_str(), CRect(box.left, box.top + u.y, box.right, box.top + 2.0 * u.y),
                     kCenterText);
    }
    // One size for all lines: the one that lets the widest fit.
    CFontDesc lineFont = font;
    for (const std::string& line : lines)
        lineFont = DialogLook::fitted(lineFont, line.c_str(), textWidth);
    c.setFont(lineFont);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const double top = box.top + (4.0 + static_cast<double>(k)) * u.y;
        c.drawString(lines[k].c_str(), CRect(box.left + u.x, top, box.right + u.x, top + u.y), kLeftText);
    }
    c.setFont(font);
    if (hasLink()) {
        const CRect link = getLinkRect();
        c.drawString(kLinkText, link, kCenterText);
        c.setLineWidth(1.0);
        c.setFrameColor(DialogLook::kTextColour);
        c.drawRect(link, kDrawStroked);
    }
    DialogLook::drawButton(c, getOkRect(), "OK", 2.0);
    c.restoreGlobalState();
    setDirty(false);
}

CMouseEventResult cCustomDialogue::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (!buttons.isLeftButton() || getFrame() == nullptr) return kMouseEventHandled;
    if (hasLink() && getLinkRect().pointInside(where)) {
        if (linkOpener)
            linkOpener(linkTarget);
        else
            Platform::launchBrowserWithLocalFile(linkTarget);
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    dismiss();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void cCustomDialogue::showError(CFrame* frame, const std::vector<std::string>& lines) {
    if (frame == nullptr) return;
    std::vector<const char*> texts;
    for (const std::string& line : lines)
        texts.push_back(line.c_str());
    CView* previous = frame->getModalView();
    if (dynamic_cast<cTimedResponse*>(previous) != nullptr) previous = nullptr;
    if (previous != nullptr) previous->remember();
    auto* error = new cCustomDialogue(frame->getViewSize(), "Error", texts.data(),
                                      static_cast<int>(texts.size()), nullptr, previous);
    if (previous != nullptr) previous->forget(); // the dialogue holds its own reference now
    frame->setModalView(nullptr);
    if (frame->setModalView(error))
        frame->setFocusView(error);
    else
        error->forget();
}

void cCustomDialogue::dismiss() {
    CFrame* frame = getFrame();
    if (frame->getFocusView() == this) frame->setFocusView(nullptr);
    CView* previous = previousModal.release();
    frame->setModalView(nullptr); // releases this dialogue once the current event is over
    if (previous != nullptr && !frame->setModalView(previous)) previous->forget();
}
