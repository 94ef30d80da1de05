#include "AmbrelAUV2.h"

#include "AmbrelException.h"
#include "EOFException.h"
#include "MacOSException.h"
#include "PluginCore.h"
#include "PluginFactory.h"

#include <AudioUnit/MusicDevice.h>

#include <new>

// Index: guard · selector functions · record functions

namespace {

constexpr OSStatus kOtherFailure = static_cast<OSErr>(badComponentInstance); // -32767

// ---- guard

AmbrelComponent& componentOf(void* self) {
    auto* record = static_cast<AmbrelAUV2::PlugInRecord*>(self);
    if (record == nullptr) throw AmbrelException("NULL self passed to AU selector");
    if (record->selfTag != AmbrelAUV2::kSelfTag)
        throw AmbrelException(
            "Magic check failed: cannot trust the self pointer passed back to the AU selector");
    if (record->component == nullptr) throw AmbrelException("Cannot retrieve implementation pointer");
    return *record->component;
}

template <class Operation>
OSStatus guarded(Operation&& operation) noexcept {
    try {
        operation();
        return noErr;
    } catch (const MacOSException& e) {
        return e.getStatus();
    } catch (const EOFException&) {
        return eofErr;
    } catch (const std::bad_alloc&) {
        return memFullErr;
    } catch (...) {
        return kOtherFailure;
    }
}

template <class Operation>
OSStatus runSelector(void* self, Operation&& operation) noexcept {
    return guarded([&] { operation(componentOf(self)); });
}

// The render-thread selectors check the record without raising anything.
AmbrelComponent* componentOrNull(void* self) {
    auto* record = static_cast<AmbrelAUV2::PlugInRecord*>(self);
    if (record == nullptr || record->selfTag != AmbrelAUV2::kSelfTag) return nullptr;
    return record->component;
}

// ---- selector functions (each with exactly the signature of its selector's Proc type)

OSStatus initializeSelector(void* self) {
    return runSelector(self, [](AmbrelComponent& c) { c.AudioUnitInitialize(); });
}

OSStatus uninitializeSelector(void* self) {
    return runSelector(self, [](AmbrelComponent& c) { c.AudioUnitUninitialize(); });
}

OSStatus getPropertyInfoSelector(void* self, AudioUnitPropertyID id, AudioUnitScope scope,
                                 AudioUnitElement element, UInt32* outDataSize, Boolean* outWritable) {
    return runSelector(self, [&](AmbrelComponent& c) {
        c.AudioUnitGetPropertyInfo(id, scope, element, outDataSize, outWritable);
    });
}

OSStatus getPropertySelector(void* self, AudioUnitPropertyID id, AudioUnitScope scope,
                             AudioUnitElement element, void* outData, UInt32* ioDataSize) {
    return runSelector(self,
                       [&](AmbrelComponent& c) { c.getProperty(ioDataSize, outData, element, scope, id); });
}

OSStatus setPropertySelector(void* self, AudioUnitPropertyID id, AudioUnitScope scope,
                             AudioUnitElement element, const void* inData, UInt32 inDataSize) {
    return runSelector(self,
                       [&](AmbrelComponent& c) { c.setProperty(inDataSize, inData, element, scope, id); });
}

OSStatus getParameterSelector(void* self, AudioUnitParameterID id, AudioUnitScope scope,
                              AudioUnitElement element, AudioUnitParameterValue* outValue) {
    return runSelector(self,
                       [&](AmbrelComponent& c) { c.AudioUnitGetParameter(id, scope, element, outValue); });
}

OSStatus setParameterSelector(void* self, AudioUnitParameterID id, AudioUnitScope scope,
                              AudioUnitElement element, AudioUnitParameterValue value, UInt32 bufferOffset) {
    return runSelector(
        self, [&](AmbrelComponent& c) { c.AudioUnitSetParameter(id, scope, element, value, bufferOffset); });
}

OSStatus resetSelector(void* self, AudioUnitScope scope, AudioUnitElement element) {
    return runSelector(self, [&](AmbrelComponent& c) { c.AudioUnitReset(scope, element); });
}

OSStatus addPropertyListenerSelector(void* self, AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc,
                                     void* userData) {
    return runSelector(self, [&](AmbrelComponent& c) { c.AudioUnitAddPropertyListener(id, proc, userData); });
}

OSStatus removePropertyListenerSelector(void* self, AudioUnitPropertyID id,
                                        AudioUnitPropertyListenerProc proc) {
    return runSelector(self, [&](AmbrelComponent& c) { c.AudioUnitRemovePropertyListener(id, proc); });
}

OSStatus removePropertyListenerWithUserDataSelector(void* self, AudioUnitPropertyID id,
                                                    AudioUnitPropertyListenerProc proc, void* userData) {
    return runSelector(
        self, [&](AmbrelComponent& c) { c.AudioUnitRemovePropertyListenerWithUserData(id, proc, userData); });
}

OSStatus addRenderNotifySelector(void* self, AURenderCallback proc, void* userData) {
    return runSelector(self, [&](AmbrelComponent& c) { c.AudioUnitAddRenderNotify(proc, userData); });
}

OSStatus removeRenderNotifySelector(void* self, AURenderCallback proc, void* userData) {
    return runSelector(self, [&](AmbrelComponent& c) { c.AudioUnitRemoveRenderNotify(proc, userData); });
}

OSStatus scheduleParametersSelector(void* self, const AudioUnitParameterEvent* events, UInt32 count) {
    return runSelector(self, [&](AmbrelComponent& c) { c.AudioUnitScheduleParameters(events, count); });
}

// [audio-thread]
OSStatus renderSelector(void* self, AudioUnitRenderActionFlags* ioActionFlags,
                        const AudioTimeStamp* timeStamp, UInt32 bus, UInt32 frames, AudioBufferList* ioData) {
    AmbrelComponent* component = componentOrNull(self);
    if (component == nullptr) return kOtherFailure;
    try {
        return component->render(ioActionFlags, timeStamp, bus, frames, ioData);
    } catch (...) {
        return kOtherFailure;
    }
}

// [audio-thread]
OSStatus midiEventSelector(void* self, UInt32 status, UInt32 data1, UInt32 data2, UInt32 offsetFrames) {
    AmbrelComponent* component = componentOrNull(self);
    if (component == nullptr) return kOtherFailure;
    try {
        return component->midiInput(offsetFrames, status, data1, data2);
    } catch (...) {
        return kOtherFailure;
    }
}

template <class Proc>
AudioComponentMethod method(Proc proc) {
    return reinterpret_cast<AudioComponentMethod>(reinterpret_cast<void (*)(void)>(proc));
}

} // namespace

