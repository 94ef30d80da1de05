#include "AmbrelComponent.h"

#include "AmbrelException.h"
#include "MacOSException.h"
#include "Parameters.h"
#include "PluginCore.h"
#include "PluginFactory.h"
#include "PluginProperties.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

// Index: instance map · construction · teardown · host identification, buses, parameter mapping ·
//        VST host answers · parameters · life cycle · MIDI · listeners

namespace {

// ---- instance map (component instance → component), for the view factory and stand-in hosts

struct InstanceMap {
    std::mutex mutex;
    std::map<AudioComponentInstance, AmbrelComponent*> components;
};

InstanceMap& instanceMap() {
    static auto* map = new InstanceMap; // never destroyed: instances may close from static destructors
    return *map;
}

CFStringRef createString(const std::string& text) {
    return CFStringCreateWithCString(kCFAllocatorDefault, text.c_str(), kCFStringEncodingUTF8);
}

void copyText(char* text, const char* source, std::size_t maxChars) {
    std::size_t n = 0;
    for (; n < maxChars && source[n] != 0; ++n)
        text[n] = source[n];
    text[n] = 0;
}

AudioUnitEvent parameterEvent(AudioUnitEventType type, AudioComponentInstance instance, int index) {
    AudioUnitEvent event{};
    event.mEventType = type;
    event.mArgument.mParameter =
        AudioUnitParameter{instance, static_cast<AudioUnitParameterID>(index), kAudioUnitScope_Global, 0};
    return event;
}

} // namespace

AmbrelComponent* AmbrelComponent::fromInstance(AudioComponentInstance instance) {
    InstanceMap& map = instanceMap();
    std::lock_guard<std::mutex> lock(map.mutex);
    const auto found = map.components.find(instance);
    return found != map.components.end() ? found->second : nullptr;
}

// ---- construction

AmbrelComponent::AmbrelComponent(AudioComponentInstance instance,
                                 const AudioComponentDescription& description, FactoryHandle& factory)
    : instance(instance), description(description), properties(&factory->getProperties()),
      engine(&factory->getDspEngine()), parameters(&factory->getParameters()),
      core(factory->getPluginInstance()), presetManager(&core->getPresetManager()) {
    try {
        {
            InstanceMap& map = instanceMap();
            std::lock_guard<std::mutex> lock(map.mutex);
            map.components[instance] = this;
            registered = true;
        }
        // Linear PCM, 32-bit float, packed, non-interleaved; one frame per packet.
        streamFormat.mSampleRate = sampleRate;
        streamFormat.mFormatID = kAudioFormatLinearPCM;
        streamFormat.mFormatFlags =
            kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked | kAudioFormatFlagIsNonInterleaved;
        streamFormat.mBytesPerPacket = 4;
        streamFormat.mFramesPerPacket = 1;
        streamFormat.mBytesPerFrame = 4;
        streamFormat.mChannelsPerFrame = 2;
        streamFormat.mBitsPerChannel = 32;
        currentPreset =
            AUPreset{-1, CFStringCreateWithCString(kCFAllocatorDefault, "Untitled", kCFStringEncodingUTF8)};
        midiEvents = std::make_unique<VstMidiEvent[]>(kMaxMidiEvents);
        midiEventList = std::make_unique<MidiEventList>();
        midiEventList->numEvents = 0;
        midiEventList->reserved = 0;
        for (std::size_t i = 0; i < kMaxMidiEvents; ++i)
            midiEventList->events[i] = reinterpret_cast<VstEvent*>(&midiEvents[i]);

        vstPlugIn = std::make_unique<VSTPlugIn>(*this, static_cast<float>(kDefaultSampleRate),
                                                static_cast<int>(kDefaultMaxFramesPerSlice));
        vstPlugIn->open(*properties, *engine, *core);
        factory.release(); // closing the effect destroys the instance from now on

        if (vstPlugIn->getNumInputs() > kMaxChannels) throw AmbrelException("VST has too many inputs");
        if (vstPlugIn->getNumOutputs() > kMaxChannels) throw AmbrelException("VST has too many outputs");
        if ((vstPlugIn->getFlags() & effFlagsCanReplacing) == 0)
            throw AmbrelException("VST does not support processReplacing()");
        hasTail = vstPlugIn->getTailSize() != 0;
        bypassSupported = vstPlugIn->setBypass(false);
        hostKind = tryToIdentifyHostApplication();
        groupBuses();
        computeChannelConfigurations();

        reallocateIOBuffers(maxFramesPerSlice);
        getParameterMapping();
        getFactoryPresets();
        latencySeconds = vstPlugIn->getInitialDelay() / sampleRate;
        updateTailTime();
        updateCurrentAUPreset();

        idleTimerUPP = NewEventLoopTimerUPP(&AmbrelComponent::idleTimerProc);
        const OSStatus status = InstallEventLoopTimer(GetMainEventLoop(), kIdleIntervalSeconds,
                                                      kIdleIntervalSeconds, idleTimerUPP, this, &idleTimer);
        if (status != noErr) {
            idleTimer = nullptr;
            throw MacOSException(status);
        }
    } catch (...) {
        if (vstPlugIn != nullptr && vstPlugIn->hasTakenInstance()) factory.release();
        uninit();
        throw;
    }
}

