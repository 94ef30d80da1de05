#pragma once

#include "CMenuItem.h"
#include "CParamDisplay.h"

#include <memory>
#include <vector>

class OptionMenuPopup;

// A menu button: shows the current entry's title and, on a left or right click, opens a scrollable list
// of its entries drawn inside the frame (an overlay). The value is the current entry's index (minimum 0,
// maximum the last index). [ui-thread]
//
// Event → response in the open list:
//   press and release on a selectable entry  → that entry becomes current: begin, value = index (reported
//                                              even when it was current already), end; the list closes
//   press on a separator or disabled entry   → nothing, the list stays open
//   press outside the list                   → the list closes, nothing changes (the press goes nowhere else)
//   wheel                                    → scrolls one entry per notch
//   Up/Down, Return, Escape                  → move the highlight over selectable entries, choose it, close
// kCheckStyle ticks the current entry in the list; kNoDrawStyle / kNoTextStyle as for CParamDisplay.
class COptionMenu : public CParamDisplay {
public:
    COptionMenu(const CRect& size, IControlListener* listener, std::int32_t tag,
                CBitmap* background = nullptr, std::int32_t style = 0);
    ~COptionMenu() override;

    // index −1 appends. The returned entry belongs to the menu.
    CMenuItem* addEntry(const std::string& title, std::int32_t index = -1,
                        std::int32_t itemFlags = CMenuItem::kNoFlags);
    CMenuItem* addSeparator(std::int32_t index = -1);
    bool removeEntry(std::int32_t index);
    bool removeAllEntry();
    std::int32_t getNbEntries() const { return static_cast<std::int32_t>(entries.size()); }
    CMenuItem* getEntry(std::int32_t index) const;

    std::int32_t getCurrentIndex() const { return currentIndex; }
    CMenuItem* getCurrent() const { return getEntry(currentIndex); }
    // Selects without reporting; false for an index outside the entries.
    bool setCurrent(std::int32_t index);
    // The entry chosen in the list last (−1 before any choice).
    std::int32_t getLastResult() const { return lastResult; }

    // Opens the list; false when the menu is not in a frame or has no entries.
    bool popup();
    bool isPopupOpen() const { return openPopup != nullptr; }
    // The open list (a frame overlay), null while closed.
    OptionMenuPopup* getOpenPopup() const { return openPopup; }
    // Called by the list: makes a selectable entry current and reports it.
    void choose(std::int32_t index);

    void setValue(float newValue) override;
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    void removed(CViewContainer* parentView) override;
    const char* getClassName() const override { return "COptionMenu"; }

    // The list tells the menu it went away.
    void popupClosed() { openPopup = nullptr; }

protected:
    std::string getDisplayString() override;

private:
    void updateRange();

    std::vector<std::unique_ptr<CMenuItem>> entries;
    std::int32_t currentIndex = -1;
    std::int32_t lastResult = -1;
    OptionMenuPopup* openPopup = nullptr;
};
