#include "EditorConfiguration.h"
#include "InstanceEditor.h"
#include "ZoomableEditorController.h"

namespace {

class GuiInstanceEditor : public InstanceEditor {
public:
    explicit GuiInstanceEditor(const InstanceEditorContext& c)
        : configuration(c.meteringData, c.version),
          controller(c.presetManager, c.core, c.appearanceManager, c.logger, c.appearanceController,
                     c.preferences, configuration, c.sharedBuffer) {}

    EditorCore* getEditorCore() override { return &controller; }

private:
    // Declaration order is construction order: the controller reads the configuration.
    EditorConfiguration configuration;
    ZoomableEditorController controller;
};

} // namespace

std::unique_ptr<InstanceEditor> createInstanceEditor(const InstanceEditorContext& context) {
    return std::make_unique<GuiInstanceEditor>(context);
}
