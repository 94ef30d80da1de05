#pragma once

#include "AmbrelComponent.h"

#include <AudioUnit/AudioUnit.h>

#include <cstddef>

// The Audio Unit version 2 component: the interface record AmbrelV2Factory hands the platform (Open,
// Close, Lookup, then private fields), and the selector functions. Each selector function checks the
// record it is given, calls the component operation inside one exception guard and returns its status:
//   MacOSException → its code · EOFException → eofErr (-39) · allocation failure → memFullErr (-108) ·
//   anything else, including a null, foreign or empty record → -32767.
class AmbrelAUV2 : public AmbrelComponent {
public:
    // 'Acpi': the record really is ours.
    static constexpr UInt32 kSelfTag = 0x41637069;

    // What the platform holds for one instance; the first four fields are the platform's own record.
    struct PlugInRecord {
        AudioComponentPlugInInterface interface;
        UInt32 selfTag;
        const AudioComponentDescription* description;
        AmbrelAUV2* component; // null until Open
    };

    using AmbrelComponent::AmbrelComponent;

    // [main-thread] A new record for the platform, or null when memory is short.
    static AudioComponentPlugInInterface* createPlugInRecord(const AudioComponentDescription* description);

    // The record's functions. Open builds the plug-in instance (PluginCore::entry) and the component;
    // a record with another tag gives kAudioUnitErr_Uninitialized and builds nothing. Close deletes the
    // component and frees the record.
    static OSStatus Open(void* self, AudioComponentInstance instance);
    static OSStatus Close(void* self);
    static AudioComponentMethod Lookup(SInt16 selector);
};

#if defined(__x86_64__)
static_assert(offsetof(AmbrelAUV2::PlugInRecord, interface) == 0);
static_assert(offsetof(AmbrelAUV2::PlugInRecord, selfTag) == 32);
static_assert(offsetof(AmbrelAUV2::PlugInRecord, description) == 40);
static_assert(offsetof(AmbrelAUV2::PlugInRecord, component) == 48);
#endif
