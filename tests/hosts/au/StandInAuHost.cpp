#include "StandInAuHost.h"

#include "AmbrelAUV2.h"
#include "ObjCMessage.h"
#include "Parameters.h"
#include "Platform.h"
#include "PluginCore.h"
#include "PluginFactory.h"
#include "PluginProperties.h"
#include "PresetManager.h"
#include "Program.h"
#include "RecordingEditor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <utility>

namespace austandin {

namespace {

void useBuildResources() {
    static const bool done = [] {
        Platform::setResourceDirectory(CALVANE_RESOURCES_DIR);
        return true;
    }();
    (void)done;
}

AudioComponent registerComponent(const AudioComponentDescription& description, const char* name,
                                 AudioComponentFactoryFunction factory) {
    useBuildResources();
    CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, name, kCFStringEncodingUTF8);
    AudioComponent component = AudioComponentRegister(&description, text, 0x00010000, factory);
    CFRelease(text);
    return component;
}

// ---- widened plug-in: the real instance, presented with more output channels

class WideFactory : public PluginFactory {
public:
    WideFactory(PluginFactory* inner, int outputs) : inner(inner), properties(inner->getProperties()) {
        properties.numOutputs = outputs;
    }
    DspEngine& getDspEngine() override { return inner->getDspEngine(); }
    Parameters& getParameters() override { return inner->getParameters(); }
    const PluginProperties& getProperties() const override { return properties; }
    PluginCore* getPluginInstance() override { return inner->getPluginInstance(); }
    MeteringData& getMeteringData() override { return inner->getMeteringData(); }
    PluginFactory* getInner() const { return inner; }

private:
    PluginFactory* inner; // destroyed by the core's shutdown once the effect owns the instance
    PluginProperties properties;
};

// The wrappers outlive their instances (the core knows only the inner factory).
std::vector<std::unique_ptr<WideFactory>>& wideFactories() {
    static std::vector<std::unique_ptr<WideFactory>> factories;
    return factories;
}

// Open as AmbrelAUV2::Open does, with the output count taken from the description's flags field.
OSStatus wideOpen(void* self, AudioComponentInstance instance) {
    auto* record = static_cast<AmbrelAUV2::PlugInRecord*>(self);
    try {
        auto wide = std::make_unique<WideFactory>(PluginCore::entry(),
                                                  static_cast<int>(record->description->componentFlags));
        AmbrelComponent::FactoryHandle handle(wide.get(), [](PluginFactory* factory) {
            PluginFactory::destroy(static_cast<WideFactory*>(factory)->getInner());
        });
        wideFactories().push_back(std::move(wide));
        record->component = new AmbrelAUV2(instance, *record->description, handle);
        return noErr;
    } catch (...) {
        return -1;
    }
}

AudioComponentPlugInInterface* wideFactory(const AudioComponentDescription* description) {
    AudioComponentPlugInInterface* record = AmbrelV2Factory(description);
    record->Open = &wideOpen;
    return record;
}

// ---- the plug-in with an editor of the test's choosing

constexpr AudioComponentDescription kEditorSeam{kAudioUnitType_Effect, 0x43767165, kManufacturer, 0,
                                                0}; // 'Cvqe'

RecordingEditor* nextEditor = nullptr;

// Open as AmbrelAUV2::Open does, with the editor swapped before the effect is built: the VST adapter
// wraps whichever editor the core holds when it connects.
OSStatus editorSeamOpen(void* self, AudioComponentInstance instance) {
    auto* record = static_cast<AmbrelAUV2::PlugInRecord*>(self);
    RecordingEditor* editor = std::exchange(nextEditor, nullptr);
    try {
        AmbrelComponent::FactoryHandle factory(PluginCore::entry(), PluginFactory::destroy);
        PluginCore* core = factory->getPluginInstance();
        core->setEditorCore(editor);
        if (editor != nullptr) editor->core = core;
        record->component = new AmbrelAUV2(instance, *record->description, factory);
        return noErr;
    } catch (...) {
        return -1;
    }
}

AudioComponentPlugInInterface* editorSeamFactory(const AudioComponentDescription* description) {
    AudioComponentPlugInInterface* record = AmbrelV2Factory(description);
    record->Open = &editorSeamOpen;
    return record;
}

} // namespace

AudioComponent componentWithEditor(RecordingEditor* editor) {
    static AudioComponent component =
        registerComponent(kEditorSeam, "Calvane (editor seam)", &editorSeamFactory);
    nextEditor = editor;
    return component;
}

