#pragma once

#include "../../CKeyCode.h"
#include "../FrameBackbuffer.h"
#include "../IPlatformFrame.h"

#include <string>

class CFrame;

namespace Toolkit {

class IPlatformFrameCallback;

// A frame shown in an image instead of a window: tests and screenshot makers inject input by code and
// read the rendered pixels. The injected pointer state is what the frame reports as the current mouse
// position and buttons. [ui-thread]
class HeadlessFrame : public IPlatformFrame {
public:
    HeadlessFrame(IPlatformFrameCallback& frame, const CRect& size);

    // The headless platform of an open frame, null otherwise.
    static HeadlessFrame* of(const CFrame& frame);

    bool setSize(const CRect& size) override;
    void invalidRect(const CRect& rect) override;
    void setMouseCursor(CCursorType type) override { cursor = type; }
    bool getCurrentMousePosition(CPoint& where) const override;
    CButtonState getCurrentMouseButtons() const override { return pointerButtons; }
    void takeKeyboardFocus() override { keyboardFocus = true; }
    void idle() override { backbuffer.paintDirty(); }

    // Repaints the dirty areas (everything: all of the frame) and returns the image.
    CBitmap& render();
    CBitmap& renderAll();
    // Renders everything and writes a PNG; false when the file cannot be written.
    bool savePng(const std::string& path);

    // buttons: the pressed button plus modifiers (and kDoubleClick for the second press of a double click).
    CMouseEventResult mouseDown(const CPoint& where, CButtonState buttons = kLButton);
    CMouseEventResult mouseMoved(const CPoint& where, CButtonState buttons = 0);
    CMouseEventResult mouseUp(const CPoint& where, CButtonState buttons = kLButton);
    // Press and release at one point.
    void click(const CPoint& where, CButtonState buttons = kLButton);
    // Press, move in `steps` equal steps, release.
    void drag(const CPoint& from, const CPoint& to, CButtonState buttons = kLButton, int steps = 4);
    bool wheel(const CPoint& where, float distance, CButtonState modifiers = 0,
               CMouseWheelAxis axis = CMouseWheelAxis::kMouseWheelAxisY);
    bool keyDown(CKeyCode key);
    // One key press per character of the UTF-8 text.
    void typeText(const char* utf8);
    // The pointer leaves the window.
    void mouseLeave();

    CCursorType getCursor() const { return cursor; }
    bool hasKeyboardFocus() const { return keyboardFocus; }

private:
    IPlatformFrameCallback& frame;
    FrameBackbuffer backbuffer;
    CPoint pointer;
    bool pointerInside = false;
    CButtonState pointerButtons;
    CCursorType cursor = CCursorType::kCursorDefault;
    bool keyboardFocus = false;
};

} // namespace Toolkit
