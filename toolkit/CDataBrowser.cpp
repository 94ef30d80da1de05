#include "CDataBrowser.h"

#include "CDrawContext.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kWheelRows = 3.0;
constexpr double kWheelPixels = 30.0;
} // namespace

CDataBrowser::CDataBrowser(const CRect& size, IDataBrowserDelegate* browserDelegate,
                           std::int32_t browserStyle, double barWidth, CBitmap* background)
    : CViewContainer(size), delegate(browserDelegate), style(browserStyle),
      scrollbarWidth(std::max(0.0, barWidth)) {
    if (background != nullptr) setBackground(background);
    if ((sharedDelegate = dynamic_cast<CBaseObject*>(delegate)) != nullptr) sharedDelegate->remember();
    if ((style & kVerticalScrollbar) != 0) {
        verticalScrollbar = new CScrollbar(CRect(), this, -1, CScrollbar::kVertical);
        addView(verticalScrollbar);
    }
    if ((style & kHorizontalScrollbar) != 0) {
        horizontalScrollbar = new CScrollbar(CRect(), this, -1, CScrollbar::kHorizontal);
        addView(horizontalScrollbar);
    }
    layoutScrollbars();
    if (delegate != nullptr) delegate->dbAttached(this);
    recalculateLayout();
}

CDataBrowser::~CDataBrowser() {
    if (delegate != nullptr) delegate->dbRemoved(this);
    if (sharedDelegate != nullptr) sharedDelegate->forget();
}

CRect CDataBrowser::getContentRect() const {
    CRect content(0, 0, getWidth(), getHeight());
    if (verticalScrollbar != nullptr) content.right = std::max(0.0, content.right - scrollbarWidth);
    if (horizontalScrollbar != nullptr) content.bottom = std::max(0.0, content.bottom - scrollbarWidth);
    return content;
}

void CDataBrowser::layoutScrollbars() {
    const CRect content = getContentRect();
    if (verticalScrollbar != nullptr)
        verticalScrollbar->setViewSize(CRect(content.right, 0, getWidth(), content.bottom));
    if (horizontalScrollbar != nullptr)
        horizontalScrollbar->setViewSize(CRect(0, content.bottom, content.right, getHeight()));
}

double CDataBrowser::totalHeight() {
    if (delegate == nullptr) return 0.0;
    return std::max(0, delegate->dbGetNumRows(this)) * std::max(1.0, delegate->dbGetRowHeight(this));
}

double CDataBrowser::totalWidth() {
    if (delegate == nullptr) return 0.0;
    double width = 0.0;
    for (std::int32_t column = 0; column < delegate->dbGetNumColumns(this); ++column)
        width += std::max(0.0, delegate->dbGetColumnWidth(column, this));
    return width;
}

void CDataBrowser::syncScrollbars() {
    const CRect content = getContentRect();
    const double hiddenX = std::max(0.0, totalWidth() - content.getWidth());
    const double hiddenY = std::max(0.0, totalHeight() - content.getHeight());
    if (verticalScrollbar != nullptr) {
        verticalScrollbar->setDocument(totalHeight(), content.getHeight());
        verticalScrollbar->setValue(hiddenY > 0.0 ? static_cast<float>(scrollOffset.y / hiddenY) : 0.0f);
        verticalScrollbar->invalid();
    }
    if (horizontalScrollbar != nullptr) {
        horizontalScrollbar->setDocument(totalWidth(), content.getWidth());
        horizontalScrollbar->setValue(hiddenX > 0.0 ? static_cast<float>(scrollOffset.x / hiddenX) : 0.0f);
        horizontalScrollbar->invalid();
    }
}

void CDataBrowser::recalculateLayout() {
    if (delegate != nullptr && selectedRow >= delegate->dbGetNumRows(this)) selectedRow = -1;
    setScrollOffset(scrollOffset);
    syncScrollbars();
    invalid();
}

