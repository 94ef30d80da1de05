#pragma once

#include "PluginGUIEditor.h"

class EditorToPluginCoreInterface;

// The editor interface the frame talks to: linear knobs, gestures reported to the host through the
// core, and every size change first asked of the host (true when it granted the new window size).
// [ui-thread]
class VstguiEditor : public PluginGUIEditor {
public:
    explicit VstguiEditor(EditorToPluginCoreInterface& core) : core(core) {}

    std::int32_t getKnobMode() const override { return kLinearMode; }
    void beginEdit(std::int32_t index) override;
    void endEdit(std::int32_t index) override;
    bool beforeSizeChange(const CRect& newSize, const CRect& oldSize) override;

private:
    EditorToPluginCoreInterface& core;
};
