#pragma once

#include "CBaseObject.h"
#include "CBitmap.h"
#include "CButtonState.h"
#include "CKeyCode.h"
#include "CPoint.h"
#include "CRect.h"
#include "SharedPointer.h"
#include "ToolkitTypes.h"

#include <cstdint>

class CDrawContext;
class CFrame;
class CViewContainer;

// A rectangle on the frame that draws itself and may take mouse and key events. Its rectangle and the
// points of its mouse events are in its parent container's coordinates. Drawing is deferred: invalid()
// and setDirty() only mark the area, the frame repaints it at its next idle. [ui-thread]
class CView : public CBaseObject {
public:
    explicit CView(const CRect& size);
    ~CView() override;

    const CRect& getViewSize() const { return viewSize; }
    // Also resets the mouseable area to the new rectangle.
    virtual void setViewSize(const CRect& rect, bool invalidate = true);
    // The part that takes mouse events (the whole view unless narrowed).
    const CRect& getMouseableArea() const { return mouseableArea; }
    void setMouseableArea(const CRect& rect) { mouseableArea = rect; }
    double getWidth() const { return viewSize.getWidth(); }
    double getHeight() const { return viewSize.getHeight(); }

    virtual void setVisible(bool state);
    bool isVisible() const { return visible; }
    // A view that is not mouse-enabled lets events through to whatever lies below it.
    virtual void setMouseEnabled(bool state) { mouseEnabled = state; }
    bool getMouseEnabled() const { return mouseEnabled; }
    // Transparent views draw no background of their own.
    virtual void setTransparency(bool state);
    bool getTransparency() const { return transparent; }

    virtual void setDirty(bool state = true);
    bool isDirty() const { return dirty; }
    // Schedules a repaint of the whole view / of a rectangle in parent coordinates.
    void invalid() { invalidRect(viewSize); }
    virtual void invalidRect(const CRect& rect);

    // draw paints the whole view; drawRect is what containers call, with the area to repaint (parent
    // coordinates; the context is already clipped to it). Both leave the view clean.
    virtual void draw(CDrawContext* context);
    virtual void drawRect(CDrawContext* context, const CRect& updateRect);

    // Shares the bitmap (null removes it); by default a view draws it at its top-left.
    virtual void setBackground(CBitmap* bitmap);
    CBitmap* getBackground() const { return background.get(); }

    virtual CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseEntered(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons);
    // distance: notches, positive up (or right); true when handled.
    virtual bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                         const CButtonState& buttons);
    // 1 when handled, -1 when not.
    virtual std::int32_t onKeyDown(CKeyCode& key);

    // Keyboard focus (set through CFrame::setFocusView).
    virtual void takeFocus() {}
    virtual void loseFocus() {}

    // Visible, mouse-enabled and the point (parent coordinates) inside the mouseable area.
    virtual bool hitTest(const CPoint& where) const;

    CViewContainer* getParentView() const { return parent; }
    // The frame this view is shown in, null while detached.
    CFrame* getFrame() const;
    bool isAttached() const { return attachedToFrame; }
    // Called when the view becomes part of a frame's tree / leaves it.
    virtual void attached(CViewContainer* parentView);
    virtual void removed(CViewContainer* parentView);
    virtual void parentSizeChanged() {}

    // Between this view's parent coordinates and the frame's.
    CPoint& localToFrame(CPoint& point) const;
    CPoint& frameToLocal(CPoint& point) const;
    CRect translateToFrame(const CRect& rect) const;

    // The kit's type query: each class answers its own name.
    virtual const char* getClassName() const { return "CView"; }
    bool isTypeOf(const char* className) const;

protected:
    virtual CFrame* asFrame() { return nullptr; }

private:
    friend class CViewContainer;
    friend class CFrame;

    CRect viewSize;
    CRect mouseableArea;
    SharedPointer<CBitmap> background;
    CViewContainer* parent = nullptr;
    bool visible = true;
    bool mouseEnabled = true;
    bool transparent = false;
    bool dirty = false;
    bool attachedToFrame = false;
};
