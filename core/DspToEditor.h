#pragma once

#include "DspToEditorInterface.h"

class PluginCore;

// The engine's link to the editor, embedded in the core; silent while the instance has no editor.
class DspToEditor : public DspToEditorInterface {
public:
    explicit DspToEditor(PluginCore& core) : core(core) {}
    void postDisplayParameterInt(int id, int value) override;

private:
    PluginCore& core;
};
