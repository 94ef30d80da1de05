// AmbrelComponent: the property table (scope and element rules, sizes, get and set actions) and the
// input-source properties.

#include "AmbrelCocoaView.h"
#include "AmbrelComponent.h"

#include "EOFException.h"
#include "FormatException.h"
#include "MacOSException.h"

#include <AudioUnit/MusicDevice.h>

#include <algorithm>
#include <cstring>

namespace {

void requireGlobal(AudioUnitScope scope) {
    if (scope != kAudioUnitScope_Global) throw MacOSException(kAudioUnitErr_InvalidScope);
}

template <class T>
void put(void* data, const T& value) {
    std::memcpy(data, &value, sizeof value);
}

template <class T>
T get(const void* data) {
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

} // namespace

// Global and output scope address output buses, input scope input buses.
const AmbrelComponent::Bus& AmbrelComponent::busForFormat(AudioUnitScope scope,
                                                          AudioUnitElement element) const {
    if (scope == kAudioUnitScope_Input) {
        if (element >= static_cast<AudioUnitElement>(inputBusCount))
            throw MacOSException(kAudioUnitErr_InvalidElement);
        return inputBuses[element];
    }
    if (scope == kAudioUnitScope_Global || scope == kAudioUnitScope_Output) {
        if (element >= static_cast<AudioUnitElement>(outputBusCount))
            throw MacOSException(kAudioUnitErr_InvalidElement);
        return outputBuses[element];
    }
    throw MacOSException(kAudioUnitErr_InvalidScope);
}

AmbrelComponent::PropertyInfo AmbrelComponent::getPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope,
                                                               AudioUnitElement element) const {
    auto requireInputElement = [&] {
        if (scope != kAudioUnitScope_Input) throw MacOSException(kAudioUnitErr_InvalidScope);
        if (element >= static_cast<AudioUnitElement>(inputBusCount))
            throw MacOSException(kAudioUnitErr_InvalidElement);
    };
    switch (id) {
    case kAudioUnitProperty_ClassInfo:
        requireGlobal(scope);
        return {true, true, sizeof(CFPropertyListRef), sizeof(CFPropertyListRef)};
    case kAudioUnitProperty_MakeConnection:
        requireInputElement();
        return {false, true, sizeof(AudioUnitConnection), sizeof(AudioUnitConnection)};
    case kAudioUnitProperty_SampleRate:
    case kAudioUnitProperty_StreamFormat: {
        busForFormat(scope, element);
        // A connected input takes its format from its source.
        const bool writable = !(scope == kAudioUnitScope_Input && inputSources[element].connected);
        const UInt32 size =
            id == kAudioUnitProperty_SampleRate ? sizeof(Float64) : sizeof(AudioStreamBasicDescription);
        return {true, writable, size, size};
    }
    case kAudioUnitProperty_ParameterList: {
        const UInt32 size =
            scope == kAudioUnitScope_Global
                ? static_cast<UInt32>(mappedParameterIds.size() * sizeof(AudioUnitParameterID))
                : 0;
        return {true, false, size, size};
    }
    case kAudioUnitProperty_ParameterInfo:
        requireGlobal(scope);
        if (!isParameter(element)) throw MacOSException(kAudioUnitErr_InvalidElement);
        return {true, false, sizeof(AudioUnitParameterInfo), sizeof(AudioUnitParameterInfo)};
    case kAudioUnitProperty_ElementCount:
        return {true, false, sizeof(UInt32), sizeof(UInt32)};
    case kAudioUnitProperty_Latency:
        requireGlobal(scope);
        return {true, false, sizeof(Float64), sizeof(Float64)};
    case kAudioUnitProperty_SupportedNumChannels: {
        requireGlobal(scope);
        if (channelConfigurations.empty()) throw MacOSException(kAudioUnitErr_InvalidProperty);
        const auto size = static_cast<UInt32>(channelConfigurations.size() * sizeof(AUChannelInfo));
        return {true, false, size, size};
    }
    case kAudioUnitProperty_MaximumFramesPerSlice:
        requireGlobal(scope);
        return {true, true, sizeof(UInt32), sizeof(UInt32)};
    case kAudioUnitProperty_ParameterValueStrings:
        // No parameter of the effect has value strings.
        requireGlobal(scope);
        throw MacOSException(kAudioUnitErr_InvalidParameter);
    case kAudioUnitProperty_TailTime:
        requireGlobal(scope);
        if (!hasTail) throw MacOSException(kAudioUnitErr_InvalidProperty);
        return {true, false, sizeof(Float64), sizeof(Float64)};
    case kAudioUnitProperty_BypassEffect:
        requireGlobal(scope);
        if (!bypassSupported) throw MacOSException(kAudioUnitErr_InvalidProperty);
        return {true, true, sizeof(UInt32), sizeof(UInt32)};
    case kAudioUnitProperty_LastRenderError:
        requireGlobal(scope);
        return {true, false, sizeof(OSStatus), sizeof(OSStatus)};
    case kAudioUnitProperty_SetRenderCallback:
        requireInputElement();
        return {false, true, sizeof(AURenderCallbackStruct), sizeof(AURenderCallbackStruct)};
    case kAudioUnitProperty_FactoryPresets:
        requireGlobal(scope);
        if (factoryPresetRecords.empty()) throw MacOSException(kAudioUnitErr_InvalidProperty);
        return {true, false, sizeof(CFArrayRef), sizeof(CFArrayRef)};
    case kAudioUnitProperty_HostCallbacks:
        requireGlobal(scope);
        return {true, true, 0, sizeof(HostCallbackInfo)};
    case kAudioUnitProperty_CurrentPreset:
    case kAudioUnitProperty_PresentPreset:
        requireGlobal(scope);
        return {true, true, sizeof(SInt32), sizeof(AUPreset)};
    case kAudioUnitProperty_ElementName: {
        const bool anyName = (inputBusCount > 0 && inputBuses[0].name != nullptr) ||
                             (outputBusCount > 0 && outputBuses[0].name != nullptr);
        if (!anyName) throw MacOSException(kAudioUnitErr_InvalidProperty);
        if (scope != kAudioUnitScope_Input && scope != kAudioUnitScope_Output)
            throw MacOSException(kAudioUnitErr_InvalidScope);
        const bool input = scope == kAudioUnitScope_Input;
        const int count = input ? inputBusCount : outputBusCount;
        if (element >= static_cast<AudioUnitElement>(count) ||
            (input ? inputBuses : outputBuses)[element].name == nullptr)
            throw MacOSException(kAudioUnitErr_InvalidElement);
        return {true, false, sizeof(CFStringRef), sizeof(CFStringRef)};
    }
    case kAudioUnitProperty_CocoaUI:
        requireGlobal(scope);
        if (!hasEditor()) throw MacOSException(kAudioUnitErr_InvalidProperty);
        return {true, false, sizeof(AudioUnitCocoaViewInfo), sizeof(AudioUnitCocoaViewInfo)};
    case kAudioUnitProperty_ParameterStringFromValue:
    case kAudioUnitProperty_ParameterValueFromString:
        requireGlobal(scope);
        throw MacOSException(kAudioUnitErr_InvalidProperty);
    case kMusicDeviceProperty_InstrumentCount:
        requireGlobal(scope);
        return {true, false, sizeof(UInt32), sizeof(UInt32)};
    default:
        throw MacOSException(kAudioUnitErr_InvalidProperty);
    }
}

