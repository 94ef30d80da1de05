#include "PluginCore.h"

#include "DspEngine.h"
#include "Platform.h"
#include "PluginFactory.h"
#include "PluginProperties.h"

#include <memory>

PluginFactory* PluginCore::entry() {
    std::unique_ptr<PluginFactory, void (*)(PluginFactory*)> factory(PluginFactory::create(),
                                                                     PluginFactory::destroy);
    factory->getDspEngine().defineParameters(factory->getParameters());
    const PluginProperties& properties = factory->getProperties();
    Platform::init(properties.pluginName, properties.pluginKey);
    PluginCore* core = factory->getPluginInstance();
    core->setEditorCore(core->getEditor());
    return factory.release();
}
