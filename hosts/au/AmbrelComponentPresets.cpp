// AmbrelComponent: class-info dictionaries (written as version 2, read as version 2 or as version 1 with
// FXP/FXB data), the factory preset list, and the current/present preset.

#include "AmbrelComponent.h"

#include "AmbrelException.h"
#include "FormatException.h"
#include "LogLine.h"
#include "MacOSException.h"
#include "PluginCore.h"
#include "PresetManager.h"
#include "Program.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Dictionary keys, as hosts store them in their projects.
CFStringRef versionKey() {
    return CFSTR("version");
}
CFStringRef typeKey() {
    return CFSTR("type");
}
CFStringRef subtypeKey() {
    return CFSTR("subtype");
}
CFStringRef manufacturerKey() {
    return CFSTR("manufacturer");
}
CFStringRef nameKey() {
    return CFSTR("name");
}
CFStringRef dataKey() {
    return CFSTR("data");
}
CFStringRef programNumberKey() {
    return CFSTR("ProgramNumber");
}
CFStringRef vstDataKey() {
    return CFSTR("vstdata");
}

constexpr std::size_t kMaxProgramNameChars = 24;
constexpr CFIndex kProgramNameBufferBytes = 2048;

// Releases a CF object at the end of a scope unless handed on.
template <class Ref>
class CFHolder {
public:
    explicit CFHolder(Ref ref) : ref(ref) {}
    ~CFHolder() {
        if (ref != nullptr) CFRelease(ref);
    }
    CFHolder(const CFHolder&) = delete;
    CFHolder& operator=(const CFHolder&) = delete;
    Ref get() const { return ref; }
    Ref release() {
        Ref handedOn = ref;
        ref = nullptr;
        return handedOn;
    }

private:
    Ref ref;
};

// Text that is not UTF-8 cannot become a CFString; it is written as empty text then.
CFStringRef createString(const std::string& text) {
    CFStringRef string = CFStringCreateWithCString(kCFAllocatorDefault, text.c_str(), kCFStringEncodingUTF8);
    return string != nullptr ? string
                             : CFStringCreateWithCString(kCFAllocatorDefault, "", kCFStringEncodingUTF8);
}

void setNumber(CFMutableDictionaryRef dictionary, CFStringRef key, SInt32 value) {
    CFHolder<CFNumberRef> number(CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &value));
    CFDictionarySetValue(dictionary, key, number.get());
}

// ---- checked reading (the dictionary comes from a project file)

CFTypeRef requireValue(CFDictionaryRef dictionary, CFStringRef key) {
    CFTypeRef value = CFDictionaryGetValue(dictionary, key);
    if (value == nullptr) throw AmbrelException("Missing key in dictionary");
    return value;
}

template <class Ref>
Ref requireType(CFTypeRef value, CFTypeID type) {
    if (CFGetTypeID(value) != type) throw FormatException("Value in dictionary is not of expected type");
    return static_cast<Ref>(value);
}

CFNumberRef requireNumber(CFDictionaryRef dictionary, CFStringRef key) {
    return requireType<CFNumberRef>(requireValue(dictionary, key), CFNumberGetTypeID());
}

// False for a number that is no whole 64-bit value (a fraction, NaN, out of range).
bool wholeNumber(CFNumberRef number, SInt64& value) {
    value = 0;
    return CFNumberGetValue(number, kCFNumberSInt64Type, &value);
}

// Codes are written as signed 32-bit numbers; one stored unsigned means the same code.
void requireCode(CFDictionaryRef dictionary, CFStringRef key, OSType code) {
    SInt64 value = 0;
    const bool whole = wholeNumber(requireNumber(dictionary, key), value);
    if (!whole || (value != static_cast<SInt32>(code) && value != static_cast<SInt64>(code)))
        throw FormatException("Data in dictionary is not of expected value");
}

} // namespace

// ---- class info

