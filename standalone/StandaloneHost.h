#pragma once

#include "HostPluginInterface.h"

class EditorCore;
class StandaloneWindow;

// The application as the plug-in core's host. Nobody records automation or reads values back, so those
// notices are dropped; the editor's zoom steps resize the application's window. [ui-thread] except
// valuesChangedInBlock, which does nothing.
class StandaloneHost : public SilentHost {
public:
    // The window the editor is shown in, once it is open; null again before it closes.
    void setWindow(StandaloneWindow* shown) { window = shown; }
    EditorCore* getEditor() const { return editor; }

    bool canResizeEditor() override { return window != nullptr; }
    bool resizeEditor(int width, int height) override;
    void connectEditor(EditorCore& shown) override { editor = &shown; }
    void detachEditor() override { editor = nullptr; }

private:
    StandaloneWindow* window = nullptr;
    EditorCore* editor = nullptr;
};