// ---- teardown

AmbrelComponent::~AmbrelComponent() {
    uninit();
}

void AmbrelComponent::uninit() noexcept {
    if (registered) {
        InstanceMap& map = instanceMap();
        std::lock_guard<std::mutex> lock(map.mutex);
        map.components.erase(instance);
        registered = false;
    }
    // A view the host still holds must not reach this component when it is finally released; the editor
    // closes with the effect below.
    detachView();
    // A timer that cannot be removed is not installed; there is nothing else to undo for it.
    if (idleTimer != nullptr) RemoveEventLoopTimer(idleTimer);
    idleTimer = nullptr;
    if (idleTimerUPP != nullptr) DisposeEventLoopTimerUPP(idleTimerUPP);
    idleTimerUPP = nullptr;

    if (factoryPresets != nullptr) CFRelease(factoryPresets);
    factoryPresets = nullptr;
    for (AUPreset& preset : factoryPresetRecords)
        if (preset.presetName != nullptr) CFRelease(preset.presetName);
    factoryPresetRecords.clear();
    if (currentPreset.presetName != nullptr) CFRelease(currentPreset.presetName);
    currentPreset.presetName = nullptr;

    for (AudioUnitParameterInfo& info : parameterInfo) {
        if (info.cfNameString != nullptr) CFRelease(info.cfNameString);
        if (info.unitName != nullptr) CFRelease(info.unitName);
    }
    parameterInfo.clear();
    mappedParameterIds.clear();

    vstPlugIn.reset(); // closes the effect, which destroys the plug-in instance

    midiEventList.reset();
    midiEvents.reset();
    midiEventCount = 0;
    for (auto& buffer : channelBuffers)
        buffer.reset();
    channelBufferCount = 0;
    for (auto* buses : {&inputBuses, &outputBuses})
        for (Bus& bus : *buses) {
            if (bus.name != nullptr) CFRelease(bus.name);
            bus.name = nullptr;
        }
    inputBusCount = outputBusCount = 0;
}

// ---- host identification, buses, parameter mapping

AmbrelComponent::HostKind AmbrelComponent::tryToIdentifyHostApplication() {
    CFBundleRef bundle = CFBundleGetMainBundle();
    if (bundle == nullptr) return OtherHost;
    CFStringRef identifier = CFBundleGetIdentifier(bundle);
    CFTypeRef version = CFBundleGetValueForInfoDictionaryKey(bundle, CFSTR("CFBundleShortVersionString"));
    if (identifier == nullptr || version == nullptr || CFGetTypeID(version) != CFStringGetTypeID())
        return OtherHost;
    const auto versionText = static_cast<CFStringRef>(version);
    auto isBefore = [versionText](CFStringRef limit) {
        return CFStringCompare(versionText, limit, kCFCompareCaseInsensitive | kCFCompareNumerically) ==
               kCFCompareLessThan;
    };
    auto is = [identifier](CFStringRef name) {
        return CFStringCompare(identifier, name, 0) == kCFCompareEqualTo;
    };
    if (is(CFSTR("com.apple.logic.pro")) || is(CFSTR("com.apple.logic.express"))) {
        if (isBefore(CFSTR("8.0.0"))) return LogicBefore8;
        if (isBefore(CFSTR("8.0.1"))) return Logic8_0_0;
        return OtherHost;
    }
    if (is(CFSTR("com.apple.garageband")) && isBefore(CFSTR("4.2"))) return GarageBandBefore4_2;
    return OtherHost;
}