CFMutableDictionaryRef AmbrelComponent::createAUPresetOfCurrentProgram() {
    CFHolder<CFMutableDictionaryRef> dictionary(CFDictionaryCreateMutable(
        kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
    if (dictionary.get() == nullptr) throw std::bad_alloc();
    setNumber(dictionary.get(), versionKey(), 2);
    setNumber(dictionary.get(), typeKey(), static_cast<SInt32>(description.componentType));
    setNumber(dictionary.get(), subtypeKey(), static_cast<SInt32>(description.componentSubType));
    setNumber(dictionary.get(), manufacturerKey(), static_cast<SInt32>(description.componentManufacturer));
    Program* program = core->getProgramForProjectSave();
    CFHolder<CFStringRef> name(createString(program != nullptr ? program->getName() : std::string()));
    CFHolder<CFStringRef> data(createString(presetManager->getYamlChunkForProgram(program)));
    CFDictionarySetValue(dictionary.get(), nameKey(), name.get());
    CFDictionarySetValue(dictionary.get(), dataKey(), data.get());
    return dictionary.release();
}

void AmbrelComponent::loadAUPreset(CFTypeRef classInfo) {
    if (classInfo == nullptr || CFGetTypeID(classInfo) != CFDictionaryGetTypeID())
        throw FormatException("Invalid AUPreset format");
    const auto dictionary = static_cast<CFDictionaryRef>(classInfo);
    requireCode(dictionary, typeKey(), description.componentType);
    requireCode(dictionary, subtypeKey(), description.componentSubType);
    requireCode(dictionary, manufacturerKey(), description.componentManufacturer);
    SInt64 version = 0;
    const bool whole = wholeNumber(requireNumber(dictionary, versionKey()), version);
    if (whole && version == 2)
        loadPluginNativeAUPresetData(dictionary);
    else if (whole && version == 1)
        loadOriginalAmbrelAUPreset(dictionary);
    else
        throw FormatException("Unrecognised AU preset format");
}

void AmbrelComponent::loadPluginNativeAUPresetData(CFDictionaryRef dictionary) {
    const auto text = requireType<CFStringRef>(requireValue(dictionary, dataKey()), CFStringGetTypeID());
    // A UTF-16 length beyond the chunk limit cannot hold a preset document; nothing is converted.
    const CFIndex length = CFStringGetLength(text);
    if (length > PluginCore::kMaxChunkBytes) {
        Platform::LogLine(core->getLogger())
            << "Host chunk is too large to be a preset (" << length << " characters)";
        return;
    }
    std::string utf8;
    if (const char* direct = CFStringGetCStringPtr(text, kCFStringEncodingUTF8)) {
        utf8 = direct;
    } else {
        const CFIndex capacity = CFStringGetMaximumSizeForEncoding(length, kCFStringEncodingUTF8) + 1;
        if (capacity > 0) {
            std::vector<char> buffer(static_cast<std::size_t>(capacity));
            if (CFStringGetCString(text, buffer.data(), capacity, kCFStringEncodingUTF8))
                utf8 = buffer.data();
        }
    }
    // The core logs why it refuses a text; the property set succeeds all the same.
    core->setChunk(utf8.data(),
                   static_cast<std::int32_t>(
                       std::min<std::size_t>(utf8.size(), std::numeric_limits<std::int32_t>::max())),
                   false);
}

void AmbrelComponent::loadOriginalAmbrelAUPreset(CFDictionaryRef dictionary) {
    if (CFTypeRef value = CFDictionaryGetValue(dictionary, programNumberKey())) {
        SInt64 program = 0;
        wholeNumber(requireType<CFNumberRef>(value, CFNumberGetTypeID()),
                    program); // saturated when not whole
        if (program < 0 || program >= vstPlugIn->getNumPrograms()) program = 0;
        vstPlugIn->dispatch(effSetProgram, 0, static_cast<VstIntPtr>(program));
    }
    requireType<CFStringRef>(requireValue(dictionary, nameKey()), CFStringGetTypeID()); // not applied
    const auto data = requireType<CFDataRef>(requireValue(dictionary, vstDataKey()), CFDataGetTypeID());
    vstPlugIn->loadFXPOrFXB(static_cast<std::size_t>(std::max<CFIndex>(CFDataGetLength(data), 0)),
                            CFDataGetBytePtr(data));
}

// ---- factory presets

// Built once; presets added later are offered when the plug-in is opened again.
void AmbrelComponent::getFactoryPresets() {
    try {
        const std::vector<std::string>& names = presetManager->getIndexedFactoryProgramNames();
        factoryPresets = CFArrayCreateMutable(kCFAllocatorDefault, 0, nullptr); // elements are AUPreset*
        factoryPresetRecords.reserve(names.size()); // the array points into it: it must never move
        for (std::size_t i = 0; i < names.size(); ++i) {
            CFHolder<CFStringRef> name(createString(names[i]));
            AUPreset* slot = factoryPresetRecords.data() + factoryPresetRecords.size();
            CFArrayAppendValue(factoryPresets, slot);
            factoryPresetRecords.push_back(AUPreset{static_cast<SInt32>(i), name.release()});
        }
    } catch (...) {
        // The list keeps what was built.
    }
}

// ---- current and present preset

void AmbrelComponent::updateCurrentAUPreset() {
    CFStringRef name = createString(presetManager->getCurrentProgramName());
    if (currentPreset.presetName != nullptr) CFRelease(currentPreset.presetName);
    currentPreset = AUPreset{-1, name};
}

void AmbrelComponent::updateCurrentVSTProgramName(CFStringRef name) {
    char buffer[kProgramNameBufferBytes];
    const char* text = CFStringGetCStringPtr(name, kCFStringEncodingUTF8);
    if (text == nullptr) {
        if (!CFStringGetCString(name, buffer, sizeof buffer, kCFStringEncodingUTF8)) return;
        text = buffer;
    }
    char programName[kMaxProgramNameChars + 1];
    std::size_t n = 0;
    for (; n < kMaxProgramNameChars && text[n] != 0; ++n)
        programName[n] = text[n];
    programName[n] = 0;
    vstPlugIn->dispatch(effSetProgramName, 0, 0, programName);
}

void AmbrelComponent::notifyPresetChanged() {
    propertyChanged(kAudioUnitProperty_CurrentPreset, kAudioUnitScope_Global, 0);
    propertyChanged(kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0);
}

// The present preset's name is the caller's to release; the (older) current preset's is not.
void AmbrelComponent::getCurrentPreset(AudioUnitPropertyID id, void* data, UInt32 callerSize, UInt32& size) {
    if (callerSize < sizeof(AUPreset)) {
        std::memcpy(data, &currentPreset.presetNumber, sizeof(SInt32));
        size = sizeof(SInt32);
        return;
    }
    if (id == kAudioUnitProperty_PresentPreset && currentPreset.presetName != nullptr)
        CFRetain(currentPreset.presetName);
    std::memcpy(data, &currentPreset, sizeof currentPreset);
    size = sizeof(AUPreset);
}

void AmbrelComponent::setCurrentPreset(const void* data, UInt32 size) {
    SInt32 number = 0;
    std::memcpy(&number, data, sizeof number);
    if (number >= 0) {
        if (static_cast<std::size_t>(number) >= factoryPresetRecords.size())
            throw MacOSException(kAudioUnitErr_InvalidPropertyValue);
        core->selectFactoryProgramByIndex(static_cast<unsigned long>(number));
        const AUPreset& chosen = factoryPresetRecords[static_cast<std::size_t>(number)];
        if (chosen.presetName != nullptr) CFRetain(chosen.presetName);
        if (currentPreset.presetName != nullptr) CFRelease(currentPreset.presetName);
        currentPreset = chosen;
        notifyPresetChanged();
        return;
    }
    if (size >= sizeof(AUPreset)) {
        AUPreset preset;
        std::memcpy(&preset, data, sizeof preset);
        if (preset.presetName != nullptr) {
            if (CFGetTypeID(preset.presetName) != CFStringGetTypeID())
                throw MacOSException(kAudioUnitErr_InvalidPropertyValue);
            updateCurrentVSTProgramName(preset.presetName);
        }
    }
    updateCurrentAUPreset();
    notifyPresetChanged();
}
