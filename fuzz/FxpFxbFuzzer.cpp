// FXP/FXB program and bank data of any bytes, carried by a version-1 class-info dictionary as older Audio
// Unit presets carry it. Properties: nothing crashes, leaks or reads past the data; the answer is success
// or the documented invalid-value status; the plug-in only ever holds normalised values.

#include "FuzzAudioUnit.h"
#include "FuzzCheck.h"
#include "FuzzEnvironment.h"

#include "PlatformStandIn.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

std::unique_ptr<fuzzing::FuzzAudioUnit> unit;
int inputsOnUnit = 0;
long liveAtOpen = 0; // CF objects alive before the current unit was opened

void setNumber(CFMutableDictionaryRef dictionary, const char* name, SInt32 value) {
    CFStringRef key = CFStringCreateWithCString(kCFAllocatorDefault, name, kCFStringEncodingUTF8);
    CFNumberRef number = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &value);
    CFDictionarySetValue(dictionary, key, number);
    CFRelease(number);
    CFRelease(key);
}

void setValue(CFMutableDictionaryRef dictionary, const char* name, CFTypeRef value) {
    CFStringRef key = CFStringCreateWithCString(kCFAllocatorDefault, name, kCFStringEncodingUTF8);
    CFDictionarySetValue(dictionary, key, value);
    CFRelease(value);
    CFRelease(key);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::setUpFuzzEnvironment();
    fuzzing::FuzzAudioUnit::registerComponent();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (fuzzing::fuzzHome().empty()) LLVMFuzzerInitialize(nullptr, nullptr);
    // Loading adds a project program (and a refusal a log message), by design, so a unit is shared by a
    // bounded number of inputs (libFuzzer's per-input leak check is off for this target; leaks still
    // show at exit). Closing a unit must leave no CF object behind.
    if (!unit || ++inputsOnUnit > 1000) {
        if (unit) {
            unit.reset();
            FUZZ_CHECK(PlatformStandIn::liveCFObjectCount() == liveAtOpen,
                       "a closed unit leaves no CF object");
        }
        liveAtOpen = PlatformStandIn::liveCFObjectCount();
        unit = std::make_unique<fuzzing::FuzzAudioUnit>();
        inputsOnUnit = 0;
    }
    const long liveBefore = PlatformStandIn::liveCFObjectCount();
    CFMutableDictionaryRef classInfo = CFDictionaryCreateMutable(
        kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    setNumber(classInfo, "version", 1);
    setNumber(classInfo, "type", static_cast<SInt32>(kAudioUnitType_Effect));
    setNumber(classInfo, "subtype", static_cast<SInt32>(fuzzing::FuzzAudioUnit::kSubtype));
    setNumber(classInfo, "manufacturer", static_cast<SInt32>(fuzzing::FuzzAudioUnit::kManufacturer));
    setValue(classInfo, "name",
             CFStringCreateWithCString(kCFAllocatorDefault, "fuzz", kCFStringEncodingUTF8));
    // The data lives in a CF object of exactly its size, so any read past it is caught.
    setValue(classInfo, "vstdata", CFDataCreate(kCFAllocatorDefault, data, static_cast<CFIndex>(size)));

    const OSStatus status = unit->setClassInfo(classInfo);
    CFRelease(classInfo);
    FUZZ_CHECK(status == noErr || status == kAudioUnitErr_InvalidPropertyValue, "a documented status");
    unit->checkValues();
    FUZZ_CHECK(PlatformStandIn::liveCFObjectCount() == liveBefore, "no CF object is leaked or over-released");
    return 0;
}
