/*
 * Answers a data browser's questions about a list of strings and draws its cells. The browser
 * announces itself through dbAttached, and the stored pointer lets new strings or a new look
 * trigger a fresh layout. Presses and selection changes come back from the browser and go on to
 * the optional callbacks.
 */
#include "CGenericStringListDataBrowserSource.h"

#include "CDataBrowser.h"
#include "CDrawContext.h"

#include <cmath>

CGenericStringListDataBrowserSource::CGenericStringListDataBrowserSource(std::vector<std::string> strings)
    : stringList(std::move(strings)) {}

CGenericStringListDataBrowserSource::~CGenericStringListDataBrowserSource() = default;

void CGenericStringListDataBrowserSource::setStringList(std::vector<std::string> strings) {
    stringList = std::move(strings);
    // The list is already replaced here, so a row count asked for during the layout is the new
    // one.
    if (dataBrowser != nullptr) dataBrowser->recalculateLayout();
}

void CGenericStringListDataBrowserSource::setupUI(const CColor& selection, const CColor& text,
                                                  const CColor& rowline, const CColor& rowBack,
                                                  const CColor& rowAlternateBack, const CFontDesc& rowFont,
                                                  double height, double inset) {
    selectionColor = selection;
    fontColor = text;
    rowlineColor = rowline;
    rowBackColor = rowBack;
    rowAlternateBackColor = rowAlternateBack;
    font = rowFont;
    rowHeight = height;
    textInset = inset;
    if (dataBrowser != nullptr) dataBrowser->recalculateLayout();
}

std::int32_t CGenericStringListDataBrowserSource::dbGetNumRows(CDataBrowser*) {
    return static_cast<std::int32_t>(stringList.size());
}

std::int32_t CGenericStringListDataBrowserSource::dbGetNumColumns(CDataBrowser*) {
    return 1;
}

double CGenericStringListDataBrowserSource::dbGetRowHeight(CDataBrowser*) {
    // A height of zero or less is derived from the font: size 12 gives ceil(15) + 2 = 17, size 11
    // gives ceil(13.75) + 2 = 16.
    return rowHeight > 0.0 ? rowHeight : std::ceil(font.getSize() * 1.25) + 2.0;
}

double CGenericStringListDataBrowserSource::dbGetColumnWidth(std::int32_t, CDataBrowser* browser) {
    return browser != nullptr ? browser->getContentRect().getWidth() : 0.0;
}

void CGenericStringListDataBrowserSource::dbDrawCell(CDrawContext* context, const CRect& size,
                                                     std::int32_t row, std::int32_t, bool selected,
                                                     CDataBrowser*) {
    // A row outside the current list draws nothing, not even a background.
    if (row < 0 || row >= static_cast<std::int32_t>(stringList.size())) return;
    context->setDrawMode(kAliasing);
    context->setFillColor(row % 2 == 0 ? rowBackColor : rowAlternateBackColor);
    context->drawRect(size, kDrawFilled);
    // Painted over the row colour, so a translucent selection lets the alternating rows show
    // through and an alpha of 0 leaves them unchanged.
    if (selected && selectionColor.alpha > 0) {
        context->setFillColor(selectionColor);
        context->drawRect(size, kDrawFilled);
    }
    CRect textRect = size;
    textRect.inset(textInset, 0.0);
    context->setFont(font);
    context->setFontColor(fontColor);
    context->drawString(stringList[static_cast<std::size_t>(row)].c_str(), textRect, kLeftText);
}

CColor CGenericStringListDataBrowserSource::dbGetLineColor(CDataBrowser*) {
    return rowlineColor;
}

CMouseEventResult CGenericStringListDataBrowserSource::dbOnMouseDown(const CPoint&,
                                                                     const CButtonState& buttons,
                                                                     std::int32_t row, std::int32_t,
                                                                     CDataBrowser* browser) {
    if (rowPressed) rowPressed(row, buttons, browser);
    // Returned even when no callback is set, so a press on a row is consumed either way.
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CGenericStringListDataBrowserSource::dbSelectionChanged(CDataBrowser* browser) {
    // The browser must not be null once a callback is set, since the row is read from it.
    if (selectionChanged) selectionChanged(browser->getSelectedRow(), browser);
}

void CGenericStringListDataBrowserSource::dbAttached(CDataBrowser* browser) {
    dataBrowser = browser;
}

void CGenericStringListDataBrowserSource::dbRemoved(CDataBrowser* browser) {
    // Another browser's removal is ignored: with A attached and then B, removing A keeps the
    // pointer to B.
    if (dataBrowser == browser) dataBrowser = nullptr;
}
