#include "VstguiEditor.h"

#include "EditorToPluginCoreInterface.h"

#include <cmath>

namespace {
// Sizes handed to the host are whole pixels, the fraction dropped.
unsigned int wholePixels(double size) {
    return std::isfinite(size) && size > 0.0 ? static_cast<unsigned int>(size) : 0u;
}
} // namespace

// Tags that are not parameter indexes (the panel's own views) are ignored by the core.
void VstguiEditor::beginEdit(std::int32_t index) {
    if (index >= 0) core.notifyBeginEdit(static_cast<unsigned long>(index));
}

void VstguiEditor::endEdit(std::int32_t index) {
    if (index >= 0) core.notifyEndEdit(static_cast<unsigned long>(index));
}

bool VstguiEditor::beforeSizeChange(const CRect& newSize, const CRect& /*oldSize*/) {
    return core.notifySizeChange(wholePixels(newSize.getWidth()), wholePixels(newSize.getHeight()));
}