void CDataBrowser::setScrollOffset(const CPoint& offset) {
    const CRect content = getContentRect();
    const double hiddenX = std::max(0.0, totalWidth() - content.getWidth());
    const double hiddenY = std::max(0.0, totalHeight() - content.getHeight());
    const CPoint bounded(std::clamp(std::isfinite(offset.x) ? offset.x : 0.0, 0.0, hiddenX),
                         std::clamp(std::isfinite(offset.y) ? offset.y : 0.0, 0.0, hiddenY));
    if (bounded == scrollOffset) return;
    scrollOffset = bounded;
    syncScrollbars();
    invalid();
}

void CDataBrowser::makeRowVisible(std::int32_t row) {
    if (delegate == nullptr || row < 0) return;
    const double rowHeight = std::max(1.0, delegate->dbGetRowHeight(this));
    const double top = row * rowHeight;
    const double visible = getContentRect().getHeight();
    CPoint offset = scrollOffset;
    if (top < offset.y) offset.y = top;
    if (top + rowHeight > offset.y + visible) offset.y = top + rowHeight - visible;
    setScrollOffset(offset);
}

void CDataBrowser::setSelectedRow(std::int32_t row, bool makeVisible) {
    if (delegate == nullptr || row < -1 || row >= delegate->dbGetNumRows(this)) return;
    if (makeVisible) makeRowVisible(row);
    if (row == selectedRow) return;
    selectedRow = row;
    invalid();
    delegate->dbSelectionChanged(this);
}

CRect CDataBrowser::getCellBounds(std::int32_t row, std::int32_t column) const {
    if (delegate == nullptr) return {};
    auto* self = const_cast<CDataBrowser*>(this);
    const double rowHeight = std::max(1.0, delegate->dbGetRowHeight(self));
    double left = 0.0;
    for (std::int32_t c = 0; c < column; ++c)
        left += std::max(0.0, delegate->dbGetColumnWidth(c, self));
    CRect cell(left, row * rowHeight, left + std::max(0.0, delegate->dbGetColumnWidth(column, self)),
               (row + 1) * rowHeight);
    cell.offset(-scrollOffset.x, -scrollOffset.y);
    return cell.offset(getViewSize().getTopLeft());
}

bool CDataBrowser::getCellAt(const CPoint& where, std::int32_t& row, std::int32_t& column) const {
    if (delegate == nullptr) return false;
    auto* self = const_cast<CDataBrowser*>(this);
    const CPoint local = where - getViewSize().getTopLeft();
    if (!getContentRect().pointInside(local)) return false;
    const double rowHeight = std::max(1.0, delegate->dbGetRowHeight(self));
    const double y = local.y + scrollOffset.y;
    const double x = local.x + scrollOffset.x;
    row = static_cast<std::int32_t>(std::floor(y / rowHeight));
    if (row < 0 || row >= delegate->dbGetNumRows(self)) return false;
    double left = 0.0;
    for (std::int32_t c = 0; c < delegate->dbGetNumColumns(self); ++c) {
        const double width = std::max(0.0, delegate->dbGetColumnWidth(c, self));
        if (x >= left && x < left + width) {
            column = c;
            return true;
        }
        left += width;
    }
    return false;
}

void CDataBrowser::setViewSize(const CRect& rect, bool invalidate) {
    CViewContainer::setViewSize(rect, invalidate);
    layoutScrollbars();
    recalculateLayout();
}

