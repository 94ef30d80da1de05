#pragma once

#include "CView.h"
#include "SharedPointer.h"

#include <functional>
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

    // An "Error" dialogue over whatever the frame shows as its modal view, which comes back when the
    // dialogue closes (a self-closing message does not: its time is up by then).
    static void showError(CFrame* frame, const std::vector<std::string>& lines);

    // Where a click on the link goes; without one the document is opened as it is.
    void setLinkOpener(std::function<void(const std::string& document)> opener) {
        linkOpener = std::move(opener);
    }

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
    std::function<void(const std::string&)> linkOpener;
    SharedPointer<CView> previousModal;
};
