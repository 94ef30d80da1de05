#pragma once

#include "CViewContainer.h"
#include "IControlListener.h"

#include <cstdint>
#include <string>
#include <vector>

class CSimpleLabel;
class CTextButton;
class CTextEdit;
class DialogResultHandler;

// A question with a text field over the whole editor: a label, the field, up to two action buttons
// (actions 0 and 1) and "Cancel" in a dark box on the veil. The dialogue listens to its own
// controls; subclasses decide what an action does, the result handler (the button that shows the
// dialogue) hears how it ended. [ui-thread]
//
// Event → response:
//   text field committed            → textChanged
//   button released (value 0)        → "Cancel": notifyCancel; action k: handleActionPressed(k, value),
//                                      notifyCancel when that answers false
class MultiActionDialog : public CViewContainer, public IControlListener {
public:
    // Not parameters: a tag of 0 or more would reach the host as a gesture on that parameter, so the
    // buttons are told apart by their place in the dialogue, not by tag.
    static constexpr std::int32_t kActionTag = -1;
    static constexpr std::int32_t kCancelTag = -1;
    static constexpr std::int32_t kTextFieldTag = -1;
    static constexpr const char* kCancelText = "Cancel";

    // Either action text may be null: that button is not made.
    MultiActionDialog(const CRect& size, const char* firstActionText, const char* secondActionText);
    ~MultiActionDialog() override;

    void valueChanged(CControl* control) override;
    virtual bool handleActionPressed(std::int32_t actionIndex, float value) = 0;
    virtual void textChanged() {}
    virtual void handleShow() {}

    // The text field's text (what is being typed, while it is being edited).
    std::string getText() const;
    // Sets the label and the field, then handleShow.
    void show(const char* labelText, const char* fieldText);
    // Shows or hides action button `index` if it exists.
    void setActionVisibility(std::int32_t index, bool visible);
    void notifyCancel();
    void notifyActionResult();
    void setResultHandler(DialogResultHandler* handler) { resultHandler = handler; }
    DialogResultHandler* getResultHandler() const { return resultHandler; }

    // The dark box holding the controls (the dialogue's own coordinates).
    CViewContainer* getBox() const { return box; }
    CSimpleLabel* getLabel() const { return label; }
    CTextEdit* getTextField() const { return textField; }
    // Null when the dialogue has no such action.
    CTextButton* getActionButton(std::int32_t index) const;
    CTextButton* getCancelButton() const { return cancelButton; }

    void setViewSize(const CRect& rect, bool invalidate = true) override;
    void attached(CViewContainer* parentView) override;
    const char* getClassName() const override { return "MultiActionDialog"; }

private:
    void applyFonts();
    void fitLabelFont();

    CViewContainer* box = nullptr;
    CSimpleLabel* label = nullptr;
    CTextEdit* textField = nullptr;
    std::vector<CTextButton*> actionButtons; // by action index; null where no text was given
    CTextButton* cancelButton = nullptr;
    DialogResultHandler* resultHandler = nullptr;
    double fontZoom = 0.0; // the zoom the fonts were set for
};
