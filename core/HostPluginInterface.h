#pragma once

class EditorCore;

// The host adapter as the plug-in core sees it: the host notifications the core sends and the editor
// hand-over. Every operation is silent while no host callback is attached.
class HostPluginInterface {
public:
    virtual ~HostPluginInterface() = default;
    // Tells the host about an edit; does not set the value (the core does that itself).
    virtual void setParameterAutomated(int index, float value) = 0;
    virtual bool beginEdit(int index) = 0;
    virtual bool endEdit(int index) = 0;
    virtual bool updateDisplay() = 0;
    // The host's raw answer; any non-zero value means yes.
    virtual int canHostDo(char* text) = 0;
    virtual bool sizeWindow(int width, int height) = 0;
    // Presents the editor to the host (the host then sees an editor).
    virtual void connectEditor(EditorCore& editor) = 0;
    // The host sees no editor from now on.
    virtual void detachEditor() = 0;
};
