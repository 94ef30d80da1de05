#pragma once

// Stand-in for the platform's Audio Component interface: the description record, the version 2
// plug-in interface record a factory function returns, and the host-side registry calls (register,
// find, open an instance, dispose). Linux builds only; on macOS the system header takes this one's place.
//
// Linux behaviour: AudioComponentRegister is how a stand-in host makes a factory function known (the
// platform reads it from the bundle's component list instead). AudioComponentInstanceNew calls the
// factory with the registered description (the pointer stays valid while the registration lives),
// then Open; when Open fails it calls Close, so the plug-in can free its record, and reports Open's status.
// AudioComponentInstanceDispose calls Close and reports its status.

#include <CoreFoundation/CoreFoundation.h>
#include <MacTypes.h>

#include <cstddef>

extern "C" {

struct AudioComponentDescription {
    OSType componentType;
    OSType componentSubType;
    OSType componentManufacturer;
    UInt32 componentFlags;
    UInt32 componentFlagsMask;
};

using AudioComponent = struct OpaqueAudioComponent*;
using AudioComponentInstance = struct ComponentInstanceRecord*;

// Selector functions are looked up by number and called through the signature of their selector
// (AudioUnitRenderProc and the others in AUComponent.h); self is the plug-in interface record.
using AudioComponentMethod = OSStatus (*)(void* self, ...);

struct AudioComponentPlugInInterface {
    OSStatus (*Open)(void* self, AudioComponentInstance mInstance);
    OSStatus (*Close)(void* self);
    AudioComponentMethod (*Lookup)(SInt16 selector);
    void* reserved;
};

using AudioComponentFactoryFunction =
    AudioComponentPlugInInterface* (*)(const AudioComponentDescription* inDesc);

// Zero type, subtype or manufacturer fields of inDesc match anything; a null inDesc matches every
// component. inComponent null starts the search at the first registration.
AudioComponent AudioComponentFindNext(AudioComponent inComponent, const AudioComponentDescription* inDesc);
AudioComponent AudioComponentRegister(const AudioComponentDescription* inDesc, CFStringRef inName,
                                      UInt32 inVersion, AudioComponentFactoryFunction inFactory);
OSStatus AudioComponentGetDescription(AudioComponent inComponent, AudioComponentDescription* outDesc);
OSStatus AudioComponentGetVersion(AudioComponent inComponent, UInt32* outVersion);
OSStatus AudioComponentCopyName(AudioComponent inComponent, CFStringRef* outName);
OSStatus AudioComponentInstanceNew(AudioComponent inComponent, AudioComponentInstance* outInstance);
OSStatus AudioComponentInstanceDispose(AudioComponentInstance inInstance);
AudioComponent AudioComponentInstanceGetComponent(AudioComponentInstance inInstance);

} // extern "C"

#if defined(__x86_64__)
static_assert(sizeof(AudioComponentDescription) == 20);
static_assert(offsetof(AudioComponentDescription, componentSubType) == 4);
static_assert(offsetof(AudioComponentDescription, componentManufacturer) == 8);
static_assert(offsetof(AudioComponentDescription, componentFlags) == 12);
static_assert(offsetof(AudioComponentDescription, componentFlagsMask) == 16);

static_assert(sizeof(AudioComponentPlugInInterface) == 32);
static_assert(offsetof(AudioComponentPlugInInterface, Close) == 8);
static_assert(offsetof(AudioComponentPlugInInterface, Lookup) == 16);
static_assert(offsetof(AudioComponentPlugInInterface, reserved) == 24);
#endif
