#pragma once

#include "CButtonState.h"
#include "CColor.h"
#include "CPoint.h"
#include "CRect.h"
#include "ToolkitTypes.h"

#include <cstdint>

class CDataBrowser;
class CDrawContext;

// Supplies a data browser's rows and columns and draws its cells. [ui-thread]
class IDataBrowserDelegate {
public:
    virtual ~IDataBrowserDelegate() = default;

    virtual std::int32_t dbGetNumRows(CDataBrowser* browser) = 0;
    virtual std::int32_t dbGetNumColumns(CDataBrowser* browser) = 0;
    virtual double dbGetRowHeight(CDataBrowser* browser) = 0;
    virtual double dbGetColumnWidth(std::int32_t column, CDataBrowser* browser) = 0;
    // size: the cell in the browser's own coordinates, already scrolled and clipped.
    virtual void dbDrawCell(CDrawContext* context, const CRect& size, std::int32_t row, std::int32_t column,
                            bool selected, CDataBrowser* browser) = 0;
    virtual CColor dbGetLineColor(CDataBrowser* /*browser*/) { return kGreyCColor; }
    // A press on a cell (after the row was selected).
    virtual CMouseEventResult dbOnMouseDown(const CPoint& /*where*/, const CButtonState& /*buttons*/,
                                            std::int32_t /*row*/, std::int32_t /*column*/,
                                            CDataBrowser* /*browser*/) {
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    virtual void dbSelectionChanged(CDataBrowser* /*browser*/) {}
    // The browser starts / stops using this delegate.
    virtual void dbAttached(CDataBrowser* /*browser*/) {}
    virtual void dbRemoved(CDataBrowser* /*browser*/) {}
};
