// FXP/FXB program and bank data of any bytes, carried by a version-1 class-info dictionary as older Audio
// Unit presets carry it. Properties: nothing crashes, leaks or reads past the data; the answer is success
// or the documented invalid-value status; the plug-in only ever holds normalised values.

#include "FuzzAudioUnit.h"
#include "FuzzCheck.h"
#include "FuzzEnvironment.h"

#include "PlatformStandIn.h"

#include <cstddef>
#include <cstdint>

namespace {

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
    fuzzing::FuzzAudioUnit& unit = fuzzing::unitForNextInput();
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

    const OSStatus status = unit.setClassInfo(classInfo);
    CFRelease(classInfo);
    FUZZ_CHECK(status == noErr || status == kAudioUnitErr_InvalidPropertyValue, "a documented status");
    unit.checkValues();
    FUZZ_CHECK(PlatformStandIn::liveCFObjectCount() == liveBefore, "no CF object is leaked or over-released");
    return 0;
}
