/*
 * Keeps an ordered list of child views, holds a reference to each, and passes drawing and events
 * down to them. Children use coordinates relative to the container's top-left corner, so each
 * event point and update rectangle is shifted by that corner on the way down. Painting runs from
 * first to last and hit testing from last to first, so the child painted on top is asked first.
 * Two pointers carry state between events: mouseDownView, the child that took a press, and
 * mouseOverView, the child under the pointer.
 */
#include "CViewContainer.h"

#include "CDrawContext.h"
#include "DispatchScope.h"

#include <algorithm>

CViewContainer::CViewContainer(const CRect& size) : CView(size) {}

CViewContainer::~CViewContainer() {
    for (CView* child : children) {
        // A child may outlive the container if someone else holds a reference, so its parent link
        // must not be left dangling.
        child->parent = nullptr;
        child->forget();
    }
}

bool CViewContainer::addView(CView* view) {
    // A view has at most one parent; on refusal the caller keeps its reference, while on success
    // the container takes it over.
    if (view == nullptr || view->parent != nullptr || view == this) return false;
    children.push_back(view);
    view->parent = this;
    if (isAttached()) view->attached(this);
    view->invalid();
    return true;
}

bool CViewContainer::removeView(CView* view, bool withForget) {
    const auto found = std::find(children.begin(), children.end(), view);
    if (found == children.end()) return false;
    // Invalidate while the view still has its parent and frame, as the area could not be passed on
    // later.
    view->invalid();
    if (mouseDownView == view) mouseDownView = nullptr;
    if (mouseOverView == view) mouseOverView = nullptr;
    if (view->isAttached()) view->removed(this);
    // Searched again because removed() is virtual and may change the list, which would invalidate
    // the earlier iterator.
    children.erase(std::find(children.begin(), children.end(), view));
    view->parent = nullptr;
    // Without withForget the container's reference passes back to the caller.
    if (withForget) DispatchScope::release(view);
    return true;
}

bool CViewContainer::removeAll(bool withForget) {
    while (!children.empty())
        removeView(children.back(), withForget);
    return true;
}

bool CViewContainer::isChild(const CView* view) const {
    return std::find(children.begin(), children.end(), view) != children.end();
}

CView* CViewContainer::getView(int index) const {
    return index >= 0 && index < getNbViews() ? children[static_cast<std::size_t>(index)] : nullptr;
}

void CViewContainer::setBackgroundColor(const CColor& color) {
    backgroundColor = color;
    invalid();
}

void CViewContainer::drawBackground(CDrawContext* context) {
    if (getBackground() != nullptr) {
        getBackground()->draw(context, getViewSize());
    } else if (!getTransparency() && backgroundColor.alpha > 0) {
        context->setFillColor(backgroundColor);
        context->drawRect(getViewSize(), kDrawFilled);
    }
}

void CViewContainer::drawChild(CDrawContext* context, CView* child, const CRect& localUpdate) {
    if (!child->isVisible() || !child->getViewSize().rectOverlap(localUpdate)) return;
    CRect childUpdate = child->getViewSize();
    childUpdate.bound(localUpdate);
    context->saveGlobalState();
    context->setClipRect(childUpdate);
    child->drawRect(context, childUpdate);
    context->restoreGlobalState();
}

void CViewContainer::drawRect(CDrawContext* context, const CRect& updateRect) {
    CRect clip = updateRect;
    clip.bound(getViewSize());
    context->saveGlobalState();
    // Clip and background use parent coordinates, so both come before the offset is moved to the
    // container's corner.
    context->setClipRect(clip);
    drawBackground(context);
    const CPoint origin = getViewSize().getTopLeft();
    context->setOffset(context->getOffset() + origin);
    CRect localUpdate = clip;
    // For a container at (100, 50), an update area from (110, 60) to (130, 80) becomes (10, 10) to
    // (30, 30) for the children.
    localUpdate.offset(-origin);
    for (CView* child : children)
        drawChild(context, child, localUpdate);
    context->restoreGlobalState();
    setDirty(false);
}

