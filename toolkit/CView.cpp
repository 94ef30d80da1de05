/*
 * Holds the state shared by views and supplies default behaviour for subclasses to override. A
 * change of state ends in invalidRect(), which climbs the parent links to the frame, converts the
 * rectangle to frame coordinates and hands it over for a later repaint. The mouse, wheel and key
 * defaults decline the event, so the caller can offer it elsewhere. Until attached() has run there
 * is no frame, and invalidation does nothing.
 */
#include "CView.h"

#include "CDrawContext.h"
#include "CFrame.h"
#include "CViewContainer.h"

#include <cstring>

CView::CView(const CRect& size) : viewSize(size), mouseableArea(size) {}

CView::~CView() = default;

void CView::setViewSize(const CRect& rect, bool invalidate) {
    // Must run before viewSize changes, or the place the view moves away from would keep its old
    // picture.
    if (invalidate) invalid(); // the old area
    viewSize = rect;
    mouseableArea = rect;
    if (invalidate) invalid();
}

void CView::setVisible(bool state) {
    if (visible == state) return;
    visible = state;
    invalidRect(viewSize);
}

void CView::setTransparency(bool state) {
    if (transparent == state) return;
    transparent = state;
    invalid();
}

void CView::setDirty(bool state) {
    dirty = state;
    if (state) invalid();
}

void CView::invalidRect(const CRect& rect) {
    // The frame is itself a view; excluding it here keeps this base version from calling back into
    // itself.
    if (CFrame* frame = getFrame(); frame != nullptr && frame != this)
        frame->invalidRect(translateToFrame(rect));
}

void CView::draw(CDrawContext* context) {
    if (background) background->draw(context, viewSize);
}

void CView::drawRect(CDrawContext* context, const CRect& /*updateRect*/) {
    draw(context);
    dirty = false;
}

void CView::setBackground(CBitmap* bitmap) {
    background = bitmap;
    invalid();
}

CMouseEventResult CView::onMouseDown(CPoint&, const CButtonState&) {
    return kMouseEventNotImplemented;
}
CMouseEventResult CView::onMouseUp(CPoint&, const CButtonState&) {
    return kMouseEventNotImplemented;
}
CMouseEventResult CView::onMouseMoved(CPoint&, const CButtonState&) {
    return kMouseEventNotImplemented;
}
CMouseEventResult CView::onMouseEntered(CPoint&, const CButtonState&) {
    return kMouseEventNotImplemented;
}
CMouseEventResult CView::onMouseExited(CPoint&, const CButtonState&) {
    return kMouseEventNotImplemented;
}
bool CView::onWheel(const CPoint&, const CMouseWheelAxis&, const float&, const CButtonState&) {
    return false;
}
std::int32_t CView::onKeyDown(CKeyCode&) {
    return -1;
}

bool CView::hitTest(const CPoint& where) const {
    return visible && mouseEnabled && mouseableArea.pointInside(where);
}

CFrame* CView::getFrame() const {
    // A parent link alone is not enough: a view can sit in a container that is not itself attached
    // yet.
    if (!attachedToFrame) return nullptr;
    const CView* root = this;
    while (root->parent != nullptr)
        root = root->parent;
    return const_cast<CView*>(root)->asFrame();
}

void CView::attached(CViewContainer* parentView) {
    parent = parentView;
    attachedToFrame = true;
}

void CView::removed(CViewContainer* /*parentView*/) {
    // The frame has to be told before the flag is cleared, because getFrame() returns null
    // afterwards. The parent link must also still be intact for the climb.
    if (CFrame* frame = getFrame(); frame != nullptr && frame != this) frame->onViewRemoved(this);
    attachedToFrame = false;
}

CPoint& CView::localToFrame(CPoint& point) const {
    // Starts at the parent, since the point is already in the parent's coordinates. With a parent
    // at (10, 20) inside a frame at (0, 0), point (5, 5) becomes (15, 25).
    for (const CView* ancestor = parent; ancestor != nullptr; ancestor = ancestor->parent)
        point.offset(ancestor->viewSize.left, ancestor->viewSize.top);
    return point;
}

CPoint& CView::frameToLocal(CPoint& point) const {
    for (const CView* ancestor = parent; ancestor != nullptr; ancestor = ancestor->parent)
        point.offset(-ancestor->viewSize.left, -ancestor->viewSize.top);
    return point;
}

CRect CView::translateToFrame(const CRect& rect) const {
    CPoint origin;
    localToFrame(origin);
    CRect result = rect;
    return result.offset(origin);
}

bool CView::isTypeOf(const char* className) const {
    return className != nullptr && std::strcmp(getClassName(), className) == 0;
}
