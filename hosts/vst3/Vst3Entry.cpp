// The module's exported VST 3 entry points: the factory and the Linux module entry and exit.
// No exception leaves this file.

#include "Vst3Factory.h"

namespace {

// Hosts may enter and exit more than once, in pairs; only the last exit lets go of what the host gave.
int entries = 0;

} // namespace

extern "C" {

__attribute__((visibility("default"))) vst3::IPluginFactory* GetPluginFactory() {
    return &Vst3Factory::instance();
}

__attribute__((visibility("default"))) bool ModuleEntry(void*) {
    ++entries;
    return true;
}

__attribute__((visibility("default"))) bool ModuleExit() {
    if (entries > 0 && --entries == 0) Vst3Factory::instance().forgetHostContext();
    return true;
}
}
