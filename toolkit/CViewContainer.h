#pragma once

#include "CColor.h"
#include "CView.h"

#include <vector>

// A view holding child views, which it owns and draws in the order they were added (later ones on top).
// Children's rectangles are relative to the container's top-left. Mouse events go to the topmost child
// under the pointer that takes them; a child that took a press gets the moves and the release even
// outside its rectangle; moving the pointer over children sends them enter and exit events. [ui-thread]
class CViewContainer : public CView {
public:
    explicit CViewContainer(const CRect& size);
    ~CViewContainer() override;

    // Adopts the caller's reference. False (nothing adopted) for null or a view that already has a parent.
    virtual bool addView(CView* view);
    // withForget drops the container's reference (deferred while an event is being handled).
    virtual bool removeView(CView* view, bool withForget = true);
    virtual bool removeAll(bool withForget = true);
    bool isChild(const CView* view) const;
    int getNbViews() const { return static_cast<int>(children.size()); }
    CView* getView(int index) const;

    // Filled behind the children unless transparent or a background bitmap is set.
    void setBackgroundColor(const CColor& color);
    const CColor& getBackgroundColor() const { return backgroundColor; }

    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                 const CButtonState& buttons) override;
    void attached(CViewContainer* parentView) override;
    void removed(CViewContainer* parentView) override;
    void parentSizeChanged() override;
    const char* getClassName() const override { return "CViewContainer"; }

protected:
    // The children that may take an event at a point in this container's own coordinates, topmost first.
    virtual std::vector<CView*> eventTargetsAt(const CPoint& local) const;
    void drawBackground(CDrawContext* context);
    void drawChild(CDrawContext* context, CView* child, const CRect& localUpdate);

    std::vector<CView*> children;
    CView* mouseDownView = nullptr;
    CView* mouseOverView = nullptr;

private:
    CColor backgroundColor = kTransparentCColor;
};
