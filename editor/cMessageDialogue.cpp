#include "cMessageDialogue.h"

#include "CDrawContext.h"
#include "CFrame.h"
#include "CViewContainer.h"
#include "DialogLook.h"

const IdStringPtr cMessageDialogue::kAnswerYes = "Yes";
const IdStringPtr cMessageDialogue::kAnswerNo = "No";

namespace {

constexpr double kFontSize = 16.0;

} // namespace

cMessageDialogue::cMessageDialogue(const CRect& size, const char* messageText, IdStringPtr answerId,
                                   CBaseObject* dependent)
    : CView(size), message(messageText != nullptr ? messageText : ""), answer(answerId) {
    if (dependent != nullptr) addDependent(dependent);
}

cMessageDialogue::~cMessageDialogue() = default;

CRect cMessageDialogue::getBox() const {
    return DialogLook::standardBox(getViewSize());
}

CRect cMessageDialogue::getYesRect() const {
    if (answer == nullptr) return {};
    const CPoint u = DialogLook::unitOf(getViewSize());
    const CRect box = getBox();
    const double left = box.left + 5.3 * u.x;
    const double top = box.top + 6.3 * u.y;
    return {left, top, left + 2.0 * u.x, top + u.y};
}

CRect cMessageDialogue::getNoRect() const {
    if (answer == nullptr) return {};
    return getYesRect().offset(5.0 * DialogLook::unitOf(getViewSize()).x, 0.0);
}

void cMessageDialogue::draw(CDrawContext* context) {
    if (context == nullptr) return;
    CDrawContext& c = *context;
    const CRect& r = getViewSize();
    const CPoint u = DialogLook::unitOf(r);
    const CRect box = getBox();

    c.saveGlobalState();
    DialogLook::drawVeilAndBox(c, r, box);
    const std::string text = DialogLook::bracketed(message);
    const CFontDesc font = DialogLook::dialogueFont(kFontSize, DialogLook::zoomOf(*this));
    c.setFont(DialogLook::fitted(font, text.c_str(), box.getWidth() - 2.0 * u.x));
    c.setFontColor(DialogLook::kTextColour);
    c.drawString(text.c_str(), CRect(box.left, box.top + u.y, box.right, box.top + 2.0 * u.y), kCenterText);
    c.setFont(font);
    yesRect = getYesRect();
    noRect = getNoRect();
    if (answer != nullptr) {
        DialogLook::drawButton(c, yesRect, "YES");
        DialogLook::drawButton(c, noRect, "NO");
    }
    c.restoreGlobalState();
    setDirty(false);
}

CMouseEventResult cMessageDialogue::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (!buttons.isLeftButton()) return kMouseEventHandled;
    if (answer == nullptr) {
        close(kAnswerNo);
    } else if (getYesRect().pointInside(where)) {
        answered = true;
        close(answer);
    } else if (getNoRect().pointInside(where)) {
        answered = false;
        close(kAnswerNo);
    }
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void cMessageDialogue::close(IdStringPtr told) {
    setVisible(false);
    if (CViewContainer* parent = getParentView()) {
        parent->setDirty();
        parent->invalid();
    }
    changed(told);
    // Shown on its own as the frame's modal view, a hidden box would still hold every click.
    if (CFrame* frame = getFrame(); frame != nullptr && frame->getModalView() == this)
        frame->setModalView(nullptr);
}
