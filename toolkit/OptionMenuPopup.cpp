#include "OptionMenuPopup.h"

#include "CDrawContext.h"
#include "CFrame.h"
#include "COptionMenu.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPadding = 4.0;      // above the first and below the last row
constexpr double kCheckColumn = 18.0; // room for the tick left of the titles
constexpr double kRightMargin = 10.0;

// The tick grows with the rows, so that a large font's titles do not run into it.
double checkColumn(double rowHeight) {
    return std::max(kCheckColumn, 0.6 * rowHeight);
}
constexpr double kScrollbarWidth = 8.0;

constexpr CColor kListBack{45, 45, 48, 255};
constexpr CColor kListFrame{110, 110, 114, 255};
constexpr CColor kHighlight{60, 100, 170, 255};
constexpr CColor kText{232, 232, 232, 255};
constexpr CColor kDisabledText{125, 125, 125, 255};
constexpr CColor kSeparator{90, 90, 94, 255};
constexpr CColor kScrollTrack{62, 62, 66, 255};
constexpr CColor kScrollThumb{150, 150, 156, 255};

} // namespace

OptionMenuPopup::OptionMenuPopup(COptionMenu& owner, const CRect& size, double height)
    : CView(size), menu(&owner), rowHeight(height) {
    highlightedRow = owner.getCurrentIndex();
    makeVisible(highlightedRow);
}

OptionMenuPopup::~OptionMenuPopup() = default;

CRect OptionMenuPopup::place(const COptionMenu& menu, const CRect& menuRect, const CRect& frameRect,
                             double& rowHeight) {
    rowHeight = std::max(8.0, std::ceil(menu.getFont().getSize() * 1.5));
    const int count = menu.getNbEntries();
    const int maximumRows =
        std::max(1, static_cast<int>((frameRect.getHeight() - 2.0 * kPadding) / rowHeight));
    const int rows = std::min(count, maximumRows);
    double widest = 0.0;
    for (int i = 0; i < count; ++i)
        widest = std::max(widest, menu.getFont().getStringWidth(menu.getEntry(i)->getTitle().c_str()));
    double width = std::max(menuRect.getWidth(), std::ceil(widest) + checkColumn(rowHeight) + kRightMargin +
                                                     (rows < count ? kScrollbarWidth : 0.0));
    width = std::min(width, frameRect.getWidth());
    const double height = rows * rowHeight + 2.0 * kPadding;

    double top = menuRect.bottom;
    if (top + height > frameRect.bottom) top = menuRect.top - height;
    if (top < frameRect.top) top = std::max(frameRect.top, frameRect.bottom - height);
    const double left =
        std::clamp(menuRect.left, frameRect.left, std::max(frameRect.left, frameRect.right - width));
    return {std::floor(left), std::floor(top), std::floor(left) + width, std::floor(top) + height};
}

int OptionMenuPopup::getVisibleRowCount() const {
    return std::max(1, static_cast<int>((getViewSize().getHeight() - 2.0 * kPadding) / rowHeight + 0.5));
}

bool OptionMenuPopup::hasScrollbar() const {
    return menu->getNbEntries() > getVisibleRowCount();
}

CRect OptionMenuPopup::getRowRect(int row) const {
    const CRect& size = getViewSize();
    const double top = size.top + kPadding + (row - firstRow) * rowHeight;
    return {size.left + 1.0, top, size.right - 1.0 - (hasScrollbar() ? kScrollbarWidth : 0.0),
            top + rowHeight};
}

int OptionMenuPopup::rowAt(const CPoint& where) const {
    const CRect& size = getViewSize();
    if (!size.pointInside(where) || (hasScrollbar() && where.x >= size.right - 1.0 - kScrollbarWidth))
        return -1;
    const int row = firstRow + static_cast<int>(std::floor((where.y - size.top - kPadding) / rowHeight));
    const int lastVisible = std::min(menu->getNbEntries(), firstRow + getVisibleRowCount()) - 1;
    return row >= firstRow && row <= lastVisible ? row : -1;
}

void OptionMenuPopup::scrollTo(int row) {
    const int maximumFirst = std::max(0, menu->getNbEntries() - getVisibleRowCount());
    const int first = std::clamp(row, 0, maximumFirst);
    if (first != firstRow) {
        firstRow = first;
        invalid();
    }
}

void OptionMenuPopup::makeVisible(int row) {
    if (row < 0) return;
    if (row < firstRow) scrollTo(row);
    if (row >= firstRow + getVisibleRowCount()) scrollTo(row - getVisibleRowCount() + 1);
}

void OptionMenuPopup::moveHighlight(int direction) {
    const int count = menu->getNbEntries();
    for (int row = highlightedRow + direction; row >= 0 && row < count; row += direction) {
        if (menu->getEntry(row)->isSelectable()) {
            highlightedRow = row;
            makeVisible(row);
            invalid();
            return;
        }
    }
}

void OptionMenuPopup::close() {
    if (closed) return;
    closed = true;
    menu->popupClosed();
    if (CFrame* frame = getFrame()) frame->removeOverlay(this);
}