// ---- record functions

AudioComponentPlugInInterface* AmbrelAUV2::createPlugInRecord(const AudioComponentDescription* description) {
    auto* record = new (std::nothrow) PlugInRecord{};
    if (record == nullptr) return nullptr;
    record->interface.Open = &AmbrelAUV2::Open;
    record->interface.Close = &AmbrelAUV2::Close;
    record->interface.Lookup = &AmbrelAUV2::Lookup;
    record->interface.reserved = nullptr;
    record->selfTag = kSelfTag;
    record->description = description;
    record->component = nullptr;
    return &record->interface;
}

OSStatus AmbrelAUV2::Open(void* self, AudioComponentInstance instance) {
    auto* record = static_cast<PlugInRecord*>(self);
    if (record == nullptr || record->selfTag != kSelfTag) return kAudioUnitErr_Uninitialized;
    if (record->component != nullptr) return noErr; // a host that opens twice gets the same instance
    return guarded([&] {
        AmbrelComponent::FactoryHandle factory(PluginCore::entry(), PluginFactory::destroy);
        const AudioComponentDescription description =
            record->description != nullptr ? *record->description : AudioComponentDescription{};
        record->component = new AmbrelAUV2(instance, description, factory);
    });
}

OSStatus AmbrelAUV2::Close(void* self) {
    auto* record = static_cast<PlugInRecord*>(self);
    if (record == nullptr || record->selfTag != kSelfTag) return kAudioUnitErr_Uninitialized;
    delete record->component;
    record->component = nullptr;
    record->selfTag = 0; // a stale pointer to this record is refused from now on
    delete record;
    return noErr;
}

AudioComponentMethod AmbrelAUV2::Lookup(SInt16 selector) {
    switch (selector) {
    case kAudioUnitInitializeSelect:
        return method<AudioUnitInitializeProc>(initializeSelector);
    case kAudioUnitUninitializeSelect:
        return method<AudioUnitUninitializeProc>(uninitializeSelector);
    case kAudioUnitGetPropertyInfoSelect:
        return method<AudioUnitGetPropertyInfoProc>(getPropertyInfoSelector);
    case kAudioUnitGetPropertySelect:
        return method<AudioUnitGetPropertyProc>(getPropertySelector);
    case kAudioUnitSetPropertySelect:
        return method<AudioUnitSetPropertyProc>(setPropertySelector);
    case kAudioUnitGetParameterSelect:
        return method<AudioUnitGetParameterProc>(getParameterSelector);
    case kAudioUnitSetParameterSelect:
        return method<AudioUnitSetParameterProc>(setParameterSelector);
    case kAudioUnitResetSelect:
        return method<AudioUnitResetProc>(resetSelector);
    case kAudioUnitAddPropertyListenerSelect:
        return method<AudioUnitAddPropertyListenerProc>(addPropertyListenerSelector);
    case kAudioUnitRemovePropertyListenerSelect:
        return method<AudioUnitRemovePropertyListenerProc>(removePropertyListenerSelector);
    case kAudioUnitRenderSelect:
        return method<AudioUnitRenderProc>(renderSelector);
    case kAudioUnitAddRenderNotifySelect:
        return method<AudioUnitAddRenderNotifyProc>(addRenderNotifySelector);
    case kAudioUnitRemoveRenderNotifySelect:
        return method<AudioUnitRemoveRenderNotifyProc>(removeRenderNotifySelector);
    case kAudioUnitScheduleParametersSelect:
        return method<AudioUnitScheduleParametersProc>(scheduleParametersSelector);
    case kAudioUnitRemovePropertyListenerWithUserDataSelect:
        return method<AudioUnitRemovePropertyListenerWithUserDataProc>(
            removePropertyListenerWithUserDataSelector);
    case kMusicDeviceMIDIEventSelect:
        return method<MusicDeviceMIDIEventProc>(midiEventSelector);
    default:
        return nullptr;
    }
}
