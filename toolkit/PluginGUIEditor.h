#pragma once

#include "ToolkitTypes.h"
#include "VSTGUIEditorInterface.h"

// The plug-in side's editor interface with neutral answers, for editors to override what they need:
// circular knobs, no edit reporting, every size change allowed.
class PluginGUIEditor : public VSTGUIEditorInterface {
public:
    std::int32_t getKnobMode() const override { return kCircularMode; }
    void beginEdit(std::int32_t /*index*/) override {}
    void endEdit(std::int32_t /*index*/) override {}
    bool beforeSizeChange(const CRect& /*newSize*/, const CRect& /*oldSize*/) override { return true; }
};
