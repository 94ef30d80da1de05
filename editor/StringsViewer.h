#pragma once

#include "CGenericStringListDataBrowserSource.h"
#include "CNewFileSelector.h"
#include "CView.h"
#include "CViewContainer.h"
#include "SharedPointer.h"

#include <string>

class CDataBrowser;
class CFrame;
class ScaledFontFactory;
namespace Platform {
class Logger;
}

// Draws the log viewer's veil, box, title and its "OK" and "Save" buttons. [ui-thread]
class StringsViewerBackgoundView : public CView {
public:
    StringsViewerBackgoundView(const CRect& size, const char* title, ScaledFontFactory* fontFactory);

    CRect getBox() const;
    CRect getOkRect() const;
    CRect getSaveRect() const;
    // Where the list goes: one unit inside the box, two below its top and above its bottom.
    CRect getListRect() const;

    void draw(CDrawContext* context) override;
    const char* getClassName() const override { return "StringsViewerBackgoundView"; }

private:
    std::string title;
    ScaledFontFactory* fontFactory;
};

// The log's lines for the data browser, in the common look; the one column is as wide as the widest
// line (plus 5), so long lines scroll sideways instead of being cut. [ui-thread]
class StringsViewerDataSource : public CGenericStringListDataBrowserSource {
public:
    StringsViewerDataSource(const Platform::Logger& logger, const CFontDesc& font);

    double getWidestLineWidth() const { return widestLineWidth; }
    double dbGetColumnWidth(std::int32_t column, CDataBrowser* browser) override;

private:
    double widestLineWidth = 0.0;
};

// The message log over the whole editor: its lines in a scrollable list, "OK" closes, "Save" writes
// them to a file the user names ("Save Log"); a failed save shows an "Error" dialogue. Shown as the
// frame's modal view. [ui-thread]
//
// Event → response (left presses the list does not take):
//   on "Save"  → save-file selector; chosen and the write fails → "Error" dialogue as the modal view
//   on "OK"    → focus dropped, modal view cleared (the viewer closes)
//   elsewhere  → swallowed
class StringsViewer : public CViewContainer {
public:
    static constexpr const char* kSaveTitle = "Save Log";
    static constexpr const char* kSaveFailedMessage = "Could not save to selected file name";

    StringsViewer(CFrame* frame, const char* title, Platform::Logger& logger, ScaledFontFactory* fontFactory);
    ~StringsViewer() override;

    StringsViewerBackgoundView* getBackgroundView() const { return background; }
    CDataBrowser* getDataBrowser() const { return browser; }
    StringsViewerDataSource* getDataSource() const { return source.get(); }
    // The "Save Log" selector while it runs (null otherwise).
    CNewFileSelector* getFileSelector() const { return selector.get(); }

    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    const char* getClassName() const override { return "StringsViewer"; }

private:
    void saveLog();
    void saved(const std::string& path);

    CFrame* frame;
    Platform::Logger& logger;
    StringsViewerBackgoundView* background = nullptr;
    CDataBrowser* browser = nullptr;
    SharedPointer<StringsViewerDataSource> source;
    SharedPointer<CNewFileSelector> selector;
};
