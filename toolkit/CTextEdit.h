#pragma once

#include "CParamDisplay.h"

#include <functional>
#include <string>

// A one-line text field. A left click gives it the keyboard focus and starts editing; typing edits a
// copy of the text; Return or leaving the focus (a click elsewhere, Tab) commits it, Escape drops it.
// Committing stores the text, turns it into the value through the string-to-value function (when set
// and it succeeds; the result is kept inside minimum..maximum) and tells the listener inside a gesture;
// leaving the focus with the text unchanged tells nobody. [ui-thread]
//
// Keys while editing: characters insert at the caret; Backspace and Delete remove one character before
// / after it; Left, Right, Home and End move it. The text is UTF-8; the caret moves by characters.
class CTextEdit : public CParamDisplay {
public:
    // False leaves the value as it was.
    using StringToValueFunction = std::function<bool(const char* text, float& value, CTextEdit* textEdit)>;

    CTextEdit(const CRect& size, IControlListener* listener, std::int32_t tag, const char* text = "",
              CBitmap* background = nullptr, std::int32_t style = 0);

    // While the user edits, this changes the stored text only; the typed text wins when committed.
    void setText(const std::string& newText);
    const std::string& getText() const { return text; }
    void setStringToValueFunction(StringToValueFunction function) { stringToValue = std::move(function); }

    bool isTextEditing() const { return editing; }
    // The text being edited and the caret's byte position in it.
    const std::string& getEditText() const { return buffer; }
    std::size_t getCaretPosition() const { return caret; }

    void takeFocus() override;
    void loseFocus() override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    std::int32_t onKeyDown(CKeyCode& key) override;
    void draw(CDrawContext* context) override;
    const char* getClassName() const override { return "CTextEdit"; }

protected:
    std::string getDisplayString() override { return editing ? buffer : text; }

private:
    void commit(bool always);
    void endEditing(bool keepText);
    double textStart(CDrawContext* context, const CRect& box) const;

    std::string text;
    std::string buffer;
    std::size_t caret = 0;
    bool editing = false;
    StringToValueFunction stringToValue;
};