void CDataBrowser::drawRect(CDrawContext* context, const CRect& updateRect) {
    CRect clip = updateRect;
    clip.bound(getViewSize());
    context->saveGlobalState();
    context->setClipRect(clip);
    drawBackground(context);
    const CPoint origin = getViewSize().getTopLeft();
    context->setOffset(context->getOffset() + origin);
    CRect localUpdate = clip;
    localUpdate.offset(-origin);

    if (delegate != nullptr) {
        const CRect content = getContentRect();
        CRect cellsClip = content;
        cellsClip.bound(localUpdate);
        const double rowHeight = std::max(1.0, delegate->dbGetRowHeight(this));
        const std::int32_t rows = delegate->dbGetNumRows(this);
        const std::int32_t columns = delegate->dbGetNumColumns(this);
        const std::int32_t firstRow = std::max(0, static_cast<std::int32_t>(scrollOffset.y / rowHeight));
        const std::int32_t lastRow =
            std::min(rows - 1, static_cast<std::int32_t>((scrollOffset.y + content.getHeight()) / rowHeight));
        const CColor lineColor = delegate->dbGetLineColor(this);
        for (std::int32_t row = firstRow; row <= lastRow; ++row) {
            const double top = row * rowHeight - scrollOffset.y;
            double left = -scrollOffset.x;
            for (std::int32_t column = 0; column < columns; ++column) {
                const double width = std::max(0.0, delegate->dbGetColumnWidth(column, this));
                const CRect cell(left, top, left + width, top + rowHeight);
                left += width;
                if (!cell.rectOverlap(cellsClip)) continue;
                CRect cellClip = cell;
                cellClip.bound(cellsClip);
                context->saveGlobalState();
                context->setClipRect(cellClip);
                delegate->dbDrawCell(context, cell, row, column, row == selectedRow, this);
                context->restoreGlobalState();
            }
            context->saveGlobalState();
            context->setClipRect(cellsClip);
            context->setDrawMode(kAliasing);
            context->setFrameColor(lineColor);
            context->setLineWidth(1.0);
            if ((style & kDrawRowLines) != 0)
                context->drawLine(CPoint(content.left, top + rowHeight - 1.0),
                                  CPoint(std::min(content.right, left), top + rowHeight - 1.0));
            context->restoreGlobalState();
        }
        if ((style & kDrawColumnLines) != 0) {
            context->saveGlobalState();
            context->setClipRect(cellsClip);
            context->setDrawMode(kAliasing);
            context->setFrameColor(lineColor);
            double left = -scrollOffset.x;
            for (std::int32_t column = 0; column + 1 < columns; ++column) {
                left += std::max(0.0, delegate->dbGetColumnWidth(column, this));
                context->drawLine(CPoint(left - 1.0, content.top), CPoint(left - 1.0, content.bottom));
            }
            context->restoreGlobalState();
        }
    }
    for (CView* child : children)
        drawChild(context, child, localUpdate);
    context->restoreGlobalState();
    setDirty(false);
}

CMouseEventResult CDataBrowser::onMouseDown(CPoint& where, const CButtonState& buttons) {
    std::int32_t row = -1;
    std::int32_t column = -1;
    if (!getCellAt(where, row, column)) return CViewContainer::onMouseDown(where, buttons);
    if (buttons.isLeftButton()) setSelectedRow(row);
    if (delegate == nullptr) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    const CMouseEventResult result = delegate->dbOnMouseDown(where, buttons, row, column, this);
    return result == kMouseEventNotImplemented ? kMouseDownEventHandledButDontNeedMovedOrUpEvents : result;
}

bool CDataBrowser::onWheel(const CPoint& /*where*/, const CMouseWheelAxis& axis, const float& distance,
                           const CButtonState& buttons) {
    if (delegate == nullptr || !std::isfinite(distance)) return false;
    CPoint offset = scrollOffset;
    if (axis == CMouseWheelAxis::kMouseWheelAxisX || buttons.has(kShift))
        offset.x -= distance * kWheelPixels;
    else
        offset.y -= distance * kWheelRows * std::max(1.0, delegate->dbGetRowHeight(this));
    setScrollOffset(offset);
    return true;
}

void CDataBrowser::valueChanged(CControl* control) {
    const CRect content = getContentRect();
    CPoint offset = scrollOffset;
    if (control == verticalScrollbar)
        offset.y = control->getValue() * std::max(0.0, totalHeight() - content.getHeight());
    else if (control == horizontalScrollbar)
        offset.x = control->getValue() * std::max(0.0, totalWidth() - content.getWidth());
    setScrollOffset(offset);
}
