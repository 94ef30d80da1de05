#pragma once

#include "CFontDesc.h"
#include "CView.h"

#include <string>

class CDrawContext;

// A label's hover pop-up: its text centred in black on a white box. It takes no mouse input, so it
// never hides what lies under it from the pointer. [ui-thread]
class CPopup : public CView {
public:
    explicit CPopup(const CRect& size);

    void setText(const std::string& newText);
    const std::string& getText() const { return text; }
    // The font's size is fitted to the box when drawing.
    void setFont(const CFontDesc& newFont);

    void draw(CDrawContext* context) override;
    const char* getClassName() const override { return "CPopup"; }
    virtual CPopup* newCopy() const;

private:
    std::string text;
    CFontDesc font{"Arial", 12.0};
};
