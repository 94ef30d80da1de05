#pragma once

#include "CView.h"
#include "SharedPointer.h"

#include <string>
#include <vector>

// A message over the whole editor: a translucent veil, a dark box with an optional title, lines of text,
// an optional link to a document of the resources, and an "OK" button. A click anywhere but on the
// link closes it and gives the modal slot back to the view that held it before. [ui-thread]
class cCustomDialogue : public CView {
public:
    static constexpr std::size_t kMaxLineLength = 1023;
    static constexpr const char* kLinkText = "Click here to open the HTML manual in your browser.";

    // lines: count entries, each copied up to its terminator and at most kMaxLineLength bytes; a null
    // entry ends them early. linkDocument: a path inside the application resources, or null.
    // previousModalView: shown again when this dialogue closes (held until then), may be null.
    cCustomDialogue(const CRect& size, const char* title, const char* const* lines, int count,
                    const char* linkDocument, CView* previousModalView);
    ~cCustomDialogue() override;

    const std::string& getTitle() const { return title; }
    const std::vector<std::string>& getLines() const { return lines; }
    const std::string& getLinkTarget() const { return linkTarget; }
    // Where the link is for the current size and zoom (empty without a link).
    CRect getLinkRect() const;
    // The standard inner box for the current size.
    CRect getBox() const;
    CRect getOkRect() const;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    const char* getClassName() const override { return "cCustomDialogue"; }

private:
    bool hasLink() const { return linkTarget.size() > 1; }
    void dismiss();

    std::string title;
    std::vector<std::string> lines;
    std::string linkTarget;
    SharedPointer<CView> previousModal;
};
