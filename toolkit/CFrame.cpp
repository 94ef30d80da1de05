/*
 * Passes window input and repaint requests from the platform frame to the views. The private
 * platform callbacks forward to the frame's virtual handlers, which offer an event to the top
 * overlay first and otherwise let CViewContainer pick a target through eventTargetsAt, where a
 * modal view shuts out the other children. Drawing runs the other way round: children, modal view,
 * then overlays. Input handlers and idle open a DispatchScope, so that views released meanwhile
 * outlive the code still running in them.
 */
#include "CFrame.h"

#include "CDrawContext.h"
#include "DispatchScope.h"
#include "TimerQueue.h"
#include "platform/headless/HeadlessFrame.h"
#include "platform/x11/X11Frame.h"

#include <algorithm>

CFrame::CFrame(const CRect& size, VSTGUIEditorInterface* frameEditor)
    : CViewContainer(size), editor(frameEditor) {
    CView::attached(nullptr); // the root of its own tree
    setBackgroundColor(kBlackCColor);
}

CFrame::~CFrame() {
    // Closing first leaves no window to call back or take repaint requests while the views go.
    // Focus is cleared before the views are released, so loseFocus can still reach its view.
    close();
    DispatchScope scope; // views that release others in their destructors
    setFocusView(nullptr);
    while (!overlays.empty())
        removeOverlay(overlays.back());
    removeAll();
}

bool CFrame::open(void* parent, PlatformType type) {
    if (platformFrame) return false;
    // The callback base is private, so the conversion has to happen here; inside make_unique it
    // would not compile.
    Toolkit::IPlatformFrameCallback& callback = *this;
    if (type == PlatformType::kHeadless)
        platformFrame = std::make_unique<Toolkit::HeadlessFrame>(callback, getViewSize());
    else
        platformFrame = Toolkit::X11Frame::create(callback, parent, getViewSize());
    if (!platformFrame) return false;
    invalid();
    return true;
}

void CFrame::close() {
    platformFrame.reset();
}

std::int32_t CFrame::getKnobMode() const {
    return editor != nullptr ? editor->getKnobMode() : kCircularMode;
}

bool CFrame::setModalView(CView* view) {
    if (view == modalView) return true;
    // Checked before the old modal view is removed, so a view refused here leaves the slot as it
    // was.
    if (view != nullptr && view->getParentView() != nullptr) return false;
    if (CView* old = modalView) removeView(old);
    if (view == nullptr) return true;
    if (!addView(view)) return false;
    modalView = view;
    return true;
}

void CFrame::addOverlay(CView* view) {
    if (view == nullptr || view->getParentView() != nullptr || isOverlay(view)) return;
    overlays.push_back(view);
    view->parent = this;
    view->attached(this);
    view->invalid();
}

void CFrame::removeOverlay(CView* view) {
    const auto found = std::find(overlays.begin(), overlays.end(), view);
    if (found == overlays.end()) return;
    view->invalid();
    // Erased before removed() runs, so a nested removeOverlay for the same view finds nothing and
    // the reference is released once.
    overlays.erase(found);
    if (view->isAttached()) view->removed(this);
    view->parent = nullptr;
    DispatchScope::release(view);
}

bool CFrame::isOverlay(const CView* view) const {
    return std::find(overlays.begin(), overlays.end(), view) != overlays.end();
}

void CFrame::setFocusView(CView* view) {
    if (view == focusView) return;
    CView* old = std::exchange(focusView, view);
    if (old != nullptr) old->loseFocus();
    // loseFocus may itself move the focus; the nested call has then settled it, and this view must
    // not take it back.
    if (view != nullptr && focusView == view) {
        view->takeFocus();
        if (platformFrame) platformFrame->takeKeyboardFocus();
    }
}

bool CFrame::getCurrentMouseLocation(CPoint& where) const {
    return platformFrame != nullptr && platformFrame->getCurrentMousePosition(where);
}

CButtonState CFrame::getCurrentMouseButtons() const {
    return platformFrame != nullptr ? platformFrame->getCurrentMouseButtons() : CButtonState();
}

void CFrame::setCursor(CCursorType type) {
    if (platformFrame) platformFrame->setMouseCursor(type);
}

bool CFrame::setSize(double width, double height) {
    const CRect oldSize = getViewSize();
    CRect newSize = oldSize;
    newSize.setWidth(width).setHeight(height);
    // The negated comparisons refuse NaN along with zero and negative sizes.
    if (newSize == oldSize || !(width > 0.0) || !(height > 0.0)) return false;
    // The editor is asked before the window and the view size changes last, so a refusal from
    // either leaves the frame's own size untouched.
    if (editor != nullptr && !editor->beforeSizeChange(newSize, oldSize)) return false;
    if (platformFrame && !platformFrame->setSize(newSize)) return false;
    setViewSize(newSize);
    invalid();
    return true;
}

void CFrame::idle() {
    DispatchScope scope;
    // Timers run before the platform frame so that what they invalidate can be repainted in the
    // same call; they fire even when no window is open.
    Toolkit::TimerQueue::forThisThread().fireDue();
    if (platformFrame) platformFrame->idle();
}

