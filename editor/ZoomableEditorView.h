#pragma once

#include "CRect.h"
#include "ToolkitTypes.h"

#include <string>

class CFrame;
class ToolBar;
class VSTGUIEditorInterface;
class ZoomableEditorContentView;

// The open editor window: its frame, the frame-level part of a zoom, and static messages shown at the
// next idle tick. One per open; the controller deletes it at close. [ui-thread]
class ZoomableEditorView {
public:
    static constexpr const char* kDefaultTitle = "Warning!";

    explicit ZoomableEditorView(ToolBar& toolBar);
    ~ZoomableEditorView();
    ZoomableEditorView(const ZoomableEditorView&) = delete;
    ZoomableEditorView& operator=(const ZoomableEditorView&) = delete;

    // Makes a frame of width × height on the parent window and builds the content view in it. False
    // (and no frame) when the window cannot be made or the content view refuses.
    bool open(void* parent, double width, double height, VSTGUIEditorInterface* editor,
              ZoomableEditorContentView* contentView, PlatformType platformType);
    // Clears the modal view and releases the frame with every view in it.
    void close();
    // The frame's own idle, then a pending message is shown.
    void idle();
    // Resizes the frame to width × height and scales its children by relative. When the frame refuses
    // (the host did not grant the size) nothing changes and the old rectangle is returned.
    CRect handleZoom(double width, double height, double relative);

    // Kept (copied) until the next idle tick; a null title keeps the current one.
    void displayStaticMessage(const char* message, const char* title);
    bool hasPendingMessage() const { return messagePending; }

    CFrame* getFrame() const { return frame; }

private:
    std::string pendingMessage;
    bool messagePending = false;
    std::string title = kDefaultTitle;
    ToolBar& toolBar;
    CFrame* frame = nullptr;
};
