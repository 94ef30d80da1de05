#include "MultiActionDialogButton.h"

#include "CSimpleLabel.h"
#include "MultiActionDialog.h"

MultiActionDialogButton::MultiActionDialogButton(const CRect& size, IControlListener* listener,
                                                 std::int32_t tag, const char* buttonText,
                                                 MultiActionDialog* dialog)
    : CSplashScreen(size, listener, tag, dialog), label(new CSimpleLabel(size, true, kCenterText)) {
    if (dialog != nullptr) dialog->setResultHandler(this);
    if (buttonText != nullptr) label->setString128(buttonText);
}

MultiActionDialogButton::~MultiActionDialogButton() {
    if (MultiActionDialog* dialog = getDialog(); dialog != nullptr && dialog->getResultHandler() == this)
        dialog->setResultHandler(nullptr);
    label->forget();
}

MultiActionDialog* MultiActionDialogButton::getDialog() const {
    return static_cast<MultiActionDialog*>(getSplashView());
}

void MultiActionDialogButton::setText(const char* labelText, const char* fieldText) {
    if (MultiActionDialog* dialog = getDialog()) dialog->show(labelText, fieldText);
}

void MultiActionDialogButton::setDisplayArea(const CRect& rect) {
    CSplashScreen::setDisplayArea(rect);
}

void MultiActionDialogButton::setDisplayFont(const CFontDesc* font) {
    label->setDisplayFont(font);
    invalid();
}

void MultiActionDialogButton::removeDialog() {
    unSplash(); // value back to minimum, the modal slot cleared if the dialogue holds it
}

void MultiActionDialogButton::cancelPressed() {
    removeDialog();
}

void MultiActionDialogButton::actionPressed() {
    removeDialog();
    // The listener hears the closing with the value at minimum and reads the dialogue's result.
    beginEdit();
    valueChanged();
    endEdit();
}

void MultiActionDialogButton::setViewSize(const CRect& rect, bool invalidate) {
    CSplashScreen::setViewSize(rect, invalidate);
    label->setViewSize(rect, false);
}

void MultiActionDialogButton::draw(CDrawContext* context) {
    label->draw(context);
    setDirty(false);
}

CMouseEventResult MultiActionDialogButton::onMouseEntered(CPoint& where, const CButtonState& buttons) {
    label->onMouseEntered(where, buttons);
    invalid();
    return kMouseEventHandled;
}

CMouseEventResult MultiActionDialogButton::onMouseExited(CPoint& where, const CButtonState& buttons) {
    label->onMouseExited(where, buttons);
    invalid();
    return kMouseEventHandled;
}
