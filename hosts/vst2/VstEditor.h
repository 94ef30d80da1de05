#pragma once

#include "AEffEditor.h"

class EditorCore;

// The editor as the host sees it through effEditGetRect/Open/Close/Idle.
class VstEditor : public AEffEditor {
public:
    VstEditor(AudioEffect* effect, EditorCore& editor);

    // Re-reads the size every time, so the host follows the editor's zoom.
    bool getRect(ERect** rect) override;
    bool open(void* window) override;
    void close() override;
    bool isOpen() override { return systemWindow != nullptr; }
    void idle() override;

private:
    void readSize();

    EditorCore& editor;
    ERect rectangle{};
};