std::vector<CView*> CViewContainer::eventTargetsAt(const CPoint& local) const {
    // Returns a separate list, so a handler that adds or removes children does not disturb the
    // caller's loop.
    std::vector<CView*> targets;
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        if ((*child)->hitTest(local)) targets.push_back(*child);
    return targets;
}

CMouseEventResult CViewContainer::onMouseDown(CPoint& where, const CButtonState& buttons) {
    const CPoint local = where - getViewSize().getTopLeft();
    for (CView* child : eventTargetsAt(local)) {
        // Handlers receive the point by non-const reference, so each child gets a fresh copy.
        CPoint point = local;
        const CMouseEventResult result = child->onMouseDown(point, buttons);
        if (result == kMouseEventNotHandled || result == kMouseEventNotImplemented) continue;
        // Only kMouseEventHandled captures the following moves and the release; other accepting
        // results end the search without capture. The handler may have removed the child, hence
        // the isChild() test.
        if (result == kMouseEventHandled && isChild(child)) mouseDownView = child;
        return result;
    }
    return kMouseEventNotHandled;
}

CMouseEventResult CViewContainer::onMouseUp(CPoint& where, const CButtonState& buttons) {
    // The capture is cleared before the call, so the handler already sees the press as finished.
    CView* target = std::exchange(mouseDownView, nullptr);
    if (target == nullptr) return kMouseEventNotHandled;
    CPoint point = where - getViewSize().getTopLeft();
    return target->onMouseUp(point, buttons);
}

CMouseEventResult CViewContainer::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    const CPoint local = where - getViewSize().getTopLeft();
    // During a captured press, moves go to that child even outside its area, and hover tracking
    // stands still.
    if (mouseDownView != nullptr) {
        CPoint point = local;
        return mouseDownView->onMouseMoved(point, buttons);
    }
    const auto targets = eventTargetsAt(local);
    CView* under = targets.empty() ? nullptr : targets.front();
    if (under != mouseOverView) {
        if (CView* left = std::exchange(mouseOverView, under)) {
            CPoint point = local;
            left->onMouseExited(point, buttons);
        }
        if (under != nullptr) {
            CPoint point = local;
            under->onMouseEntered(point, buttons);
        }
    }
    // The exit and enter handlers can change mouseOverView, for instance by removing the child,
    // and then the move is not delivered.
    if (under == nullptr || mouseOverView != under) return kMouseEventNotHandled;
    CPoint point = local;
    return under->onMouseMoved(point, buttons);
}

CMouseEventResult CViewContainer::onMouseExited(CPoint& where, const CButtonState& buttons) {
    // Once the pointer has left the container, no further move would tell the hovered child, so
    // the exit is passed on here.
    if (CView* left = std::exchange(mouseOverView, nullptr)) {
        CPoint point = where - getViewSize().getTopLeft();
        left->onMouseExited(point, buttons);
    }
    return kMouseEventHandled;
}

bool CViewContainer::onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                             const CButtonState& buttons) {
    const CPoint local = where - getViewSize().getTopLeft();
    for (CView* child : eventTargetsAt(local))
        if (child->onWheel(local, axis, distance, buttons)) return true;
    return false;
}

void CViewContainer::attached(CViewContainer* parentView) {
    CView::attached(parentView);
    for (CView* child : children)
        child->attached(this);
}

void CViewContainer::removed(CViewContainer* parentView) {
    // Neither a press nor a hover may carry over to a later attachment.
    mouseDownView = nullptr;
    mouseOverView = nullptr;
    for (CView* child : children)
        if (child->isAttached()) child->removed(this);
    CView::removed(parentView);
}

void CViewContainer::parentSizeChanged() {
    for (CView* child : children)
        child->parentSizeChanged();
}
