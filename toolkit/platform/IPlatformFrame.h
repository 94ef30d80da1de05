#pragma once

#include "CButtonState.h"
#include "CPoint.h"
#include "CRect.h"
#include "ToolkitTypes.h"

namespace Toolkit {

// The window side of a frame: where it is shown, where its input comes from. [ui-thread]: the thread
// that opened the frame, the only one that may call it.
class IPlatformFrame {
public:
    virtual ~IPlatformFrame() = default;

    // Resizes the window; false when the platform refuses.
    virtual bool setSize(const CRect& size) = 0;
    // Marks a frame rectangle for repainting at the next idle.
    virtual void invalidRect(const CRect& rect) = 0;
    virtual void setMouseCursor(CCursorType type) = 0;
    // False when the pointer's position is unknown (outside the window's screen).
    virtual bool getCurrentMousePosition(CPoint& where) const = 0;
    virtual CButtonState getCurrentMouseButtons() const = 0;
    // Asks for key events (a text field was clicked).
    virtual void takeKeyboardFocus() = 0;
    // Handles the input that arrived since the last call, then repaints what became dirty.
    virtual void idle() = 0;
};

} // namespace Toolkit
