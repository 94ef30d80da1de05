#pragma once

// Sections (header and sources): identity and construction (AmbrelComponent.cpp) · VST host answers
// (AmbrelComponent.cpp) · parameters, life cycle, MIDI, listeners (AmbrelComponent.cpp) · properties
// (AmbrelComponentProperties.cpp) · render path, host time, format changes (AmbrelComponentRender.cpp)
// · class info, factory and current presets (AmbrelComponentPresets.cpp) · Cocoa view
// (AmbrelComponentView.cpp, with the run-time classes in AmbrelCocoaView.cpp)

#include "VSTHost.h"
#include "VSTPlugIn.h"

#include <AudioToolbox/AudioToolbox.h>
#include <Carbon/Carbon.h>
#include <CoreFoundation/CoreFoundation.h>
#include <objc/objc.h>

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

class DspEngine;
class Parameters;
class PluginCore;
class PluginFactory;
class PresetManager;
struct PluginProperties;

// One Audio Unit instance: an Audio Unit version 2 component on the outside and a VST 2.4 host towards
// the in-process effect (VSTPlugIn: the plug-in's Vst2Plugin around its core) on the inside. Every Audio
// Unit request becomes dispatcher calls on the effect; every host callback of the effect is answered
// here. AmbrelAUV2 adds the component's selector table.
//
// Errors: operations throw MacOSException (a status), AmbrelException and its kinds, or the standard
// allocation failure; the selector guard turns them into status codes. The render path and the MIDI
// selector return their status instead, so the audio thread never raises an exception.
//
// Threads: [main-thread] unless tagged. render and midiInput run on the host's render thread; the MIDI
// queue is filled and emptied there without a lock. The idle timer fires on the main event loop.
class AmbrelComponent : public VSTHost {
public:
    enum HostKind {
        OtherHost = 0,
        LogicBefore8 = 1,
        GarageBandBefore4_2 = 2,
        Logic8_0_0 = 3,
    };

    // Owns the instance's factory until the effect takes it over (after that, closing the effect
    // destroys it).
    using FactoryHandle = std::unique_ptr<PluginFactory, void (*)(PluginFactory*)>;

    static constexpr int kMaxChannels = 32;
    static constexpr std::size_t kMaxMappedParameters = 1024;
    static constexpr std::size_t kMaxPropertyListeners = 128;
    static constexpr std::size_t kMaxRenderNotifications = 128;
    static constexpr std::size_t kMaxMidiEvents = 1024;
    static constexpr Float64 kDefaultSampleRate = 44100.0;
    static constexpr UInt32 kDefaultMaxFramesPerSlice = 4096;
    // Sample time of "nothing rendered yet": the next render always processes.
    static constexpr Float64 kNoSampleTime = -12345678.0;
    static constexpr EventTimerInterval kIdleIntervalSeconds = 0.025;
    static constexpr const char* kHostVendor = "Farrow Development";
    static constexpr const char* kHostProduct = "Ambrel";
    static constexpr int kHostVendorVersion = 65536;

    struct Bus {
        int firstChannel = 0;
        int width = 0;
        int activeChannels = 0;
        CFStringRef name = nullptr; // owned; null when the effect gave no label
    };

    // The effect's answer for one pin: nullopt-like `answered` false when it gave none.
    struct PinAnswer {
        bool answered = false;
        bool stereo = false;
        const char* label = nullptr;
    };

    // Takes the properties, engine, parameters and core from the factory, opens the effect and builds
    // the Audio Unit view of it. On failure nothing is left behind and the exception goes on; the
    // factory stays in `factory` unless the effect had already taken it.
    AmbrelComponent(AudioComponentInstance instance, const AudioComponentDescription& description,
                    FactoryHandle& factory);
    // Runs uninit: the effect closes and the plug-in instance is destroyed.
    ~AmbrelComponent() override;
    AmbrelComponent(const AmbrelComponent&) = delete;
    AmbrelComponent& operator=(const AmbrelComponent&) = delete;

