#pragma once

#include "HostPluginInterface.h"

// The renderer as the plug-in core's host: there is no user interface to tell about edits and no editor
// to show, so every notification is answered "not done".
class RenderHost : public HostPluginInterface {
public:
    void setParameterAutomated(int, float) override {}
    bool beginEdit(int) override { return false; }
    bool endEdit(int) override { return false; }
    bool updateDisplay() override { return false; }
    int canHostDo(char*) override { return 0; }
    bool sizeWindow(int, int) override { return false; }
    void connectEditor(EditorCore&) override {}
    void detachEditor() override {}
};
