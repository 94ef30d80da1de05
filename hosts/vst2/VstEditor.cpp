#include "VstEditor.h"

#include "EditorCore.h"

VstEditor::VstEditor(AudioEffect* effect, EditorCore& editor) : AEffEditor(effect), editor(editor) {
    readSize();
}

void VstEditor::readSize() {
    rectangle.top = 0;
    rectangle.left = 0;
    rectangle.bottom = static_cast<VstInt16>(editor.getHeight());
    rectangle.right = static_cast<VstInt16>(editor.getWidth());
}

bool VstEditor::getRect(ERect** rect) {
    readSize();
    *rect = &rectangle;
    return true;
}

bool VstEditor::open(void* window) {
    systemWindow = window;
    return editor.open(window);
}

void VstEditor::close() {
    editor.close();
    systemWindow = nullptr;
}

void VstEditor::idle() {
    editor.idle();
}
