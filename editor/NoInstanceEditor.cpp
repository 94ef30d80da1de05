#include "InstanceEditor.h"

// Programs without a GUI: the instance has no editor.
std::unique_ptr<InstanceEditor> createInstanceEditor(const InstanceEditorContext& /*context*/) {
    return nullptr;
}
