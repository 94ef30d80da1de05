#include "FuzzAudioUnit.h"

#include "AmbrelComponent.h"
#include "DspEngine.h"
#include "EchoParameters.h"
#include "FuzzCheck.h"
#include "PlatformStandIn.h"
#include "PluginCore.h"
#include "PresetManager.h"
#include "Program.h"

#include <cmath>
#include <memory>
#include <vector>

extern "C" AudioComponentPlugInInterface* AmbrelV2Factory(const AudioComponentDescription* inDesc);

namespace fuzzing {

namespace {
AudioComponent effectComponent() {
    static AudioComponent component = [] {
        const AudioComponentDescription description{kAudioUnitType_Effect, FuzzAudioUnit::kSubtype,
                                                    FuzzAudioUnit::kManufacturer, 0, 0};
        CFStringRef name =
            CFStringCreateWithCString(kCFAllocatorDefault, "Quillmark: Calvane", kCFStringEncodingUTF8);
        AudioComponent registered = AudioComponentRegister(&description, name, 0x00010000, AmbrelV2Factory);
        CFRelease(name);
        return registered;
    }();
    return component;
}
} // namespace

void FuzzAudioUnit::registerComponent() {
    (void)effectComponent();
}

FuzzAudioUnit::FuzzAudioUnit() {
    FUZZ_CHECK(AudioComponentInstanceNew(effectComponent(), &unit) == noErr, "the component opens");
}

FuzzAudioUnit::~FuzzAudioUnit() {
    AudioComponentInstanceDispose(unit);
}

AmbrelComponent& FuzzAudioUnit::component() const {
    return *AmbrelComponent::fromInstance(unit);
}

OSStatus FuzzAudioUnit::setClassInfo(CFPropertyListRef classInfo) {
    return AudioUnitSetProperty(unit, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &classInfo,
                                sizeof classInfo);
}

CFPropertyListRef FuzzAudioUnit::copyClassInfo() {
    CFPropertyListRef classInfo = nullptr;
    UInt32 size = sizeof classInfo;
    FUZZ_CHECK(AudioUnitGetProperty(unit, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &classInfo,
                                    &size) == noErr,
               "the class info can be saved");
    return classInfo;
}

void FuzzAudioUnit::checkValues() const {
    PluginCore& core = component().getPluginCore();
    const Program* program = core.getPresetManager().getCurrentProgram();
    FUZZ_CHECK(program != nullptr, "a program is current");
    for (int i = 0; i < EchoParameters::kCount; ++i) {
        const float stored = program->getParameterValue(static_cast<std::size_t>(i));
        const float engine = component().getDspEngine().DmVal(i);
        FUZZ_CHECK(std::isfinite(stored) && stored >= 0.0f && stored <= 1.0f, "program values normalised");
        FUZZ_CHECK(std::isfinite(engine) && engine >= 0.0f && engine <= 1.0f, "engine values normalised");
    }
}

CFStringRef createFuzzString(std::string_view bytes) {
    const std::string text(bytes);
    if (text.find('\0') == std::string::npos) {
        if (CFStringRef utf8 =
                CFStringCreateWithCString(kCFAllocatorDefault, text.c_str(), kCFStringEncodingUTF8))
            return utf8;
    }
    std::vector<UniChar> units(bytes.size() / 2);
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<UniChar>(static_cast<unsigned char>(bytes[2 * i]) << 8 |
                                        static_cast<unsigned char>(bytes[2 * i + 1]));
    return CFStringCreateWithCharacters(kCFAllocatorDefault, units.data(),
                                        static_cast<CFIndex>(units.size()));
}

FuzzAudioUnit& unitForNextInput() {
    static std::unique_ptr<FuzzAudioUnit> unit;
    static int inputsOnUnit = 0;
    static long liveAtOpen = 0; // CF objects alive before the current unit was opened
    if (!unit || ++inputsOnUnit > 1000) {
        if (unit) {
            unit.reset();
            FUZZ_CHECK(PlatformStandIn::liveCFObjectCount() == liveAtOpen,
                       "a closed unit leaves no CF object");
        }
        liveAtOpen = PlatformStandIn::liveCFObjectCount();
        unit = std::make_unique<FuzzAudioUnit>();
        inputsOnUnit = 0;
    }
    return *unit;
}

} // namespace fuzzing
