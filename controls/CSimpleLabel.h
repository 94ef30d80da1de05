#pragma once

#include "CColor.h"
#include "CFontDesc.h"
#include "CParamDisplay.h"
#include "CPopup.h"
#include "SharedPointer.h"

#include <cstdint>
#include <string>

class CDrawContext;

// A text label of the toolbar and the dialogs, optionally between two thin lines that light up while
// the pointer is over it. A left or right click tells the listener (the label was used). In pop-up mode
// the text is not drawn in the label but shown in a pop-up below and to the left of it while the
// pointer is over the label. Nothing but the lines is drawn without a display font. Not a parameter:
// tag −1. [ui-thread]
class CSimpleLabel : public CParamDisplay {
public:
    static constexpr std::size_t kMaxTextLength = 127;

    // alignment: a CHoriTxtAlign value (true, 1, is centred).
    CSimpleLabel(const CRect& size, bool lines, std::int32_t alignment);
    ~CSimpleLabel() override;

    // Ignored when empty or 128 bytes or longer; also the pop-up's text.
    void setString128(const char* text);
    const std::string& getString() const { return text; }
    // The decimal number, only when it differs from the last one given here (initially 0).
    void setValint(int number);
    // The text colour (and the lines' colour while hovered); the lines' own colour stays.
    void setFontColourOnly(const CColor& colour);
    const CColor& getFontColour() const { return textColour; }
    // Copies the font; null removes it (then only the lines are drawn).
    void setDisplayFont(const CFontDesc* font);
    bool isHovered() const { return hovered; }
    bool isClicked() const { return clicked; }
    void setClicked(bool state) { clicked = state; }
    CPopup* getPopup() const { return popup.get(); }
    // The pop-up's place for the label's current place: 10 label widths wide, half its height, just
    // below it and ending at its left edge; frame coordinates.
    CRect popupRect() const;

    // Kept inside minimum..maximum; NaN ignored; repaints.
    void setValue(float newValue) override;
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseEntered(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons) override;
    void removed(CViewContainer* parentView) override;
    const char* getClassName() const override { return "CSimpleLabel"; }
    // A new label with the same settings and text, not attached anywhere (one reference).
    virtual CSimpleLabel* newCopy() const;

    // The text shows in the pop-up instead of in the label.
    bool popupMode = false;

private:
    void showPopup();
    void hidePopup();

    std::string text;
    bool lines;
    CHoriTxtAlign alignment;
    CColor lineColour;
    CColor textColour;
    CFontDesc displayFont;
    bool hasDisplayFont = false;
    bool hovered = false;
    bool clicked = false;
    int lastInteger = 0;
    SharedPointer<CPopup> popup;
    CFrame* popupFrame = nullptr; // the frame the pop-up was added to
};