void AmbrelComponent::groupBuses() {
    const bool groupEveryPin =
        description.componentType == kAudioUnitType_MusicDevice && hostKind != LogicBefore8;
    VstPinProperties pin{};
    char label[kVstMaxLabelLen + 1];
    auto query = [&](bool output) {
        return [&, output](int channel) {
            pin = VstPinProperties{};
            PinAnswer answer;
            answer.answered = output ? vstPlugIn->getOutputProperties(channel, &pin)
                                     : vstPlugIn->getInputProperties(channel, &pin);
            if (answer.answered) {
                std::memcpy(label, pin.label, kVstMaxLabelLen);
                label[kVstMaxLabelLen] = 0;
                answer.stereo = (pin.flags & kVstPinIsStereo) != 0;
                answer.label = label[0] != 0 ? label : nullptr;
            }
            return answer;
        };
    };
    inputBusCount = groupChannels(vstPlugIn->getNumInputs(), groupEveryPin, query(false), inputBuses);
    outputBusCount = groupChannels(vstPlugIn->getNumOutputs(), groupEveryPin, query(true), outputBuses);
}

void AmbrelComponent::computeChannelConfigurations() {
    auto commonWidth = [](const std::array<Bus, kMaxChannels>& buses, int count, int& width) {
        width = count > 0 ? buses[0].width : 0;
        for (int i = 1; i < count; ++i)
            if (buses[static_cast<std::size_t>(i)].width != width) return false;
        return true;
    };
    int inputWidth = 0;
    int outputWidth = 0;
    channelConfigurations.clear();
    if (commonWidth(inputBuses, inputBusCount, inputWidth) &&
        commonWidth(outputBuses, outputBusCount, outputWidth))
        channelConfigurations.push_back(
            AUChannelInfo{static_cast<SInt16>(inputWidth), static_cast<SInt16>(outputWidth)});
}

void AmbrelComponent::getParameterMapping() {
    const VstInt32 count = std::max(vstPlugIn->getNumParams(), 0);
    if (static_cast<std::size_t>(count) > kMaxMappedParameters)
        throw AmbrelException("Too many mapped parameters");
    parameterInfo.assign(static_cast<std::size_t>(count), AudioUnitParameterInfo{});
    mappedParameterIds.resize(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
        mappedParameterIds[i] = static_cast<AudioUnitParameterID>(i);
        AudioUnitParameterInfo& info = parameterInfo[i];
        info.unit = kAudioUnitParameterUnit_Generic;
        info.clumpID = 0;
        info.minValue = 0.0f;
        info.maxValue = 1.0f;
        info.flags = kAudioUnitParameterFlag_IsReadable | kAudioUnitParameterFlag_IsWritable |
                     kAudioUnitParameterFlag_HasCFNameString;
        if (i >= parameters->getCount()) continue; // an effect parameter the set does not describe
        info.cfNameString = createString(parameters->getShortName(i));
        if (parameters->hasLabel(i) && !parameters->labelIsDynamic(i)) {
            info.unit = kAudioUnitParameterUnit_CustomUnit;
            info.unitName = createString(parameters->getLabel(i));
        }
        info.minValue = parameters->getNaturalMinimumValue(i);
        info.maxValue = parameters->getNaturalMaximumValue(i);
        info.defaultValue = parameters->getNaturalDefaultValue(i);
    }
}

void AmbrelComponent::updateTailTime() {
    if (hasTail) tailSeconds = vstPlugIn->getTailSize() / sampleRate;
}

void AmbrelComponent::idleTimerProc(EventLoopTimerRef, void* userData) {
    try {
        static_cast<AmbrelComponent*>(userData)->vstPlugIn->idle();
    } catch (...) {
        // a timer proc is a C entry
    }
}

// ---- VST host answers

void AmbrelComponent::getVendor(VSTPlugIn&, char* text) {
    copyText(text, kHostVendor, kVstMaxVendorStrLen - 1);
}

void AmbrelComponent::getProduct(VSTPlugIn&, char* text) {
    copyText(text, kHostProduct, kVstMaxProductStrLen - 1);
}

int AmbrelComponent::getVersion(VSTPlugIn&) {
    return kHostVendorVersion;
}

int AmbrelComponent::canDo(VSTPlugIn&, const char* capability) {
    for (const char* supported : {"sendVstEvents", "sendVstMidiEvent", "sendVstTimeInfo",
                                  "reportConnectionChanges", "sizeWindow", "supplyIdle"})
        if (std::strcmp(capability, supported) == 0) return 1;
    return 0;
}

VstTimeInfo* AmbrelComponent::getTimeInfo(VSTPlugIn&, int) {
    return &timeInfo;
}

