#pragma once

#include "CSplashScreen.h"
#include "DialogResultHandler.h"

class CFontDesc;
class CSimpleLabel;
class MultiActionDialog;

// The toolbar's button that shows a MultiActionDialog as the frame's modal view; drawn by a label
// with its text. It is the dialogue's result handler: a cancel just takes the dialogue away, an action
// takes it away and then tells the listener (value back at minimum). [ui-thread]
//
// Event → response:
//   left press, dialogue closed   → value maximum, dialogue modal; reported when the frame took it
//   pointer enters / leaves       → passed to the label, redrawn
class MultiActionDialogButton : public CSplashScreen, public DialogResultHandler {
public:
    // Adopts the caller's reference to dialog and becomes its result handler.
    MultiActionDialogButton(const CRect& size, IControlListener* listener, std::int32_t tag,
                            const char* buttonText, MultiActionDialog* dialog);
    ~MultiActionDialogButton() override;

    MultiActionDialog* getDialog() const;
    CSimpleLabel* getLabel() const { return label; }
    // Label and field texts of the dialogue, then its handleShow.
    void setText(const char* labelText, const char* fieldText);
    // The dialogue's rectangle (frame coordinates); its children keep their places.
    void setDisplayArea(const CRect& rect) override;
    void setDisplayFont(const CFontDesc* font);

    void cancelPressed() override;
    void actionPressed() override;

    void setViewSize(const CRect& rect, bool invalidate = true) override;
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseEntered(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons) override;
    const char* getClassName() const override { return "MultiActionDialogButton"; }

private:
    void removeDialog();

    CSimpleLabel* label; // owned, never attached: it draws into the button's place
};
