#pragma once

#include "CViewContainer.h"
#include "VSTGUIEditorInterface.h"
#include "platform/IPlatformFrame.h"
#include "platform/IPlatformFrameCallback.h"

#include <memory>
#include <vector>

// The root of an editor window: owns every view added to it, routes input, repaints dirty areas at idle.
//
// Besides its children it has one modal-view slot (while set, only the modal view gets mouse events, and
// it is drawn above the other children) and a stack of overlays (pop-up lists, file selectors), which are
// drawn above everything and get all input first while they exist.
//
// Threads: every call comes from the thread that opened the frame [ui-thread]; with X11 the window is
// served only inside idle(), on its own display connection, with no thread of the toolkit's.
class CFrame : public CViewContainer, private Toolkit::IPlatformFrameCallback {
public:
    // editor may be null (knob mode circular, edits unreported, every size change allowed).
    CFrame(const CRect& size, VSTGUIEditorInterface* editor);
    ~CFrame() override;

    // Shows the frame: as a child of the X11 window whose id is `parent` (a top-level window when null),
    // or headless (an image; parent ignored). False when already open or the window cannot be made.
    bool open(void* parent, PlatformType type = PlatformType::kDefaultNative);
    // Destroys the window (never the host's parent window); the views stay until the frame is released.
    void close();
    bool isOpen() const { return platformFrame != nullptr; }
    Toolkit::IPlatformFrame* getPlatformFrame() const { return platformFrame.get(); }

    VSTGUIEditorInterface* getEditor() const { return editor; }
    std::int32_t getKnobMode() const;

    // Replaces the modal view (the old one is removed and released). A new view is added as a child,
    // adopting the caller's reference; null just clears the slot. False when the view has another parent.
    bool setModalView(CView* view);
    CView* getModalView() const { return modalView; }

    // Adopts the caller's reference; removal releases it (deferred while handling an event).
    void addOverlay(CView* view);
    void removeOverlay(CView* view);
    bool isOverlay(const CView* view) const;

    // The view that gets key events; takeFocus/loseFocus tell the views. Clicking outside the focus
    // view clears the focus.
    void setFocusView(CView* view);
    CView* getFocusView() const { return focusView; }

    // Frame coordinates; false when the position is unknown or the frame is not open.
    bool getCurrentMouseLocation(CPoint& where) const;
    CButtonState getCurrentMouseButtons() const;
    void setCursor(CCursorType type);

    // Refused (false) when the size is unchanged, when the editor's beforeSizeChange says no or when the
    // window refuses; otherwise the frame takes the new size and repaints.
    bool setSize(double width, double height);

    // Fires due timers, handles pending window input and repaints dirty areas. Call it regularly.
    void idle();

    void invalidRect(const CRect& rect) override;
    bool removeView(CView* view, bool withForget = true) override;
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                 const CButtonState& buttons) override;
    std::int32_t onKeyDown(CKeyCode& key) override;
    const char* getClassName() const override { return "CFrame"; }

    // Called by views leaving the frame's tree, to drop focus and modal references to them.
    void onViewRemoved(CView* view);

protected:
    CFrame* asFrame() override { return this; }
    std::vector<CView*> eventTargetsAt(const CPoint& local) const override;

private:
    void platformDrawRect(CDrawContext* context, const CRect& rect) override;
    CMouseEventResult platformOnMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult platformOnMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult platformOnMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult platformOnMouseExited(CPoint& where, const CButtonState& buttons) override;
    bool platformOnMouseWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                              const CButtonState& buttons) override;
    bool platformOnKeyDown(CKeyCode& key) override;

    VSTGUIEditorInterface* editor;
    std::unique_ptr<Toolkit::IPlatformFrame> platformFrame;
    CView* modalView = nullptr;
    CView* focusView = nullptr;
    std::vector<CView*> overlays;
};
