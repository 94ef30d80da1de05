#include "StringsViewer.h"

#include "CDataBrowser.h"
#include "CDrawContext.h"
#include "CFrame.h"
#include "DialogLook.h"
#include "Logger.h"
#include "PanelLayout.h"
#include "ScaledFontFactory.h"
#include "cCustomDialogue.h"

#include <algorithm>

namespace {

constexpr double kScrollbarWidth = 10.0; // reference units
constexpr double kColumnMargin = 5.0;
constexpr double kTextInset = 2.0;

CFontDesc smallFont(ScaledFontFactory* fontFactory) {
    return fontFactory != nullptr ? *fontFactory->getScaledSmallFont() : kNormalFont;
}

} // namespace

// ------------------------------------------------------------------------------------- background view

StringsViewerBackgoundView::StringsViewerBackgoundView(const CRect& size, const char* titleText,
                                                       ScaledFontFactory* factory)
    : CView(size), title(titleText != nullptr ? titleText : ""), fontFactory(factory) {
    setMouseEnabled(false); // presses go to the viewer, which knows the buttons
}

CRect StringsViewerBackgoundView::getBox() const {
    return DialogLook::standardBox(getViewSize());
}

CRect StringsViewerBackgoundView::getOkRect() const {
    const CPoint u = DialogLook::unitOf(getViewSize());
    const CRect box = getBox();
    const double centre = box.getCenter().x;
    return {centre - 2.5 * u.x, box.bottom - u.y, centre - 0.5 * u.x, box.bottom};
}

CRect StringsViewerBackgoundView::getSaveRect() const {
    return getOkRect().offset(3.0 * DialogLook::unitOf(getViewSize()).x, 0.0);
}

CRect StringsViewerBackgoundView::getListRect() const {
    const CPoint u = DialogLook::unitOf(getViewSize());
    const CRect box = getBox();
    return {box.left + u.x, box.top + 2.0 * u.y, box.right - u.x, box.bottom - 2.0 * u.y};
}

void StringsViewerBackgoundView::draw(CDrawContext* context) {
    if (context == nullptr) return;
    CDrawContext& c = *context;
    const CPoint u = DialogLook::unitOf(getViewSize());
    const CRect box = getBox();
    c.saveGlobalState();
    DialogLook::drawVeilAndBox(c, getViewSize(), box);
    c.setFont(smallFont(fontFactory));
    c.setFontColor(DialogLook::kTextColour);
    c.drawString(title.c_str(), CRect(box.left, box.top + u.y, box.right, box.top + 2.0 * u.y), kCenterText);
    DialogLook::drawButton(c, getOkRect(), "OK");
    DialogLook::drawButton(c, getSaveRect(), "Save");
    c.restoreGlobalState();
    setDirty(false);
}

// ----------------------------------------------------------------------------------------- data source

StringsViewerDataSource::StringsViewerDataSource(const Platform::Logger& logger, const CFontDesc& font)
    : CGenericStringListDataBrowserSource(logger.getMessages()) {
    for (const std::string& line : logger.getMessages())
        widestLineWidth = std::max(widestLineWidth, font.getStringWidth(line.c_str()));
    setupUI(kTransparentCColor, DialogLook::kTextColour, kGreyCColor, DialogLook::kBoxColour,
            DialogLook::kBoxColour, font, -1.0, kTextInset);
}

double StringsViewerDataSource::dbGetColumnWidth(std::int32_t column, CDataBrowser* browser) {
    // Short logs still get row lines across the whole list.
    return std::max(widestLineWidth + kColumnMargin,
                    CGenericStringListDataBrowserSource::dbGetColumnWidth(column, browser));
}

// --------------------------------------------------------------------------------------------- viewer

StringsViewer::StringsViewer(CFrame* frameIn, const char* title, Platform::Logger& loggerIn,
                             ScaledFontFactory* fontFactory)
    : CViewContainer(frameIn != nullptr
                         ? CRect(0, 0, frameIn->getWidth(), frameIn->getHeight())
                         : CRect(0, 0, PanelLayout::kReferenceWidth, PanelLayout::kReferenceHeight)),
      frame(frameIn), logger(loggerIn) {
    setTransparency(true);
    const CRect area(0, 0, getWidth(), getHeight());
    background = new StringsViewerBackgoundView(area, title, fontFactory);
    addView(background);

    const double zoom = fontFactory != nullptr ? fontFactory->getVerticalScaleFactor()
                                               : area.getHeight() / DialogLook::kReferenceHeight;
    source = owned(new StringsViewerDataSource(logger, smallFont(fontFactory)));
    const CRect listRect = background->getListRect();
    std::int32_t style = CDataBrowser::kVerticalScrollbar | CDataBrowser::kDrawRowLines;
    if (source->getWidestLineWidth() + kColumnMargin > listRect.getWidth() - 10.0)
        style |= CDataBrowser::kHorizontalScrollbar;
    browser = new CDataBrowser(listRect, source.get(), style, kScrollbarWidth * zoom);
    browser->setTransparency(true);
    for (CScrollbar* bar : {browser->getVerticalScrollbar(), browser->getHorizontalScrollbar()})
        if (bar != nullptr) {
            bar->setScrollerColor(DialogLook::kButtonColour);
            bar->setBackgroundColor(DialogLook::kBoxColour);
            bar->setFrameColor(DialogLook::kBoxColour);
        }
    addView(browser);
}

StringsViewer::~StringsViewer() = default;

CMouseEventResult StringsViewer::onMouseDown(CPoint& where, const CButtonState& buttons) {
    const CMouseEventResult taken = CViewContainer::onMouseDown(where, buttons);
    if (taken != kMouseEventNotHandled && taken != kMouseEventNotImplemented) return taken;
    if (!buttons.isLeftButton()) return kMouseEventHandled;
    const CPoint local(where.x - getViewSize().left, where.y - getViewSize().top);
    if (background->getSaveRect().pointInside(local)) {
        saveLog();
    } else if (background->getOkRect().pointInside(local) && getFrame() != nullptr) {
        CFrame* shownIn = getFrame();
        shownIn->setFocusView(nullptr);
        shownIn->setModalView(nullptr);
    }
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void StringsViewer::saveLog() {
    if (frame == nullptr || (selector && selector->isRunning())) return;
    selector = CNewFileSelector::create(frame, CNewFileSelector::kSelectSaveFile);
    selector->setTitle(kSaveTitle);
    selector->setDefaultSaveName(Platform::buildMessagesFileName());
    const CFileExtension text("Text file", "txt");
    selector->addFileExtension(text);
    selector->setDefaultExtension(text);
    // The viewer stays alive until the answer comes, even if something else took the modal slot.
    SharedPointer<StringsViewer> self(this);
    selector->run([self](CNewFileSelector* chosenBy, bool chosen) {
        if (chosen && chosenBy->getNumSelectedFiles() > 0) self->saved(chosenBy->getSelectedFile(0));
    });
}

void StringsViewer::saved(const std::string& path) {
    if (logger.saveFile(path) || frame == nullptr) return;
    // Closing the error brings the log back, so another file can be tried.
    cCustomDialogue::showError(frame, {kSaveFailedMessage});
}