void AmbrelComponent::AudioUnitGetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope,
                                               AudioUnitElement element, UInt32* outDataSize,
                                               Boolean* outWritable) {
    const PropertyInfo info = getPropertyInfo(id, scope, element);
    if (outDataSize != nullptr) *outDataSize = info.size;
    if (outWritable != nullptr) *outWritable = info.writable ? 1 : 0;
}

void AmbrelComponent::getProperty(UInt32* ioDataSize, void* outData, AudioUnitElement element,
                                  AudioUnitScope scope, AudioUnitPropertyID id) {
    if (ioDataSize == nullptr) throw MacOSException(kAudio_ParamError);
    const PropertyInfo info = getPropertyInfo(id, scope, element);
    if (!info.readable) throw MacOSException(kAudioUnitErr_InvalidProperty);
    const UInt32 callerSize = *ioDataSize;
    *ioDataSize = info.size;
    if (outData == nullptr) return;
    if (callerSize < info.minimumSize) throw MacOSException(kAudioUnitErr_InvalidPropertyValue);
    writeProperty(id, scope, element, outData, callerSize, *ioDataSize);
}

void AmbrelComponent::writeProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                    void* data, UInt32 callerSize, UInt32& size) {
    switch (id) {
    case kAudioUnitProperty_ClassInfo:
        put(data, static_cast<CFPropertyListRef>(createAUPresetOfCurrentProgram()));
        break;
    case kAudioUnitProperty_SampleRate:
        put(data, sampleRate);
        break;
    case kAudioUnitProperty_ParameterList:
        if (size > 0) std::memcpy(data, mappedParameterIds.data(), size);
        break;
    case kAudioUnitProperty_ParameterInfo:
        put(data, parameterInfo[element]);
        break;
    case kAudioUnitProperty_StreamFormat: {
        AudioStreamBasicDescription format = streamFormat;
        format.mSampleRate = sampleRate;
        format.mChannelsPerFrame = static_cast<UInt32>(busForFormat(scope, element).activeChannels);
        put(data, format);
        break;
    }
    case kAudioUnitProperty_ElementCount:
        put(data, static_cast<UInt32>(scope == kAudioUnitScope_Input    ? inputBusCount
                                      : scope == kAudioUnitScope_Output ? outputBusCount
                                                                        : 0));
        break;
    case kAudioUnitProperty_Latency:
        put(data, latencySeconds);
        break;
    case kAudioUnitProperty_SupportedNumChannels:
        std::memcpy(data, channelConfigurations.data(), size);
        break;
    case kAudioUnitProperty_MaximumFramesPerSlice:
        put(data, maxFramesPerSlice);
        break;
    case kAudioUnitProperty_TailTime:
        put(data, tailSeconds);
        break;
    case kAudioUnitProperty_BypassEffect:
        put(data, static_cast<UInt32>(bypassOn ? 1 : 0));
        break;
    case kAudioUnitProperty_LastRenderError:
        put(data, static_cast<OSStatus>(noErr));
        break;
    case kAudioUnitProperty_FactoryPresets:
        CFRetain(factoryPresets); // the host releases its reference
        put(data, static_cast<CFArrayRef>(factoryPresets));
        break;
    case kAudioUnitProperty_HostCallbacks:
        size = std::min<UInt32>(callerSize, sizeof hostCallbacks);
        std::memcpy(data, &hostCallbacks, size);
        break;
    case kAudioUnitProperty_CurrentPreset:
    case kAudioUnitProperty_PresentPreset:
        getCurrentPreset(id, data, callerSize, size);
        break;
    case kAudioUnitProperty_ElementName: {
        CFStringRef name = (scope == kAudioUnitScope_Input ? inputBuses : outputBuses)[element].name;
        CFRetain(name); // the host releases its reference
        put(data, name);
        break;
    }
    case kAudioUnitProperty_CocoaUI:
        put(data, AmbrelCocoaView::createViewInfo()); // the host releases the URL and the class name
        break;
    case kMusicDeviceProperty_InstrumentCount:
        put(data, static_cast<UInt32>(0));
        break;
    default:
        throw MacOSException(kAudioUnitErr_InvalidProperty);
    }
}