AudioComponent effectComponent() {
    static AudioComponent component = registerComponent(kEffect, "Calvane (effect)", &AmbrelV2Factory);
    return component;
}

AudioComponent musicDeviceComponent() {
    static AudioComponent component =
        registerComponent(kMusicDevice, "Calvane (music device)", &AmbrelV2Factory);
    return component;
}

AudioComponent wideComponent(OSType type, int outputs) {
    static std::map<std::pair<OSType, int>, AudioComponent> components;
    AudioComponent& component = components[{type, outputs}];
    if (component == nullptr) {
        const AudioComponentDescription description{type, kSubtype, kManufacturer,
                                                    static_cast<UInt32>(outputs), 0};
        component = registerComponent(description, "Calvane (wide)", &wideFactory);
    }
    return component;
}

// ---- Unit

Unit::Unit(AudioComponent component) {
    status = AudioComponentInstanceNew(component, &unit);
}

Unit::~Unit() {
    if (unit != nullptr) {
        EXPECT_EQ(AudioComponentInstanceDispose(unit), noErr);
    }
}

AmbrelComponent& Unit::component() const {
    AmbrelComponent* found = AmbrelComponent::fromInstance(unit);
    if (found == nullptr) throw std::runtime_error("not an open component");
    return *found;
}

float Unit::programValue(int index) const {
    return component().getPluginCore().getPresetManager().getCurrentProgram()->getParameterValue(
        static_cast<std::size_t>(index));
}

std::string Unit::programName() const {
    return component().getPluginCore().getPresetManager().getCurrentProgram()->getName();
}

std::string Unit::programCategory() const {
    return component().getPluginCore().getPresetManager().getCurrentProgram()->getCategory();
}

// ---- buffers and time

HostBuffers::HostBuffers(UInt32 channels, UInt32 frames)
    : samples(channels, std::vector<float>(frames, 0.0f)),
      storage(offsetof(AudioBufferList, mBuffers) + std::max<UInt32>(channels, 1) * sizeof(AudioBuffer)),
      frames(frames) {}

AudioBufferList* HostBuffers::list(bool withData) {
    auto* list = reinterpret_cast<AudioBufferList*>(storage.data());
    list->mNumberBuffers = static_cast<UInt32>(samples.size());
    auto* buffers = reinterpret_cast<AudioBuffer*>(storage.data() + offsetof(AudioBufferList, mBuffers));
    for (std::size_t i = 0; i < samples.size(); ++i)
        buffers[i] = AudioBuffer{1, frames * static_cast<UInt32>(sizeof(float)),
                                 withData ? samples[i].data() : nullptr};
    return list;
}

AudioTimeStamp timeStamp(Float64 sampleTime) {
    AudioTimeStamp stamp{};
    stamp.mSampleTime = sampleTime;
    stamp.mFlags = kAudioTimeStampSampleTimeValid;
    return stamp;
}

OSStatus InputSignal::render(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp* timeStamp,
                             UInt32, UInt32 frames, AudioBufferList* ioData) {
    auto* signal = static_cast<InputSignal*>(refCon);
    ++signal->calls;
    if (signal->result != noErr) return signal->result;
    const auto start = static_cast<std::size_t>(timeStamp->mSampleTime);
    auto* buffers =
        reinterpret_cast<AudioBuffer*>(reinterpret_cast<char*>(ioData) + offsetof(AudioBufferList, mBuffers));
    for (UInt32 b = 0; b < ioData->mNumberBuffers; ++b) {
        auto* data = static_cast<float*>(buffers[b].mData);
        for (UInt32 i = 0; i < frames; ++i)
            data[i] = start + i < signal->samples.size() ? signal->samples[start + i] : 0.0f;
    }
    return noErr;
}

// ---- notifications

std::vector<AudioUnitEvent> recordedEvents(AudioUnitEventType type) {
    std::vector<AudioUnitEvent> events;
    for (const auto& n : PlatformStandIn::recordedNotifications())
        if (n.kind == PlatformStandIn::Notification::Kind::event && n.event.mEventType == type)
            events.push_back(n.event);
    return events;
}

std::vector<AudioUnitParameter> recordedParameterNotifications() {
    std::vector<AudioUnitParameter> parameters;
    for (const auto& n : PlatformStandIn::recordedNotifications())
        if (n.kind == PlatformStandIn::Notification::Kind::parameter) parameters.push_back(n.parameter);
    return parameters;
}

// ---- Cocoa view

