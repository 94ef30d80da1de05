#include "ZoomableEditorView.h"

#include "CFrame.h"
#include "ToolBar.h"
#include "ZoomableEditorContentView.h"
#include "cCustomDialogue.h"

ZoomableEditorView::ZoomableEditorView(ToolBar& toolBarIn) : toolBar(toolBarIn) {}

ZoomableEditorView::~ZoomableEditorView() {
    close();
}

bool ZoomableEditorView::open(void* parent, double width, double height, VSTGUIEditorInterface* editor,
                              ZoomableEditorContentView* contentView, PlatformType platformType) {
    if (frame != nullptr) return false;
    frame = new CFrame(CRect(0, 0, width, height), editor);
    if (!frame->open(parent, platformType) || contentView == nullptr ||
        !contentView->open(width, height, frame)) {
        close();
        return false;
    }
    return true;
}

void ZoomableEditorView::close() {
    if (frame == nullptr) return;
    if (frame->getModalView() != nullptr) frame->setModalView(nullptr);
    frame->close();
    frame->forget();
    frame = nullptr;
}

void ZoomableEditorView::idle() {
    if (frame == nullptr) return;
    frame->idle();
    if (!messagePending) return;
    messagePending = false;
    const char* lines[1] = {pendingMessage.c_str()};
    // The dialogue holds the view that was modal and gives the slot back to it when dismissed.
    CView* previous = frame->getModalView();
    auto* dialogue = new cCustomDialogue(frame->getViewSize(), title.c_str(), lines, 1, nullptr, previous);
    frame->setModalView(nullptr);
    if (frame->setModalView(dialogue))
        frame->setFocusView(dialogue);
    else
        dialogue->forget();
}

CRect ZoomableEditorView::handleZoom(double width, double height, double relative) {
    if (frame == nullptr) return {};
    const CRect oldRect = frame->getViewSize();
    if (!frame->setSize(width, height)) return oldRect;
    const CRect newRect(0, 0, width, height);
    frame->setViewSize(newRect);
    frame->setMouseableArea(newRect);
    frame->setDirty();
    frame->invalid();
    frame->parentSizeChanged();
    for (int i = 0; i < frame->getNbViews(); ++i) {
        CView* child = frame->getView(i);
        const CRect& r = child->getViewSize();
        const CRect zoomed(r.left * relative, r.top * relative, r.right * relative, r.bottom * relative);
        child->setViewSize(zoomed);
        child->setMouseableArea(zoomed);
    }
    toolBar.onZoom();
    if (VSTGUIEditorInterface* editor = frame->getEditor()) editor->beforeSizeChange(newRect, oldRect);
    return newRect;
}

void ZoomableEditorView::displayStaticMessage(const char* message, const char* newTitle) {
    pendingMessage = message != nullptr ? message : "";
    if (newTitle != nullptr) title = newTitle;
    messagePending = true;
}