void CFrame::invalidRect(const CRect& rect) {
    if (platformFrame) platformFrame->invalidRect(rect);
}

bool CFrame::removeView(CView* view, bool withForget) {
    if (view != nullptr && view == modalView) modalView = nullptr;
    return CViewContainer::removeView(view, withForget);
}

void CFrame::onViewRemoved(CView* view) {
    if (view == focusView) setFocusView(nullptr);
    if (view == modalView) modalView = nullptr;
}

void CFrame::drawRect(CDrawContext* context, const CRect& updateRect) {
    CRect clip = updateRect;
    clip.bound(getViewSize());
    context->saveGlobalState();
    context->setClipRect(clip);
    drawBackground(context);
    for (CView* child : children)
        if (child != modalView) drawChild(context, child, clip);
    if (modalView != nullptr) drawChild(context, modalView, clip);
    // The loop walks the vector itself, so drawing code must not add or remove overlays.
    for (CView* overlay : overlays)
        drawChild(context, overlay, clip);
    context->restoreGlobalState();
    setDirty(false);
}

std::vector<CView*> CFrame::eventTargetsAt(const CPoint& local) const {
    if (modalView == nullptr) return CViewContainer::eventTargetsAt(local);
    // A point outside the modal view yields no target rather than falling through to the children
    // behind it.
    if (modalView->hitTest(local)) return {modalView};
    return {};
}

CMouseEventResult CFrame::onMouseDown(CPoint& where, const CButtonState& buttons) {
    DispatchScope scope;
    // Runs ahead of the overlay check, so a press that goes to an overlay also clears the focus
    // when it lies outside the focus view.
    if (focusView != nullptr && !focusView->translateToFrame(focusView->getViewSize()).pointInside(where))
        setFocusView(nullptr);
    if (!overlays.empty()) {
        // The shared pointer keeps the overlay alive if its handler removes it from the frame.
        SharedPointer<CView> top = overlays.back();
        return top->onMouseDown(where, buttons);
    }
    return CViewContainer::onMouseDown(where, buttons);
}

CMouseEventResult CFrame::onMouseUp(CPoint& where, const CButtonState& buttons) {
    DispatchScope scope;
    if (!overlays.empty()) {
        // The container does not see this release, so the view it recorded at the press is
        // forgotten here.
        mouseDownView = nullptr;
        SharedPointer<CView> top = overlays.back();
        return top->onMouseUp(where, buttons);
    }
    return CViewContainer::onMouseUp(where, buttons);
}

CMouseEventResult CFrame::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    DispatchScope scope;
    if (!overlays.empty()) {
        SharedPointer<CView> top = overlays.back();
        return top->onMouseMoved(where, buttons);
    }
    return CViewContainer::onMouseMoved(where, buttons);
}

CMouseEventResult CFrame::onMouseExited(CPoint& where, const CButtonState& buttons) {
    DispatchScope scope;
    if (!overlays.empty()) {
        SharedPointer<CView> top = overlays.back();
        // Unlike the other mouse events, this one goes on to the children as well, and the
        // overlay's result is dropped.
        top->onMouseExited(where, buttons);
    }
    return CViewContainer::onMouseExited(where, buttons);
}

bool CFrame::onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                     const CButtonState& buttons) {
    DispatchScope scope;
    if (!overlays.empty()) {
        SharedPointer<CView> top = overlays.back();
        return top->onWheel(where, axis, distance, buttons);
    }
    return CViewContainer::onWheel(where, axis, distance, buttons);
}

std::int32_t CFrame::onKeyDown(CKeyCode& key) {
    DispatchScope scope;
    if (!overlays.empty()) {
        SharedPointer<CView> top = overlays.back();
        // A key the overlay declines goes on to the focus view and the modal view, whereas presses
        // and wheel steps stop at the overlay.
        if (top->onKeyDown(key) == 1) return 1;
    }
    if (focusView != nullptr && focusView->onKeyDown(key) == 1) return 1;
    // Skipped when the modal view is also the focus view, which has just declined this key.
    if (modalView != nullptr && modalView != focusView && modalView->onKeyDown(key) == 1) return 1;
    return -1;
}

void CFrame::platformDrawRect(CDrawContext* context, const CRect& rect) {
    drawRect(context, rect);
}

CMouseEventResult CFrame::platformOnMouseDown(CPoint& where, const CButtonState& buttons) {
    return onMouseDown(where, buttons);
}

CMouseEventResult CFrame::platformOnMouseMoved(CPoint& where, const CButtonState& buttons) {
    return onMouseMoved(where, buttons);
}

CMouseEventResult CFrame::platformOnMouseUp(CPoint& where, const CButtonState& buttons) {
    return onMouseUp(where, buttons);
}

CMouseEventResult CFrame::platformOnMouseExited(CPoint& where, const CButtonState& buttons) {
    return onMouseExited(where, buttons);
}

bool CFrame::platformOnMouseWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                                  const CButtonState& buttons) {
    return onWheel(where, axis, distance, buttons);
}

bool CFrame::platformOnKeyDown(CKeyCode& key) {
    return onKeyDown(key) == 1;
}
