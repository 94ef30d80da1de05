#pragma once

// Stand-in for the platform's Audio Unit listener notifications: the event record and the two calls a
// unit makes to tell hosts and views that a parameter changed, a gesture began or ended, or a property
// changed. Linux builds only; on macOS the system header takes this one's place.
//
// Linux behaviour: no listener exists; each call is recorded (in call order, both kinds in one list) for
// a test to read through PlatformStandIn::recordedNotifications(). A null parameter or event gives
// kAudio_ParamError and records nothing. Recording takes a lock and may allocate.

#include <AudioUnit/AUComponent.h>
#include <MacTypes.h>

#include <cstddef>

extern "C" {

using AudioUnitEventType = UInt32;

enum : AudioUnitEventType {
    kAudioUnitEvent_ParameterValueChange = 0,
    kAudioUnitEvent_BeginParameterChangeGesture = 1,
    kAudioUnitEvent_EndParameterChangeGesture = 2,
    kAudioUnitEvent_PropertyChange = 3,
};

// In an AudioUnitParameter, this id stands for every parameter of the unit.
enum : AudioUnitParameterID {
    kAUParameterListener_AnyParameter = 0xFFFFFFFFu,
};

// mArgument.mParameter for the parameter events, mArgument.mProperty for kAudioUnitEvent_PropertyChange.
struct AudioUnitEvent {
    AudioUnitEventType mEventType;
    union {
        AudioUnitParameter mParameter;
        AudioUnitProperty mProperty;
    } mArgument;
};

using AUParameterListenerRef = struct AUListenerBase*;
using AUEventListenerRef = AUParameterListenerRef;

// [any-thread] inSendingListener and inSendingObject name the sender so that it can skip its own
// notification; both may be null.
OSStatus AUParameterListenerNotify(AUParameterListenerRef inSendingListener, void* inSendingObject,
                                   const AudioUnitParameter* inParameter);
OSStatus AUEventListenerNotify(AUEventListenerRef inSendingListener, void* inSendingObject,
                               const AudioUnitEvent* inEvent);

} // extern "C"

#if defined(__x86_64__)
static_assert(sizeof(AudioUnitEvent) == 32);
static_assert(offsetof(AudioUnitEvent, mArgument) == 8);
#endif
