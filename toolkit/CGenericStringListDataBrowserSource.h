#pragma once

#include "CBaseObject.h"
#include "CFontDesc.h"
#include "IDataBrowserDelegate.h"

#include <functional>
#include <string>
#include <vector>

// A one-column data browser delegate over a list of strings, one row each. [ui-thread]
class CGenericStringListDataBrowserSource : public CBaseObject, public IDataBrowserDelegate {
public:
    using SelectionChangedFunction = std::function<void(std::int32_t row, CDataBrowser* browser)>;
    // Called for every press on a row (buttons tell double clicks apart).
    using RowPressedFunction =
        std::function<void(std::int32_t row, const CButtonState& buttons, CDataBrowser* browser)>;

    explicit CGenericStringListDataBrowserSource(std::vector<std::string> strings = {});
    ~CGenericStringListDataBrowserSource() override;

    // Replaces the rows; the browser showing them lays itself out again.
    void setStringList(std::vector<std::string> strings);
    const std::vector<std::string>& getStringList() const { return stringList; }

    // rowHeight −1: from the font. textInset: left and right distance of the text in its cell.
    void setupUI(const CColor& selectionColor, const CColor& fontColor, const CColor& rowlineColor,
                 const CColor& rowBackColor, const CColor& rowAlternateBackColor,
                 const CFontDesc& font = kNormalFont, double rowHeight = -1.0, double textInset = 2.0);
    const CFontDesc& getFont() const { return font; }
    void setSelectionChangedFunction(SelectionChangedFunction function) {
        selectionChanged = std::move(function);
    }
    void setRowPressedFunction(RowPressedFunction function) { rowPressed = std::move(function); }

    std::int32_t dbGetNumRows(CDataBrowser* browser) override;
    std::int32_t dbGetNumColumns(CDataBrowser* browser) override;
    double dbGetRowHeight(CDataBrowser* browser) override;
    // By default the column fills the browser's content area.
    double dbGetColumnWidth(std::int32_t column, CDataBrowser* browser) override;
    void dbDrawCell(CDrawContext* context, const CRect& size, std::int32_t row, std::int32_t column,
                    bool selected, CDataBrowser* browser) override;
    CColor dbGetLineColor(CDataBrowser* browser) override;
    CMouseEventResult dbOnMouseDown(const CPoint& where, const CButtonState& buttons, std::int32_t row,
                                    std::int32_t column, CDataBrowser* browser) override;
    void dbSelectionChanged(CDataBrowser* browser) override;
    void dbAttached(CDataBrowser* browser) override;
    void dbRemoved(CDataBrowser* browser) override;

private:
    std::vector<std::string> stringList;
    CDataBrowser* dataBrowser = nullptr;
    CColor selectionColor{60, 100, 170, 255};
    CColor fontColor = kWhiteCColor;
    CColor rowlineColor = kGreyCColor;
    CColor rowBackColor{40, 40, 44, 255};
    CColor rowAlternateBackColor{48, 48, 52, 255};
    CFontDesc font = kNormalFont;
    double rowHeight = -1.0;
    double textInset = 2.0;
    SelectionChangedFunction selectionChanged;
    RowPressedFunction rowPressed;
};