void AmbrelComponent::beginEdit(VSTPlugIn&, int index) {
    if (index < 0 || !isParameter(static_cast<AudioUnitParameterID>(index))) return;
    const AudioUnitEvent event = parameterEvent(kAudioUnitEvent_BeginParameterChangeGesture, instance, index);
    AUEventListenerNotify(nullptr, nullptr, &event);
}

void AmbrelComponent::automate(VSTPlugIn&, int index, float) {
    const AudioUnitEvent event = parameterEvent(kAudioUnitEvent_ParameterValueChange, instance, index);
    const OSStatus status = AUParameterListenerNotify(nullptr, nullptr, &event.mArgument.mParameter);
    if (status != noErr) throw MacOSException(status);
    AUEventListenerNotify(nullptr, nullptr, &event);
}

void AmbrelComponent::endEdit(VSTPlugIn&, int index) {
    if (index < 0 || !isParameter(static_cast<AudioUnitParameterID>(index))) return;
    const AudioUnitEvent event = parameterEvent(kAudioUnitEvent_EndParameterChangeGesture, instance, index);
    AUEventListenerNotify(nullptr, nullptr, &event);
}

bool AmbrelComponent::isIOPinConnected(VSTPlugIn&, bool, int) {
    return true;
}

void AmbrelComponent::idle(VSTPlugIn&) {}

void AmbrelComponent::updateDisplay(VSTPlugIn&) {
    updateCurrentAUPreset();
    notifyPresetChanged();
}

// ---- parameters

AudioUnitParameterValue AmbrelComponent::scaleToAUParameter(const AudioUnitParameterInfo& info,
                                                            float normalised) {
    const float value = info.minValue + (info.maxValue - info.minValue) * normalised;
    if (info.unit == kAudioUnitParameterUnit_Indexed || info.unit == kAudioUnitParameterUnit_Boolean)
        return std::floor(value + 0.5f);
    return value;
}

float AmbrelComponent::scaleFromAUParameter(const AudioUnitParameterInfo& info,
                                            AudioUnitParameterValue value) {
    return (value - info.minValue) / (info.maxValue - info.minValue);
}

void AmbrelComponent::AudioUnitGetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement,
                                            AudioUnitParameterValue* outValue) {
    if (scope != kAudioUnitScope_Global) throw MacOSException(kAudioUnitErr_InvalidScope);
    if (!isParameter(id)) throw MacOSException(kAudioUnitErr_InvalidParameter);
    if (outValue == nullptr) throw MacOSException(kAudio_ParamError);
    *outValue = scaleToAUParameter(parameterInfo[id], vstPlugIn->getParameter(static_cast<VstInt32>(id)));
}

// The buffer offset is ignored: values apply from the next processed sample.
void AmbrelComponent::AudioUnitSetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement,
                                            AudioUnitParameterValue value, UInt32) {
    if (scope != kAudioUnitScope_Global) throw MacOSException(kAudioUnitErr_InvalidScope);
    if (!isParameter(id)) throw MacOSException(kAudioUnitErr_InvalidParameter);
    vstPlugIn->setParameter(static_cast<VstInt32>(id), scaleFromAUParameter(parameterInfo[id], value));
}

void AmbrelComponent::AudioUnitScheduleParameters(const AudioUnitParameterEvent* events, UInt32 count) {
    if (events == nullptr && count > 0) throw MacOSException(kAudio_ParamError);
    bool invalidParameter = false;
    for (UInt32 i = 0; i < count; ++i) {
        const AudioUnitParameterEvent& event = events[i];
        if (event.scope != kAudioUnitScope_Global) throw MacOSException(kAudioUnitErr_InvalidScope);
        if (!isParameter(event.parameter)) {
            invalidParameter = true;
            break;
        }
        // Ramps are not followed: the effect smooths its own values.
        if (event.eventType == kParameterEvent_Immediate)
            AudioUnitSetParameter(event.parameter, event.scope, event.element,
                                  event.eventValues.immediate.value,
                                  event.eventValues.immediate.bufferOffset);
    }
    if (invalidParameter) throw MacOSException(kAudioUnitErr_InvalidParameter);
}

// ---- life cycle

void AmbrelComponent::AudioUnitInitialize() {
    if (vstPlugIn->isResumed()) return;
    vstPlugIn->resume();
    updateInitialDelayAndTailTimes();
    midiWanted = vstPlugIn->wantsMidi();
}

void AmbrelComponent::AudioUnitUninitialize() {
    if (vstPlugIn->isResumed()) vstPlugIn->suspend();
}

