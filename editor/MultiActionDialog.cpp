#include "MultiActionDialog.h"

#include "CFrame.h"
#include "CSimpleLabel.h"
#include "CTextButton.h"
#include "CTextEdit.h"
#include "DialogLook.h"
#include "DialogResultHandler.h"

#include <cmath>

namespace {

constexpr CColor kFieldBackground{188, 188, 188, 255};
constexpr CColor kFieldText{35, 35, 35, 255};
constexpr CColor kButtonPressed{255, 102, 102, 210};
constexpr std::int32_t kFieldStyle = 0x4000; // no frame
constexpr double kLabelFontSize = 18.0;      // the label draws its text at 0.8 of this
constexpr double kLabelTextScale = 0.8;
constexpr double kFieldFontSize = 14.0;
constexpr double kButtonFontSize = 14.0;

CTextButton* makeButton(IControlListener* listener, std::int32_t tag, const char* title) {
    auto* button = new CTextButton(CRect(), listener, tag, title);
    button->setBackgroundColor(DialogLook::kButtonColour);
    button->setBackgroundColorHighlighted(kButtonPressed);
    button->setFrameColor(DialogLook::kButtonColour);
    button->setTextColor(DialogLook::kTextColour);
    button->setTextColorHighlighted(DialogLook::kTextColour);
    button->setRoundRadius(0.0);
    return button;
}

} // namespace

MultiActionDialog::MultiActionDialog(const CRect& size, const char* firstActionText,
                                     const char* secondActionText)
    : CViewContainer(size) {
    setBackgroundColor(DialogLook::kVeilColour);
    box = new CViewContainer(CRect());
    box->setBackgroundColor(DialogLook::kBoxColour);
    addView(box);

    label = new CSimpleLabel(CRect(), false, kCenterText);
    label->setFontColourOnly(DialogLook::kTextColour);
    label->setMouseEnabled(false);
    box->addView(label);

    textField = new CTextEdit(CRect(), this, kTextFieldTag, "", nullptr, kFieldStyle);
    textField->setBackColor(kFieldBackground);
    textField->setFontColor(kFieldText);
    box->addView(textField);

    for (const char* text : {firstActionText, secondActionText}) {
        CTextButton* button = text != nullptr ? makeButton(this, kActionTag, text) : nullptr;
        if (button != nullptr) box->addView(button);
        actionButtons.push_back(button);
    }
    cancelButton = makeButton(this, kCancelTag, kCancelText);
    box->addView(cancelButton);
    setViewSize(size, false);
}

MultiActionDialog::~MultiActionDialog() = default;

void MultiActionDialog::setViewSize(const CRect& rect, bool invalidate) {
    CViewContainer::setViewSize(rect, invalidate);
    if (box == nullptr) return; // still being built
    const double bw = 0.38 * rect.getWidth();
    const double bh = 0.39 * rect.getHeight();
    box->setViewSize(CRect(0.38 * bw, 0.39 * bh, 0.38 * bw + bw, 0.39 * bh + bh), invalidate);

    const int rows = 4 + (actionButtons[1] != nullptr ? 1 : 0) - (actionButtons[0] != nullptr ? 0 : 1);
    const double d = bh / rows;
    const CRect labelRect(0.05 * bw, 0.01 * bh, 0.95 * bw, 0.01 * bh + 0.5 * d);
    const auto row = [&](int k) { return CRect(labelRect).offset(0.0, k * d + 0.01 * bh); };
    label->setViewSize(labelRect, invalidate);
    textField->setViewSize(row(1), invalidate);
    // The buttons that exist take the rows after the field in order, "Cancel" the last one, so a
    // dialogue with fewer actions keeps every button inside its box.
    int next = 2;
    for (CTextButton* button : actionButtons)
        if (button != nullptr) button->setViewSize(row(next++), invalidate);
    cancelButton->setViewSize(row(next), invalidate);
    if (isAttached()) applyFonts();
}

void MultiActionDialog::attached(CViewContainer* parentView) {
    CViewContainer::attached(parentView);
    applyFonts();
}

void MultiActionDialog::applyFonts() {
    const double zoom = DialogLook::zoomOf(*this);
    if (zoom == fontZoom) return;
    fontZoom = zoom;
    fitLabelFont();
    CFontDesc fieldFont = DialogLook::dialogueFont(kFieldFontSize, zoom);
    fieldFont.setStyle(kBoldFace);
    textField->setFont(fieldFont);
    textField->setTextInset(4.0 * zoom);
    const CFontDesc buttonFont = DialogLook::dialogueFont(kButtonFontSize, zoom);
    for (CTextButton* button : actionButtons)
        if (button != nullptr) button->setFont(buttonFont);
    cancelButton->setFont(buttonFont);
}

void MultiActionDialog::fitLabelFont() {
    // Long prompts get a smaller font rather than being cut at the box's edges.
    CFontDesc base = DialogLook::dialogueFont(kLabelFontSize, DialogLook::zoomOf(*this));
    base.setStyle(kBoldFace); // how the label draws
    const CFontDesc font =
        DialogLook::fitted(base, label->getString().c_str(), label->getWidth() / kLabelTextScale);
    label->setDisplayFont(&font);
}

CTextButton* MultiActionDialog::getActionButton(std::int32_t index) const {
    if (index < 0 || index >= static_cast<std::int32_t>(actionButtons.size())) return nullptr;
    return actionButtons[static_cast<std::size_t>(index)];
}

std::string MultiActionDialog::getText() const {
    return textField->isTextEditing() ? textField->getEditText() : textField->getText();
}

void MultiActionDialog::show(const char* labelText, const char* fieldText) {
    label->setString128(labelText != nullptr ? labelText : "");
    fitLabelFont();
    textField->setText(fieldText != nullptr ? fieldText : "");
    handleShow();
    // Ready for typing: the field edits at once when the dialogue is up.
    if (CFrame* frame = getFrame()) frame->setFocusView(textField);
}

void MultiActionDialog::setActionVisibility(std::int32_t index, bool visible) {
    if (CTextButton* button = getActionButton(index)) button->setVisible(visible);
}

void MultiActionDialog::notifyCancel() {
    if (resultHandler != nullptr) resultHandler->cancelPressed();
}

void MultiActionDialog::notifyActionResult() {
    if (resultHandler != nullptr) resultHandler->actionPressed();
}

void MultiActionDialog::valueChanged(CControl* control) {
    if (control == textField) {
        textChanged();
        return;
    }
    if (control->getValue() != 0.0f) return; // act on the release only
    if (control == cancelButton) {
        notifyCancel();
        return;
    }
    for (std::size_t index = 0; index < actionButtons.size(); ++index)
        if (control == actionButtons[index]) {
            if (!handleActionPressed(static_cast<std::int32_t>(index), control->getValue())) notifyCancel();
            return;
        }
}