OSStatus readCocoaViewInfo(const Unit& unit, CocoaViewInfo& info) {
    AudioUnitCocoaViewInfo raw{};
    const OSStatus status = unit.getProperty(kAudioUnitProperty_CocoaUI, kAudioUnitScope_Global, 0, raw);
    if (status != noErr) return status;
    CFStringRef path = CFURLCopyFileSystemPath(raw.mCocoaAUViewBundleLocation, kCFURLPOSIXPathStyle);
    info.bundlePath = text(path);
    CFRelease(path);
    info.bundleIsFolder = CFURLHasDirectoryPath(raw.mCocoaAUViewBundleLocation) != 0;
    info.factoryClass = text(raw.mCocoaAUViewClass[0]);
    CFRelease(raw.mCocoaAUViewBundleLocation);
    CFRelease(raw.mCocoaAUViewClass[0]);
    return noErr;
}

id openCocoaView(const Unit& unit, CGSize proposedSize) {
    PlatformStandIn::AutoreleasePool event;
    CocoaViewInfo info;
    if (readCocoaViewInfo(unit, info) != noErr) return nullptr;
    Class factoryClass = objc_getClass(info.factoryClass.c_str());
    if (factoryClass == nullptr || !class_conformsToProtocol(factoryClass, objc_getProtocol("AUCocoaUIBase")))
        return nullptr;
    id factory = ObjC::send<id>(ObjC::send<id>(ObjC::object(factoryClass), "alloc"), "init");
    id view =
        ObjC::send<id, AudioUnit, CGSize>(factory, "uiViewForAudioUnit:withSize:", unit.get(), proposedSize);
    ObjC::send<id>(view, "retain"); // the host's window keeps it
    ObjC::send<void>(factory, "release");
    return view;
}

void releaseView(id view) {
    PlatformStandIn::AutoreleasePool event;
    ObjC::send<void>(view, "release");
}

CGSize frameSize(id view) {
    return ObjC::sendReturningRecord<CGRect>(view, "frame").size;
}

void* viewOwner(id view) {
    void* owner = nullptr;
    object_getInstanceVariable(view, "ambrel", &owner);
    return owner;
}

// ---- presets

CFMutableDictionaryRef classInfo(const AudioComponentDescription& description, SInt32 version) {
    CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(
        kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    setEntry(dictionary, "version", makeNumber(version));
    setEntry(dictionary, "type", makeNumber(static_cast<SInt32>(description.componentType)));
    setEntry(dictionary, "subtype", makeNumber(static_cast<SInt32>(description.componentSubType)));
    setEntry(dictionary, "manufacturer", makeNumber(static_cast<SInt32>(description.componentManufacturer)));
    return dictionary;
}

void setEntry(CFMutableDictionaryRef dictionary, const char* key, CFTypeRef value) {
    CFStringRef keyString = makeString(key);
    if (value != nullptr) {
        CFDictionarySetValue(dictionary, keyString, value);
        CFRelease(value);
    } else {
        CFDictionaryRemoveValue(dictionary, keyString);
    }
    CFRelease(keyString);
}

CFStringRef makeString(const std::string& text) {
    return CFStringCreateWithCString(kCFAllocatorDefault, text.c_str(), kCFStringEncodingUTF8);
}

CFNumberRef makeNumber(SInt32 value) {
    return CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &value);
}

CFNumberRef makeNumber(Float64 value) {
    return CFNumberCreate(kCFAllocatorDefault, kCFNumberFloat64Type, &value);
}

CFDataRef makeData(const std::vector<unsigned char>& bytes) {
    return CFDataCreate(kCFAllocatorDefault, bytes.data(), static_cast<CFIndex>(bytes.size()));
}

std::string text(CFStringRef string) {
    if (string == nullptr) return "(null)";
    const CFIndex capacity =
        CFStringGetMaximumSizeForEncoding(CFStringGetLength(string), kCFStringEncodingUTF8) + 1;
    std::vector<char> buffer(static_cast<std::size_t>(capacity));
    if (!CFStringGetCString(string, buffer.data(), capacity, kCFStringEncodingUTF8)) return "(not UTF-8)";
    return buffer.data();
}

std::string presetDocument(const Unit& unit, const std::string& name,
                           const std::vector<std::pair<int, float>>& values) {
    const Parameters& parameters = unit.component().getPluginCore().getParameters();
    std::ostringstream text;
    text << "---\nPreset:\n  product: Calvane\n  version: 1.0.0\n  format: 1\n  name: " << name
         << "\nParams:\n";
    for (const auto& [index, value] : values)
        text << "  " << parameters.getFullName(static_cast<std::size_t>(index)) << ": " << value << "\n";
    return text.str();
}

} // namespace austandin