void AmbrelComponent::AudioUnitReset(AudioUnitScope scope, AudioUnitElement) {
    if (scope != kAudioUnitScope_Global) throw MacOSException(kAudioUnitErr_InvalidScope);
    if (vstPlugIn->isResumed()) {
        vstPlugIn->suspend();
        vstPlugIn->resume();
        updateInitialDelayAndTailTimes();
        midiWanted = vstPlugIn->wantsMidi();
    }
    lastRenderSampleTime = kNoSampleTime;
}

void AmbrelComponent::updateInitialDelayAndTailTimes() {
    const Float64 latency = vstPlugIn->getInitialDelay() / sampleRate;
    if (latency != latencySeconds) {
        latencySeconds = latency;
        propertyChanged(kAudioUnitProperty_Latency, kAudioUnitScope_Global, 0);
    }
    if (hasTail) {
        const Float64 tail = vstPlugIn->getTailSize() / sampleRate;
        if (tail != tailSeconds) {
            tailSeconds = tail;
            propertyChanged(kAudioUnitProperty_TailTime, kAudioUnitScope_Global, 0);
        }
    }
}

// ---- MIDI

OSStatus AmbrelComponent::midiInput(UInt32 offsetFrames, UInt32 status, UInt32 data1, UInt32 data2) {
    if (!midiWanted) return noErr;
    if (midiEventCount >= kMaxMidiEvents) return kAudio_MemFullError;
    VstMidiEvent& event = midiEvents[midiEventCount];
    event = VstMidiEvent{};
    event.type = kVstMidiType;
    event.byteSize = 24;
    event.deltaFrames = static_cast<VstInt32>(offsetFrames);
    event.midiData[0] = static_cast<char>(status);
    event.midiData[1] = static_cast<char>(data1);
    event.midiData[2] = static_cast<char>(data2);
    ++midiEventCount;
    return noErr;
}

// ---- listeners

void AmbrelComponent::AudioUnitAddPropertyListener(AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc,
                                                   void* userData) {
    if (propertyListenerCount >= kMaxPropertyListeners) throw MacOSException(kAudio_MemFullError);
    propertyListeners[propertyListenerCount++] = PropertyListener{id, proc, userData};
}

void AmbrelComponent::AudioUnitRemovePropertyListener(AudioUnitPropertyID id,
                                                      AudioUnitPropertyListenerProc proc) {
    auto* end = std::remove_if(propertyListeners.begin(), propertyListeners.begin() + propertyListenerCount,
                               [&](const PropertyListener& l) { return l.id == id && l.proc == proc; });
    propertyListenerCount = static_cast<std::size_t>(end - propertyListeners.begin());
}

void AmbrelComponent::AudioUnitRemovePropertyListenerWithUserData(AudioUnitPropertyID id,
                                                                  AudioUnitPropertyListenerProc proc,
                                                                  void* userData) {
    auto* end = std::remove_if(
        propertyListeners.begin(), propertyListeners.begin() + propertyListenerCount,
        [&](const PropertyListener& l) { return l.id == id && l.proc == proc && l.userData == userData; });
    propertyListenerCount = static_cast<std::size_t>(end - propertyListeners.begin());
}

void AmbrelComponent::AudioUnitAddRenderNotify(AURenderCallback proc, void* userData) {
    if (renderNotificationCount >= kMaxRenderNotifications) throw MacOSException(kAudio_MemFullError);
    renderNotifications[renderNotificationCount++] = RenderNotification{proc, userData};
}

void AmbrelComponent::AudioUnitRemoveRenderNotify(AURenderCallback proc, void* userData) {
    auto* end =
        std::remove_if(renderNotifications.begin(), renderNotifications.begin() + renderNotificationCount,
                       [&](const RenderNotification& n) { return n.proc == proc && n.userData == userData; });
    renderNotificationCount = static_cast<std::size_t>(end - renderNotifications.begin());
}

// With no listener at all, hosts and views learn of changes through the event listener service.
void AmbrelComponent::propertyChanged(AudioUnitPropertyID id, AudioUnitScope scope,
                                      AudioUnitElement element) {
    if (propertyListenerCount == 0) {
        AudioUnitEvent event{};
        event.mEventType = kAudioUnitEvent_PropertyChange;
        event.mArgument.mProperty = AudioUnitProperty{instance, id, scope, element};
        AUEventListenerNotify(nullptr, nullptr, &event);
        return;
    }
    for (std::size_t i = 0; i < propertyListenerCount; ++i) {
        const PropertyListener listener = propertyListeners[i];
        if (listener.id == id && listener.proc != nullptr)
            listener.proc(listener.userData, instance, id, scope, element);
    }
}