    // The component of an open instance, null for any other (the process-wide instance map).
    static AmbrelComponent* fromInstance(AudioComponentInstance instance);

    // Grouping of the effect's channels 0 .. channelCount - 1 into buses. pin(channel) is the effect's
    // answer for the pin starting at that channel; groupEveryPin applies pin grouping beyond the first
    // pin. A bus that would run past the last channel ends the grouping. Bus names are created here.
    template <class PinQuery>
    static int groupChannels(int channelCount, bool groupEveryPin, PinQuery&& pin,
                             std::array<Bus, kMaxChannels>& buses);
    static HostKind tryToIdentifyHostApplication();

    // Natural value (what the host sees) and normalised value (what the effect holds), with min and max
    // of the parameter's info; indexed and boolean units round to whole numbers.
    static AudioUnitParameterValue scaleToAUParameter(const AudioUnitParameterInfo& info, float normalised);
    static float scaleFromAUParameter(const AudioUnitParameterInfo& info, AudioUnitParameterValue value);

    // ---- selector operations (AmbrelAUV2 routes each selector here)

    void AudioUnitInitialize();
    void AudioUnitUninitialize();
    void AudioUnitGetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                  UInt32* outDataSize, Boolean* outWritable);
    void getProperty(UInt32* ioDataSize, void* outData, AudioUnitElement element, AudioUnitScope scope,
                     AudioUnitPropertyID id);
    void setProperty(UInt32 dataSize, const void* data, AudioUnitElement element, AudioUnitScope scope,
                     AudioUnitPropertyID id);
    // [any-thread]
    void AudioUnitGetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                               AudioUnitParameterValue* outValue);
    void AudioUnitSetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                               AudioUnitParameterValue value, UInt32 bufferOffset);
    void AudioUnitScheduleParameters(const AudioUnitParameterEvent* events, UInt32 count);
    void AudioUnitReset(AudioUnitScope scope, AudioUnitElement element);
    void AudioUnitAddPropertyListener(AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc,
                                      void* userData);
    void AudioUnitRemovePropertyListener(AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc);
    void AudioUnitRemovePropertyListenerWithUserData(AudioUnitPropertyID id,
                                                     AudioUnitPropertyListenerProc proc, void* userData);
    void AudioUnitAddRenderNotify(AURenderCallback proc, void* userData);
    void AudioUnitRemoveRenderNotify(AURenderCallback proc, void* userData);
    // [audio-thread] no allocation, lock or exception.
    OSStatus render(AudioUnitRenderActionFlags* ioActionFlags, const AudioTimeStamp* timeStamp, UInt32 bus,
                    UInt32 frames, AudioBufferList* ioData);
    // [audio-thread] queues one MIDI message for the next render; memFullErr when 1024 are queued.
    OSStatus midiInput(UInt32 offsetFrames, UInt32 status, UInt32 data1, UInt32 data2);

    // ---- presets (also the class-info reader a fuzz target may call: it throws FormatException,
    //      EOFException or AmbrelException for data it rejects)

    CFMutableDictionaryRef createAUPresetOfCurrentProgram();
    void loadAUPreset(CFTypeRef classInfo);

    // ---- Cocoa view (the view factory's uiViewForAudioUnit:withSize: and the view's dealloc call these)

    // A new view showing the effect's editor, autoreleased; any view shown before is dropped first. nil
    // when the editor cannot be opened, leaving no view and no open editor behind.
    id createView() noexcept;
    // Closes the editor and lets go of the view (which then no longer knows this component).
    void dropView() noexcept;
    // The view shown now, nil when none.
    id getView() const { return view; }
    bool hasEditor() const;

    // ---- VSTHost

    void getVendor(VSTPlugIn& plugIn, char* text) override;
    void getProduct(VSTPlugIn& plugIn, char* text) override;
    int getVersion(VSTPlugIn& plugIn) override;
    int canDo(VSTPlugIn& plugIn, const char* capability) override;
    VstTimeInfo* getTimeInfo(VSTPlugIn& plugIn, int filter) override;
    void beginEdit(VSTPlugIn& plugIn, int index) override;
    void automate(VSTPlugIn& plugIn, int index, float value) override;
    void endEdit(VSTPlugIn& plugIn, int index) override;
    bool isIOPinConnected(VSTPlugIn& plugIn, bool output, int pin) override;
    void idle(VSTPlugIn& plugIn) override;
    void updateDisplay(VSTPlugIn& plugIn) override;
    void resizeWindow(VSTPlugIn& plugIn, int width, int height) override;

    // ---- inspection (stand-in hosts, tests and the view)

    AudioComponentInstance getInstance() const { return instance; }
    const AudioComponentDescription& getDescription() const { return description; }
    HostKind getHostKind() const { return hostKind; }
    VSTPlugIn& getVSTPlugIn() { return *vstPlugIn; }
    PluginCore& getPluginCore() { return *core; }
    DspEngine& getDspEngine() { return *engine; }
    int getInputBusCount() const { return inputBusCount; }
    int getOutputBusCount() const { return outputBusCount; }
    const Bus& getInputBus(int index) const { return inputBuses[static_cast<std::size_t>(index)]; }
    const Bus& getOutputBus(int index) const { return outputBuses[static_cast<std::size_t>(index)]; }
    std::size_t getQueuedMidiEventCount() const { return midiEventCount; }
    bool isMidiWanted() const { return midiWanted; }