void AmbrelComponent::setProperty(UInt32 dataSize, const void* data, AudioUnitElement element,
                                  AudioUnitScope scope, AudioUnitPropertyID id) {
    const PropertyInfo info = getPropertyInfo(id, scope, element);
    if (!info.writable) throw MacOSException(kAudioUnitErr_InvalidProperty);
    if (dataSize < info.minimumSize) throw MacOSException(kAudioUnitErr_InvalidPropertyValue);
    if (data == nullptr && dataSize > 0) throw MacOSException(kAudio_ParamError);
    switch (id) {
    case kAudioUnitProperty_ClassInfo:
        try {
            loadAUPreset(get<CFPropertyListRef>(data));
        } catch (const FormatException&) {
            throw MacOSException(kAudioUnitErr_InvalidPropertyValue);
        } catch (const EOFException&) {
            throw MacOSException(kAudioUnitErr_InvalidPropertyValue);
        }
        updateCurrentAUPreset();
        notifyPresetChanged();
        break;
    case kAudioUnitProperty_MakeConnection:
        setConnection(element, get<AudioUnitConnection>(data));
        break;
    case kAudioUnitProperty_SampleRate:
        updateSampleRate(get<Float64>(data));
        break;
    case kAudioUnitProperty_StreamFormat:
        updateFormat(scope, element, get<AudioStreamBasicDescription>(data));
        break;
    case kAudioUnitProperty_MaximumFramesPerSlice:
        updateMaxFramesPerSlice(get<UInt32>(data));
        break;
    case kAudioUnitProperty_BypassEffect:
        bypassOn = get<UInt32>(data) != 0;
        vstPlugIn->setBypass(bypassOn);
        break;
    case kAudioUnitProperty_SetRenderCallback:
        setRenderCallback(element, get<AURenderCallbackStruct>(data));
        break;
    case kAudioUnitProperty_HostCallbacks:
        setHostCallbacks(data, dataSize);
        break;
    case kAudioUnitProperty_CurrentPreset:
    case kAudioUnitProperty_PresentPreset:
        setCurrentPreset(data, dataSize);
        break;
    default:
        throw MacOSException(kAudioUnitErr_InvalidProperty);
    }
}

