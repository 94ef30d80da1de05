// Stand-in Audio Component registry and the host-side Audio Unit calls: a registration keeps a
// factory function and its description; an instance keeps the plug-in interface record the factory
// returned; every host-side call looks its selector up in that record and calls it.
//
// Index: records · registry · instances · selector dispatch · host-side calls · stand-in controls

#include "PlatformStandIn.h"

#include <AudioUnit/AudioUnit.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// ---- records

struct OpaqueAudioComponent {
    AudioComponentDescription description; // handed to the factory; must outlive every instance
    CFStringRef name;                      // retained, may be null
    UInt32 version;
    // Never null: AudioComponentRegister refuses a null factory, so AudioComponentInstanceNew
    // calls it without a check.
    AudioComponentFactoryFunction factory;
};

// The object behind an AudioComponentInstance or AudioUnit handle. AudioComponentInstanceNew
// creates it and passes it to the plug-in's Open; the host-side calls reach the plug-in through
// it; close() frees it.
struct ComponentInstanceRecord {
    static constexpr std::uint32_t kOpen = 0x41554931u;   // what a live instance carries
    static constexpr std::uint32_t kClosed = 0xDEAD0A01u; // written before the record is freed

    std::uint32_t mark;
    // Borrowed from the factory. The plug-in's own Close function disposes of it, so this record
    // never deletes it.
    AudioComponentPlugInInterface* plugIn;
    // Borrowed from the registry. It stays valid while the instance is counted as open, because
    // resetAudioComponents refuses to clear the registry until then.
    AudioComponent component;
};

namespace {

// ---- registry

struct Registry {
    // Guards the vector. The components in it do not change after registration, so the getters
    // below read them without taking this lock.
    std::mutex mutex;
    std::vector<std::unique_ptr<OpaqueAudioComponent>> components; // registration order, stable addresses
};

Registry& registry() {
    static auto* state = new Registry; // never destroyed: instances may be disposed from static destructors
    return *state;
}

// Goes up only after a successful Open and down at the end of a dispose. resetAudioComponents
// relies on it to know whether components are still in use.
std::atomic<std::size_t> openInstances{0};

// A zero type, subtype or manufacturer in the wanted description is a wildcard, and flags count
// only where the mask has a bit. With mask 1 and wanted flags 1, a component with flags 3 matches
// (3 & 1 == 1) and one with flags 2 does not (2 & 1 == 0). With mask 0 both sides are 0, so flags
// never exclude anything.
bool matches(const AudioComponentDescription& have, const AudioComponentDescription* want) {
    if (want == nullptr) return true;
    auto field = [](OSType wanted, OSType actual) { return wanted == 0 || wanted == actual; };
    return field(want->componentType, have.componentType) &&
           field(want->componentSubType, have.componentSubType) &&
           field(want->componentManufacturer, have.componentManufacturer) &&
           (have.componentFlags & want->componentFlagsMask) ==
               (want->componentFlags & want->componentFlagsMask);
}

// The null test has to come first because reading the mark dereferences the handle.
bool isOpen(AudioComponentInstance instance) {
    return instance != nullptr && instance->mark == ComponentInstanceRecord::kOpen;
}

// Frees only the host's record. The plug-in's Close must already have run, since the pointer
// needed to reach it is lost here.
void close(AudioComponentInstance instance) {
    instance->mark = ComponentInstanceRecord::kClosed;
    delete instance;
}

// ---- selector dispatch

// Finds the selector's function in the unit's plug-in record. Goes through the all-matching function
// type because the variadic AudioComponentMethod and the selector's own signature differ.
template <class Proc>
OSStatus lookUp(AudioUnit unit, SInt16 selector, Proc& proc) {
    // A null unit and a record without the open mark give different errors, so a caller can tell a
    // missing handle from an unusable one.
    if (unit == nullptr) return kAudio_ParamError;
    if (!isOpen(unit)) return badComponentInstance;
    AudioComponentPlugInInterface* plugIn = unit->plugIn;
    // A plug-in record without a Lookup function is treated like one that supports no selector at
    // all.
    AudioComponentMethod method = plugIn->Lookup != nullptr ? plugIn->Lookup(selector) : nullptr;
    if (method == nullptr) return badComponentSelector;
    // Proc must be the exact signature behind the selector, as the cast silences the compiler and
    // a call through a wrong type is undefined. The output is written only on this success path.
    proc = reinterpret_cast<Proc>(reinterpret_cast<void (*)(void)>(method));
    return noErr;
}

// Common path of the host-side calls: look the function up, then call it with the plug-in record
// as its first argument. AudioUnitReset(unit, scope, element), for example, becomes proc(plugIn,
// scope, element). No lock is held, so the plug-in may call back into these functions.
template <class Proc, class... Args>
OSStatus call(AudioUnit unit, SInt16 selector, Args... args) {
    Proc proc = nullptr;
    const OSStatus status = lookUp(unit, selector, proc);
    // A lookup error is returned without calling anything; otherwise the plug-in's own result goes
    // back unchanged.
    return status != noErr ? status : proc(unit->plugIn, args...);
}

} // namespace