void OptionMenuPopup::draw(CDrawContext* context) {
    const CRect& size = getViewSize();
    context->setDrawMode(kAliasing);
    context->setFillColor(kListBack);
    context->drawRect(size, kDrawFilled);
    context->setFrameColor(kListFrame);
    context->setLineWidth(1.0);
    context->drawRect(size, kDrawStroked);

    const bool ticks = (menu->getStyle() & CParamDisplay::kCheckStyle) != 0;
    context->setFont(menu->getFont());
    const int last = std::min(menu->getNbEntries(), firstRow + getVisibleRowCount());
    for (int row = firstRow; row < last; ++row) {
        const CMenuItem& item = *menu->getEntry(row);
        const CRect rect = getRowRect(row);
        if (item.isSeparator()) {
            const double y = std::floor(rect.getCenter().y);
            context->setFrameColor(kSeparator);
            context->drawLine(CPoint(rect.left + 4.0, y), CPoint(rect.right - 4.0, y));
            continue;
        }
        if (row == highlightedRow && item.isSelectable()) {
            context->setFillColor(kHighlight);
            context->drawRect(rect, kDrawFilled);
        }
        const CColor textColor = item.isEnabled() ? kText : kDisabledText;
        if (ticks && row == menu->getCurrentIndex()) {
            // A tick drawn from lines, so it needs no glyph in the menu's font.
            const double unit = std::min(rowHeight, checkColumn(rowHeight)) / 10.0;
            const double x = rect.left + 3.0;
            const double y = rect.getCenter().y;
            context->setDrawMode(kAntiAliasing | kNonIntegralMode);
            context->setFrameColor(textColor);
            context->setLineWidth(std::max(1.5, unit));
            context->drawLine(CPoint(x, y), CPoint(x + 2.5 * unit, y + 2.5 * unit));
            context->drawLine(CPoint(x + 2.5 * unit, y + 2.5 * unit), CPoint(x + 7.0 * unit, y - 3.0 * unit));
            context->setDrawMode(kAliasing);
            context->setLineWidth(1.0);
        }
        context->setFontColor(textColor);
        CRect textRect = rect;
        textRect.left += checkColumn(rowHeight);
        context->drawString(item.getTitle().c_str(), textRect, kLeftText);
    }

    if (hasScrollbar()) {
        const CRect track(size.right - 1.0 - kScrollbarWidth, size.top + 1.0, size.right - 1.0,
                          size.bottom - 1.0);
        context->setFillColor(kScrollTrack);
        context->drawRect(track, kDrawFilled);
        const double count = menu->getNbEntries();
        const double thumbHeight = std::max(12.0, track.getHeight() * getVisibleRowCount() / count);
        const double thumbTop = track.top + (track.getHeight() - thumbHeight) * firstRow /
                                                std::max(1.0, count - getVisibleRowCount());
        context->setFillColor(kScrollThumb);
        context->drawRect(CRect(track.left + 1.0, thumbTop, track.right - 1.0, thumbTop + thumbHeight),
                          kDrawFilled);
    }
    setDirty(false);
}

CMouseEventResult OptionMenuPopup::onMouseDown(CPoint& where, const CButtonState& /*buttons*/) {
    const CRect& size = getViewSize();
    pressedRow = -1;
    if (!size.pointInside(where)) {
        close();
        return kMouseEventHandled;
    }
    if (hasScrollbar() && where.x >= size.right - 1.0 - kScrollbarWidth) {
        // A click on the track pages towards it.
        const double fraction = (where.y - size.top) / size.getHeight();
        const int page = getVisibleRowCount();
        const double thumbCentre = (firstRow + page / 2.0) / menu->getNbEntries();
        scrollTo(firstRow + (fraction < thumbCentre ? -page : page));
        return kMouseEventHandled;
    }
    const int row = rowAt(where);
    if (row >= 0 && menu->getEntry(row)->isSelectable()) {
        pressedRow = row;
        highlightedRow = row;
        invalid();
    }
    return kMouseEventHandled;
}

CMouseEventResult OptionMenuPopup::onMouseMoved(CPoint& where, const CButtonState& /*buttons*/) {
    const int row = rowAt(where);
    if (row >= 0 && row != highlightedRow && menu->getEntry(row)->isSelectable()) {
        highlightedRow = row;
        invalid();
    }
    return kMouseEventHandled;
}

CMouseEventResult OptionMenuPopup::onMouseUp(CPoint& where, const CButtonState& /*buttons*/) {
    // Only a press made in the list counts: the release of the click that opened it does not.
    const int pressed = std::exchange(pressedRow, -1);
    if (pressed >= 0 && rowAt(where) == pressed) {
        SharedPointer<COptionMenu> owner = menu;
        close();
        owner->choose(pressed);
    }
    return kMouseEventHandled;
}

bool OptionMenuPopup::onWheel(const CPoint& /*where*/, const CMouseWheelAxis& axis, const float& distance,
                              const CButtonState& /*buttons*/) {
    if (axis == CMouseWheelAxis::kMouseWheelAxisY && std::isfinite(distance))
        scrollTo(firstRow - static_cast<int>(std::lround(distance)));
    return true;
}

std::int32_t OptionMenuPopup::onKeyDown(CKeyCode& key) {
    switch (key.virt) {
    case VirtualKey::kUp:
        moveHighlight(-1);
        return 1;
    case VirtualKey::kDown:
        moveHighlight(1);
        return 1;
    case VirtualKey::kEscape:
        close();
        return 1;
    case VirtualKey::kReturn: {
        const int row = highlightedRow;
        SharedPointer<COptionMenu> owner = menu;
        close();
        if (row >= 0) owner->choose(row);
        return 1;
    }
    default:
        return 1; // an open list takes every key
    }
}