// Older hosts pass a shorter record; the entries they do not know stay null.
void AmbrelComponent::setHostCallbacks(const void* data, UInt32 size) {
    HostCallbackInfo callbacks{};
    if (size > 0) std::memcpy(&callbacks, data, std::min<UInt32>(size, sizeof callbacks));
    const bool changed = std::memcmp(&callbacks, &hostCallbacks, sizeof callbacks) != 0;
    hostCallbacks = callbacks;
    if (changed) propertyChanged(kAudioUnitProperty_HostCallbacks, kAudioUnitScope_Global, 0);
}

void AmbrelComponent::setConnection(AudioUnitElement element, const AudioUnitConnection& connection) {
    if (connection.destInputNumber != element) throw MacOSException(kAudioUnitErr_InvalidPropertyValue);
    InputSource& source = inputSources[element];
    if (connection.sourceAudioUnit != nullptr) {
        AudioStreamBasicDescription format{};
        UInt32 size = sizeof format;
        const OSStatus status =
            ::AudioUnitGetProperty(connection.sourceAudioUnit, kAudioUnitProperty_StreamFormat,
                                   kAudioUnitScope_Output, connection.sourceOutputNumber, &format, &size);
        if (status != noErr) throw MacOSException(status);
        updateFormat(kAudioUnitScope_Input, element, format);
    }
    const bool wasConnected = source.connected;
    const AudioUnitConnection previous = source.connection;
    source.connected = connection.sourceAudioUnit != nullptr;
    source.connection = connection;
    if (source.connected != wasConnected || std::memcmp(&previous, &connection, sizeof connection) != 0)
        propertyChanged(kAudioUnitProperty_MakeConnection, kAudioUnitScope_Input, element);
    if (source.callback.inputProc != nullptr) {
        source.callback = AURenderCallbackStruct{};
        propertyChanged(kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, element);
    }
}

void AmbrelComponent::setRenderCallback(AudioUnitElement element, const AURenderCallbackStruct& callback) {
    InputSource& source = inputSources[element];
    const bool changed = source.callback.inputProc != callback.inputProc ||
                         source.callback.inputProcRefCon != callback.inputProcRefCon;
    source.callback = callback;
    if (source.connected) {
        source.connected = false;
        source.connection = AudioUnitConnection{};
        propertyChanged(kAudioUnitProperty_MakeConnection, kAudioUnitScope_Input, element);
    }
    if (changed) propertyChanged(kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, element);
}
