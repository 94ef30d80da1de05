// The module's exported Audio Unit version 2 factory: one interface record per instance the platform
// makes; Open (through the record) builds the plug-in.

#include "AmbrelAUV2.h"

extern "C" __attribute__((visibility("default"))) AudioComponentPlugInInterface*
AmbrelV2Factory(const AudioComponentDescription* inDesc) {
    return AmbrelAUV2::createPlugInRecord(inDesc);
}
