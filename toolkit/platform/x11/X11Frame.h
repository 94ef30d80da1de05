#pragma once

#include "../FrameBackbuffer.h"
#include "../IPlatformFrame.h"

#include <memory>
#include <vector>

namespace Toolkit {

class IPlatformFrameCallback;

// A frame shown in an X11 window: a child of the host's window (the id a VST 2 host hands to its editor
// open call), or a top-level window when there is no parent. The frame opens a display connection of
// its own and serves it only inside idle(): no thread, nothing done behind the caller's back. Closing
// destroys only this window and connection, never the host's parent window. [ui-thread]: the thread
// that opened it.
class X11Frame : public IPlatformFrame {
public:
    // Null when no display can be opened or the parent window does not exist.
    static std::unique_ptr<X11Frame> create(IPlatformFrameCallback& frame, void* parent, const CRect& size);
    ~X11Frame() override;
    X11Frame(const X11Frame&) = delete;
    X11Frame& operator=(const X11Frame&) = delete;

    bool setSize(const CRect& size) override;
    void invalidRect(const CRect& rect) override;
    void setMouseCursor(CCursorType type) override;
    bool getCurrentMousePosition(CPoint& where) const override;
    CButtonState getCurrentMouseButtons() const override;
    void takeKeyboardFocus() override;
    void idle() override;

    // The frame's own window id.
    unsigned long getWindowId() const;
    // A top-level window whose close button was pressed.
    bool isCloseRequested() const;

private:
    struct Native;
    X11Frame(IPlatformFrameCallback& frame, std::unique_ptr<Native> native, int width, int height);
    void handleEvent(void* event);
    void blit(const std::vector<CRect>& areas);
    void recreateImage();

    IPlatformFrameCallback& frame;
    std::unique_ptr<Native> native;
    FrameBackbuffer backbuffer;
    std::vector<CRect> exposedAreas;
};

} // namespace Toolkit
