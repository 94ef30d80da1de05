#pragma once

// A stand-in Audio Unit host for the component: registers AmbrelV2Factory with the platform layer, opens
// instances through AudioComponentInstanceNew and talks to them only through the platform's host-side
// calls (AudioUnitGetProperty, AudioUnitRender, MusicDeviceMIDIEvent, ...). Tests reach behind the
// interface (AmbrelComponent::fromInstance) only to see what no host can see: the engine, the core.

#include "AmbrelComponent.h"
#include "PlatformStandIn.h"

#include <AudioToolbox/AudioToolbox.h>
#include <CoreGraphics/CGGeometry.h>
#include <objc/runtime.h>

#include <string>
#include <vector>

extern "C" AudioComponentPlugInInterface* AmbrelV2Factory(const AudioComponentDescription* inDesc);

namespace austandin {

constexpr OSType kSubtype = 0x43767174;      // 'Cvqt'
constexpr OSType kManufacturer = 0x516C6D6B; // 'Qlmk'
constexpr AudioComponentDescription kEffect{kAudioUnitType_Effect, kSubtype, kManufacturer, 0, 0};
constexpr AudioComponentDescription kMusicDevice{kAudioUnitType_MusicDevice, kSubtype, kManufacturer, 0, 0};

// The component registered under kEffect / kMusicDevice (once per process). Factory presets come from the
// build's resource folder.
AudioComponent effectComponent();
AudioComponent musicDeviceComponent();
// A component whose effect has `outputs` output channels: the same plug-in with a widened identity, so
// that bus grouping and multi-bus rendering can be seen. Registered once per (type, outputs).
AudioComponent wideComponent(OSType type, int outputs);

class RecordingEditor;

// The plug-in with `editor` in place of its own editor (null: an effect without any), so that the view is
// tested the same before and after the plug-in has an editor of its own. The choice applies to the next
// unit opened from the returned component; the editor must outlive that unit.
AudioComponent componentWithEditor(RecordingEditor* editor);

// One open instance, disposed with the object.
class Unit {
public:
    explicit Unit(AudioComponent component = effectComponent());
    ~Unit();
    Unit(const Unit&) = delete;
    Unit& operator=(const Unit&) = delete;

    OSStatus openStatus() const { return status; }
    AudioUnit get() const { return unit; }
    operator AudioUnit() const { return unit; }
    AmbrelComponent& component() const;

    template <class T>
    OSStatus getProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, T& value,
                         UInt32 size = sizeof(T)) const {
        return AudioUnitGetProperty(unit, id, scope, element, &value, &size);
    }
    template <class T>
    OSStatus setProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                         const T& value, UInt32 size = sizeof(T)) const {
        return AudioUnitSetProperty(unit, id, scope, element, &value, size);
    }
    // The normalised value the plug-in's current program holds.
    float programValue(int index) const;
    std::string programName() const;
    std::string programCategory() const;

private:
    AudioUnit unit = nullptr;
    OSStatus status = noErr;
};

// Non-interleaved float buffers of a host, and the buffer list describing them.
class HostBuffers {
public:
    HostBuffers(UInt32 channels, UInt32 frames);
    // withData false: the list carries null data pointers, so the unit supplies its own buffers.
    AudioBufferList* list(bool withData = true);
    float* channel(UInt32 index) { return samples[index].data(); }
    const std::vector<float>& channelSamples(UInt32 index) const { return samples[index]; }

private:
    std::vector<std::vector<float>> samples;
    std::vector<unsigned char> storage;
    UInt32 frames;
};

AudioTimeStamp timeStamp(Float64 sampleTime);

// An input render callback playing a signal (the same on every channel) and counting its calls.
struct InputSignal {
    std::vector<float> samples; // indexed by absolute sample time; silence beyond
    int calls = 0;
    OSStatus result = noErr;
    AURenderCallbackStruct callbackStruct() { return AURenderCallbackStruct{&InputSignal::render, this}; }
    static OSStatus render(void* refCon, AudioUnitRenderActionFlags* flags, const AudioTimeStamp* timeStamp,
                           UInt32 bus, UInt32 frames, AudioBufferList* ioData);
};

// Recorded notifications of one kind, filtered.
std::vector<AudioUnitEvent> recordedEvents(AudioUnitEventType type);
std::vector<AudioUnitParameter> recordedParameterNotifications();

// A class-info dictionary as a host stores it: the description's codes and the version; the caller adds
// the rest with setEntry. Owned by the caller.
CFMutableDictionaryRef classInfo(const AudioComponentDescription& description, SInt32 version);
// Sets (value non-null) or removes one entry; the value is released (the dictionary keeps its own).
void setEntry(CFMutableDictionaryRef dictionary, const char* key, CFTypeRef value);
CFStringRef makeString(const std::string& text);
CFNumberRef makeNumber(SInt32 value);
CFNumberRef makeNumber(Float64 value);
CFDataRef makeData(const std::vector<unsigned char>& bytes);
std::string text(CFStringRef string);

// ---- the editor's Cocoa view, as a host shows it

struct CocoaViewInfo {
    std::string bundlePath;
    bool bundleIsFolder = false;
    std::string factoryClass;
};
// Reads kAudioUnitProperty_CocoaUI (global scope) and releases the URL and class name it got, as a host
// does; returns the property's status.
OSStatus readCocoaViewInfo(const Unit& unit, CocoaViewInfo& info);
// What a host does to show the editor, inside one autorelease pool (one event): reads the property, finds
// the factory class by name, checks that it adopts AUCocoaUIBase, makes a factory, asks it for a view for
// the unit and keeps the view. Returns the host's reference to the view (give it back with releaseView),
// or nil when any step fails.
id openCocoaView(const Unit& unit, CGSize proposedSize = CGSizeMake(400, 300));
void releaseView(id view);
CGSize frameSize(id view);
// The component the view points back to (its "ambrel" variable), null once detached.
void* viewOwner(id view);

// A preset YAML document with the given values (index → normalised value); others keep their defaults.
std::string presetDocument(const Unit& unit, const std::string& name,
                           const std::vector<std::pair<int, float>>& values);

} // namespace austandin