private:
    struct PropertyInfo {
        bool readable;
        bool writable;
        UInt32 minimumSize;
        UInt32 size;
    };
    struct PropertyListener {
        AudioUnitPropertyID id;
        AudioUnitPropertyListenerProc proc;
        void* userData;
    };
    struct RenderNotification {
        AURenderCallback proc;
        void* userData;
    };
    struct InputSource {
        bool connected = false;
        AudioUnitConnection connection{};
        AURenderCallbackStruct callback{};
    };
    // The VST event list with room for every queued event (VstEvents declares two).
    struct MidiEventList {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[kMaxMidiEvents];
    };

    // construction and teardown
    void uninit() noexcept;
    void detachView() noexcept;
    void groupBuses();
    void computeChannelConfigurations();
    void getParameterMapping();
    void updateTailTime();
    static void idleTimerProc(EventLoopTimerRef timer, void* userData);

    // parameters, life cycle, listeners
    bool isParameter(AudioUnitParameterID id) const { return id < parameterInfo.size(); }
    void updateInitialDelayAndTailTimes();
    void propertyChanged(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element);

    // properties
    PropertyInfo getPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope,
                                 AudioUnitElement element) const;
    const Bus& busForFormat(AudioUnitScope scope, AudioUnitElement element) const;
    void writeProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data,
                       UInt32 callerSize, UInt32& size);
    void setHostCallbacks(const void* data, UInt32 size);
    void setConnection(AudioUnitElement element, const AudioUnitConnection& connection);
    void setRenderCallback(AudioUnitElement element, const AURenderCallbackStruct& callback);

    // render path, host time, format changes
    bool collectInputAudio(UInt32 frames, float** inputs, const AudioTimeStamp* timeStamp, OSStatus& status);
    void renderOutput(UInt32 frames, float** inputs, float** outputs, bool inputSilent);
    void updateVSTTimeInfo(const AudioTimeStamp& timeStamp);
    void notifyRender(AudioUnitRenderActionFlags* action, const AudioTimeStamp* timeStamp, UInt32 bus,
                      UInt32 frames, AudioBufferList* ioData);
    void updateSampleRate(Float64 rate);
    void updateFormat(AudioUnitScope scope, AudioUnitElement element,
                      const AudioStreamBasicDescription& format);
    void updateMaxFramesPerSlice(UInt32 frames);
    void reallocateIOBuffers(UInt32 frames);
    float* channelBuffer(int channel) const {
        return channelBuffers[static_cast<std::size_t>(channel)].get();
    }

    // presets
    void loadPluginNativeAUPresetData(CFDictionaryRef dictionary);
    void loadOriginalAmbrelAUPreset(CFDictionaryRef dictionary);
    void getFactoryPresets();
    void updateCurrentAUPreset();
    void updateCurrentVSTProgramName(CFStringRef name);
    void getCurrentPreset(AudioUnitPropertyID id, void* data, UInt32 callerSize, UInt32& size);
    void setCurrentPreset(const void* data, UInt32 size);
    void notifyPresetChanged();

    // identity
    AudioComponentInstance instance;
    AudioComponentDescription description;
    HostKind hostKind = OtherHost;

    // links into the plug-in (not owned)
    const PluginProperties* properties;
    DspEngine* engine;
    Parameters* parameters;
    PluginCore* core;
    PresetManager* presetManager;
    std::unique_ptr<VSTPlugIn> vstPlugIn;

    // audio format
    Float64 sampleRate = kDefaultSampleRate;
    AudioStreamBasicDescription streamFormat{};
    UInt32 maxFramesPerSlice = kDefaultMaxFramesPerSlice;
    Float64 lastRenderSampleTime = kNoSampleTime;
    Float64 latencySeconds = 0.0;
    Float64 tailSeconds = 0.0;

    // buses and channels
    std::array<Bus, kMaxChannels> inputBuses{};
    std::array<Bus, kMaxChannels> outputBuses{};
    int inputBusCount = 0;
    int outputBusCount = 0;
    std::array<InputSource, kMaxChannels> inputSources{};
    std::vector<AUChannelInfo> channelConfigurations;
    std::array<std::unique_ptr<float[]>, kMaxChannels> channelBuffers;
    int channelBufferCount = 0;

    // parameters
    std::vector<AudioUnitParameterID> mappedParameterIds;
    std::vector<AudioUnitParameterInfo> parameterInfo;

    // listeners and host callbacks
    std::array<PropertyListener, kMaxPropertyListeners> propertyListeners{};
    std::size_t propertyListenerCount = 0;
    std::array<RenderNotification, kMaxRenderNotifications> renderNotifications{};
    std::size_t renderNotificationCount = 0;
    HostCallbackInfo hostCallbacks{};

    // MIDI
    std::unique_ptr<VstMidiEvent[]> midiEvents;
    std::unique_ptr<MidiEventList> midiEventList;
    std::size_t midiEventCount = 0;
    bool midiWanted = false;

    // presets
    std::vector<AUPreset> factoryPresetRecords;
    CFMutableArrayRef factoryPresets = nullptr;
    AUPreset currentPreset{-1, nullptr};

    // the Cocoa view shown now (the host owns it; it points back here through its "ambrel" variable)
    id view = nullptr;

    // idle timer, time record, effect traits
    EventLoopTimerUPP idleTimerUPP = nullptr;
    EventLoopTimerRef idleTimer = nullptr;
    VstTimeInfo timeInfo{};
    bool hasTail = false;
    bool bypassSupported = false;
    bool bypassOn = false;
    bool registered = false;
};

template <class PinQuery>
int AmbrelComponent::groupChannels(int channelCount, bool groupEveryPin, PinQuery&& pin,
                                   std::array<Bus, kMaxChannels>& buses) {
    int count = 0;
    int previousWidth = 0;
    for (int first = 0; first < channelCount && count < kMaxChannels;) {
        const PinAnswer answer = pin(first);
        int width;
        if (first == 0 || groupEveryPin)
            width = answer.answered ? (answer.stereo ? 2 : 1) : (channelCount % 2 == 0 ? 2 : 1);
        else
            width = previousWidth;
        // A pin reaching past the last channel would leave the last bus half outside the effect.
        if (first + width > channelCount) break;
        Bus& bus = buses[static_cast<std::size_t>(count)];
        bus.firstChannel = first;
        bus.width = width;
        bus.activeChannels = width;
        bus.name = answer.answered && answer.label != nullptr
                       ? CFStringCreateWithCString(kCFAllocatorDefault, answer.label, kCFStringEncodingUTF8)
                       : nullptr;
        ++count;
        previousWidth = width;
        first += width;
    }
    return count;
}
