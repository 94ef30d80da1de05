#pragma once

#include "CScrollbar.h"
#include "CViewContainer.h"
#include "IDataBrowserDelegate.h"

// A scrollable table whose rows and cells come from a delegate. Scroll bars, when its style asks for
// them, sit at the right and bottom edges and are always shown (inactive while everything fits).
// [ui-thread]
//
// Event → response: a left press on a cell selects its row (the delegate hears dbSelectionChanged when
// the row changed) and then gets the press (dbOnMouseDown); the wheel scrolls three rows per notch
// vertically, 30 pixels per notch horizontally (horizontal wheel, or Shift); the scroll bars scroll.
class CDataBrowser : public CViewContainer, private IControlListener {
public:
    static constexpr std::int32_t kHorizontalScrollbar = 1 << 0;
    static constexpr std::int32_t kVerticalScrollbar = 1 << 1;
    static constexpr std::int32_t kDrawRowLines = 1 << 2;
    static constexpr std::int32_t kDrawColumnLines = 1 << 3;

    // A delegate that is a CBaseObject is shared (kept alive) by the browser.
    CDataBrowser(const CRect& size, IDataBrowserDelegate* delegate, std::int32_t style = 0,
                 double scrollbarWidth = 16.0, CBitmap* background = nullptr);
    ~CDataBrowser() override;

    // Reads the delegate's sizes again (after its data changed); keeps the scroll offset where possible.
    void recalculateLayout();
    IDataBrowserDelegate* getDelegate() const { return delegate; }
    std::int32_t getStyle() const { return style; }
    CScrollbar* getVerticalScrollbar() const { return verticalScrollbar; }
    CScrollbar* getHorizontalScrollbar() const { return horizontalScrollbar; }

    // Pixels scrolled from the top-left; kept between 0 and the hidden part of the table.
    CPoint getScrollOffset() const { return scrollOffset; }
    void setScrollOffset(const CPoint& offset);
    void makeRowVisible(std::int32_t row);

    std::int32_t getSelectedRow() const { return selectedRow; }
    // −1 clears the selection; rows outside the table are ignored.
    void setSelectedRow(std::int32_t row, bool makeVisible = false);

    // The area rows are drawn in, in the browser's own coordinates.
    CRect getContentRect() const;
    // A cell's rectangle in the browser's parent coordinates (like getViewSize), scrolled; it may lie
    // outside the visible part.
    CRect getCellBounds(std::int32_t row, std::int32_t column) const;
    // The cell under a point in parent coordinates; false outside the rows.
    bool getCellAt(const CPoint& where, std::int32_t& row, std::int32_t& column) const;

    void setViewSize(const CRect& rect, bool invalidate = true) override;
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                 const CButtonState& buttons) override;
    const char* getClassName() const override { return "CDataBrowser"; }

private:
    void valueChanged(CControl* control) override;
    void layoutScrollbars();
    double totalWidth();
    double totalHeight();
    void syncScrollbars();

    IDataBrowserDelegate* delegate;
    CBaseObject* sharedDelegate = nullptr;
    std::int32_t style;
    double scrollbarWidth;
    CScrollbar* verticalScrollbar = nullptr;
    CScrollbar* horizontalScrollbar = nullptr;
    CPoint scrollOffset;
    std::int32_t selectedRow = -1;
};