extern "C" {

// ---- registry

AudioComponent AudioComponentFindNext(AudioComponent inComponent, const AudioComponentDescription* inDesc) {
    Registry& state = registry();
    std::lock_guard<std::mutex> lock(state.mutex);
    // A null start searches from the first registration. Any other start skips everything up to
    // and including that component.
    bool searching = inComponent == nullptr;
    for (const auto& component : state.components) {
        // This test must stay above the line that switches searching on, or the start component
        // would be returned again and a caller's loop would not advance. If A, B and C all match,
        // null gives A, A gives B, and C gives null.
        if (searching && matches(component->description, inDesc)) return component.get();
        if (component.get() == inComponent) searching = true;
    }
    // Also reached when the start component is not in the registry, because searching then never
    // begins.
    return nullptr;
}

// Does not look for duplicates: registering the same description twice gives two components, which
// AudioComponentFindNext returns in registration order. The name is retained here and released in
// resetAudioComponents.
AudioComponent AudioComponentRegister(const AudioComponentDescription* inDesc, CFStringRef inName,
                                      UInt32 inVersion, AudioComponentFactoryFunction inFactory) {
    if (inDesc == nullptr || inFactory == nullptr) return nullptr;
    // Built before the lock is taken, so allocation and CFRetain do not run under the registry
    // mutex.
    auto component = std::make_unique<OpaqueAudioComponent>(OpaqueAudioComponent{
        *inDesc, inName != nullptr ? static_cast<CFStringRef>(CFRetain(inName)) : nullptr, inVersion,
        inFactory});
    Registry& state = registry();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.components.push_back(std::move(component));
    // Read while the lock is still held, so back() is the component just added. The registry keeps
    // ownership; the handle is valid until resetAudioComponents clears it.
    return state.components.back().get();
}

OSStatus AudioComponentGetDescription(AudioComponent inComponent, AudioComponentDescription* outDesc) {
    if (inComponent == nullptr || outDesc == nullptr) return kAudio_ParamError;
    *outDesc = inComponent->description;
    return noErr;
}

OSStatus AudioComponentGetVersion(AudioComponent inComponent, UInt32* outVersion) {
    if (inComponent == nullptr || outVersion == nullptr) return kAudio_ParamError;
    *outVersion = inComponent->version;
    return noErr;
}

// Hands out a new reference that the caller must release. A component registered without a name
// gives null together with noErr, so the status alone does not promise a string.
OSStatus AudioComponentCopyName(AudioComponent inComponent, CFStringRef* outName) {
    if (inComponent == nullptr || outName == nullptr) return kAudio_ParamError;
    *outName = inComponent->name != nullptr ? static_cast<CFStringRef>(CFRetain(inComponent->name)) : nullptr;
    return noErr;
}

// ---- instances

OSStatus AudioComponentInstanceNew(AudioComponent inComponent, AudioComponentInstance* outInstance) {
    if (inComponent == nullptr || outInstance == nullptr) return kAudio_ParamError;
    *outInstance = nullptr;
    // The factory gets the address of the registry's own copy of the description, not a temporary.
    // The registry mutex is not held, so a factory may search or register components.
    AudioComponentPlugInInterface* plugIn = inComponent->factory(&inComponent->description);
    // Open and Close are later called without a check, so a plug-in record that has neither or
    // only one is refused before an instance exists.
    if (plugIn == nullptr || plugIn->Open == nullptr || plugIn->Close == nullptr)
        return kAudioUnitErr_FailedInitialization;
    auto* instance = new ComponentInstanceRecord{ComponentInstanceRecord::kOpen, plugIn, inComponent};
    // The record already carries the open mark, so the plug-in can use the handle during Open, for
    // instance to ask for its component.
    const OSStatus status = plugIn->Open(plugIn, instance);
    // After a failed Open the caller's output stays null and the count is untouched, so there is
    // nothing for the caller to dispose.
    if (status != noErr) {
        plugIn->Close(plugIn); // lets the plug-in free its record
        close(instance);
        return status;
    }
    // Counted only now, so the failure paths above need no matching decrement.
    openInstances.fetch_add(1, std::memory_order_relaxed);
    *outInstance = instance;
    return noErr;
}

// The instance is gone afterwards even if the plug-in's Close reports an error; that error is only
// passed on. The count drops last, so that resetAudioComponents keeps refusing while Close may
// still use the component's description.
OSStatus AudioComponentInstanceDispose(AudioComponentInstance inInstance) {
    if (inInstance == nullptr) return kAudio_ParamError;
    if (!isOpen(inInstance)) return badComponentInstance;
    const OSStatus status = inInstance->plugIn->Close(inInstance->plugIn);
    close(inInstance);
    openInstances.fetch_sub(1, std::memory_order_relaxed);
    return status;
}

// Gives null for a null handle or a record without the open mark; there is no separate error code.
AudioComponent AudioComponentInstanceGetComponent(AudioComponentInstance inInstance) {
    return isOpen(inInstance) ? inInstance->component : nullptr;
}

// ---- host-side calls

OSStatus AudioUnitInitialize(AudioUnit inUnit) {
    // The Proc type and the selector must name the same function in this and the following calls.
    // The cast in lookUp hides a mismatched pair from the compiler.
    return call<AudioUnitInitializeProc>(inUnit, kAudioUnitInitializeSelect);
}

OSStatus AudioUnitUninitialize(AudioUnit inUnit) {
    return call<AudioUnitUninitializeProc>(inUnit, kAudioUnitUninitializeSelect);
}

// Only the unit is checked on this side. IDs, scopes and output pointers, null ones included,
// reach the plug-in as given.
OSStatus AudioUnitGetPropertyInfo(AudioUnit inUnit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                                  AudioUnitElement inElement, UInt32* outDataSize, Boolean* outWritable) {
    return call<AudioUnitGetPropertyInfoProc>(inUnit, kAudioUnitGetPropertyInfoSelect, inID, inScope,
                                              inElement, outDataSize, outWritable);
}

// The size travels as a pointer so the plug-in can write it back, while AudioUnitSetProperty
// passes it by value.
OSStatus AudioUnitGetProperty(AudioUnit inUnit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                              AudioUnitElement inElement, void* outData, UInt32* ioDataSize) {
    return call<AudioUnitGetPropertyProc>(inUnit, kAudioUnitGetPropertySelect, inID, inScope, inElement,
                                          outData, ioDataSize);
}

OSStatus AudioUnitSetProperty(AudioUnit inUnit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                              AudioUnitElement inElement, const void* inData, UInt32 inDataSize) {
    return call<AudioUnitSetPropertyProc>(inUnit, kAudioUnitSetPropertySelect, inID, inScope, inElement,
                                          inData, inDataSize);
}

// No listener list is kept on this side; adding and removing both go straight to the plug-in.
OSStatus AudioUnitAddPropertyListener(AudioUnit inUnit, AudioUnitPropertyID inID,
                                      AudioUnitPropertyListenerProc inProc, void* inProcUserData) {
    return call<AudioUnitAddPropertyListenerProc>(inUnit, kAudioUnitAddPropertyListenerSelect, inID, inProc,
                                                  inProcUserData);
}

OSStatus AudioUnitRemovePropertyListener(AudioUnit inUnit, AudioUnitPropertyID inID,
                                         AudioUnitPropertyListenerProc inProc) {
    return call<AudioUnitRemovePropertyListenerProc>(inUnit, kAudioUnitRemovePropertyListenerSelect, inID,
                                                     inProc);
}

// Has a selector of its own, so a plug-in may support this form and still answer the one without
// user data with badComponentSelector, or the reverse.
OSStatus AudioUnitRemovePropertyListenerWithUserData(AudioUnit inUnit, AudioUnitPropertyID inID,
                                                     AudioUnitPropertyListenerProc inProc,
                                                     void* inProcUserData) {
    return call<AudioUnitRemovePropertyListenerWithUserDataProc>(
        inUnit, kAudioUnitRemovePropertyListenerWithUserDataSelect, inID, inProc, inProcUserData);
}

OSStatus AudioUnitAddRenderNotify(AudioUnit inUnit, AURenderCallback inProc, void* inProcUserData) {
    return call<AudioUnitAddRenderNotifyProc>(inUnit, kAudioUnitAddRenderNotifySelect, inProc,
                                              inProcUserData);
}

OSStatus AudioUnitRemoveRenderNotify(AudioUnit inUnit, AURenderCallback inProc, void* inProcUserData) {
    return call<AudioUnitRemoveRenderNotifyProc>(inUnit, kAudioUnitRemoveRenderNotifySelect, inProc,
                                                 inProcUserData);
}

OSStatus AudioUnitGetParameter(AudioUnit inUnit, AudioUnitParameterID inID, AudioUnitScope inScope,
                               AudioUnitElement inElement, AudioUnitParameterValue* outValue) {
    return call<AudioUnitGetParameterProc>(inUnit, kAudioUnitGetParameterSelect, inID, inScope, inElement,
                                           outValue);
}

// The value must arrive as a float. A call through the variadic AudioComponentMethod type would
// promote it to double, which is why the call goes through the selector's own signature.
OSStatus AudioUnitSetParameter(AudioUnit inUnit, AudioUnitParameterID inID, AudioUnitScope inScope,
                               AudioUnitElement inElement, AudioUnitParameterValue inValue,
                               UInt32 inBufferOffsetInFrames) {
    return call<AudioUnitSetParameterProc>(inUnit, kAudioUnitSetParameterSelect, inID, inScope, inElement,
                                           inValue, inBufferOffsetInFrames);
}

OSStatus AudioUnitScheduleParameters(AudioUnit inUnit, const AudioUnitParameterEvent* inParameterEvent,
                                     UInt32 inNumParamEvents) {
    return call<AudioUnitScheduleParametersProc>(inUnit, kAudioUnitScheduleParametersSelect, inParameterEvent,
                                                 inNumParamEvents);
}

// The function is looked up again on each render call. The dispatch itself takes no lock and
// allocates nothing, so the cost beyond that is the plug-in's.
OSStatus AudioUnitRender(AudioUnit inUnit, AudioUnitRenderActionFlags* ioActionFlags,
                         const AudioTimeStamp* inTimeStamp, UInt32 inOutputBusNumber, UInt32 inNumberFrames,
                         AudioBufferList* ioData) {
    return call<AudioUnitRenderProc>(inUnit, kAudioUnitRenderSelect, ioActionFlags, inTimeStamp,
                                     inOutputBusNumber, inNumberFrames, ioData);
}

OSStatus AudioUnitReset(AudioUnit inUnit, AudioUnitScope inScope, AudioUnitElement inElement) {
    return call<AudioUnitResetProc>(inUnit, kAudioUnitResetSelect, inScope, inElement);
}

// Uses the same instance record as the other calls. A unit whose Lookup has no function for this
// selector gives badComponentSelector.
OSStatus MusicDeviceMIDIEvent(MusicDeviceComponent inUnit, UInt32 inStatus, UInt32 inData1, UInt32 inData2,
                              UInt32 inOffsetSampleFrame) {
    return call<MusicDeviceMIDIEventProc>(inUnit, kMusicDeviceMIDIEventSelect, inStatus, inData1, inData2,
                                          inOffsetSampleFrame);
}

OSStatus MusicDeviceSysEx(MusicDeviceComponent inUnit, const UInt8* inData, UInt32 inLength) {
    return call<MusicDeviceSysExProc>(inUnit, kMusicDeviceSysExSelect, inData, inLength);
}

} // extern "C"

// ---- stand-in controls

namespace PlatformStandIn {

// A snapshot: with other threads opening or disposing instances, the number may be outdated on
// return.
std::size_t openAudioComponentInstanceCount() {
    return openInstances.load(std::memory_order_relaxed);
}

// Returns false and changes nothing while an instance is open, because that instance still points
// at its component. On success every AudioComponent handle given out before becomes invalid. Call
// it while no other thread is creating instances.
bool resetAudioComponents() {
    if (openAudioComponentInstanceCount() != 0) return false;
    Registry& state = registry();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The component struct has no destructor that drops the name, so this has to happen before the
    // vector is cleared.
    for (const auto& component : state.components)
        if (component->name != nullptr) CFRelease(component->name);
    state.components.clear();
    return true;
}

} // namespace PlatformStandIn
