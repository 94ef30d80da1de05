#include "VstguiEditor.h"

#include "EditorToPluginCoreInterface.h"
#include "PixelSize.h"

// Tags that are not parameter indexes (the panel's own views) are ignored by the core.
void VstguiEditor::beginEdit(std::int32_t index) {
    if (index >= 0) core.notifyBeginEdit(static_cast<unsigned long>(index));
}

void VstguiEditor::endEdit(std::int32_t index) {
    if (index >= 0) core.notifyEndEdit(static_cast<unsigned long>(index));
}

bool VstguiEditor::beforeSizeChange(const CRect& newSize, const CRect& /*oldSize*/) {
    // The size the frame's window has (the one rounding rule), so the host is told exactly that.
    return core.notifySizeChange(static_cast<unsigned int>(wholePixels(newSize.getWidth())),
                                 static_cast<unsigned int>(wholePixels(newSize.getHeight())));
}
