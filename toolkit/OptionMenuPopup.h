#pragma once

#include "CView.h"
#include "SharedPointer.h"

class COptionMenu;

// The open list of an option menu, shown as a frame overlay below the menu (above it when there is no
// room; scrolled when taller than the frame). COptionMenu's header has the event table. [ui-thread]
class OptionMenuPopup : public CView {
public:
    // size: frame coordinates, computed by place().
    OptionMenuPopup(COptionMenu& menu, const CRect& size, double rowHeight);
    ~OptionMenuPopup() override;

    // Where the list goes for a menu whose rectangle (frame coordinates) is menuRect inside frameRect.
    static CRect place(const COptionMenu& menu, const CRect& menuRect, const CRect& frameRect,
                       double& rowHeight);

    int getFirstVisibleRow() const { return firstRow; }
    int getVisibleRowCount() const;
    // The row under a point (frame coordinates), −1 outside the rows.
    int rowAt(const CPoint& where) const;
    // A row's rectangle (frame coordinates) while it is scrolled into view.
    CRect getRowRect(int row) const;
    void close();

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                 const CButtonState& buttons) override;
    std::int32_t onKeyDown(CKeyCode& key) override;
    const char* getClassName() const override { return "OptionMenuPopup"; }

private:
    void scrollTo(int row);
    void makeVisible(int row);
    void moveHighlight(int direction);
    bool hasScrollbar() const;

    SharedPointer<COptionMenu> menu;
    double rowHeight;
    int firstRow = 0;
    int highlightedRow = -1;
    int pressedRow = -1;
    bool closed = false;
};
