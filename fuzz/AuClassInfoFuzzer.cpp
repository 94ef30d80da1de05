// The Audio Unit class-info reader (kAudioUnitProperty_ClassInfo) with property lists built from the
// bytes: mostly dictionaries close to what a host saves (both versions, right or wrong codes, numbers of
// every kind, strings that are not UTF-8, data of any length), sometimes anything at all. Properties:
// nothing crashes, leaks (memory or CF objects) or reaches the host as an exception; the answer is one of
// the documented statuses; the plug-in only ever holds normalised values; a saved class info restores.

#include "FuzzAudioUnit.h"
#include "FuzzCheck.h"
#include "FuzzEnvironment.h"
#include "FuzzInput.h"

#include "PlatformStandIn.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

const char* const kKeys[] = {"version", "type", "subtype",       "manufacturer",
                             "name",    "data", "ProgramNumber", "vstdata"};

CFTypeRef createValue(fuzzing::FuzzInput& input, int depth);

CFNumberRef createNumber(fuzzing::FuzzInput& input) {
    switch (input.byte() % 4) {
    case 0: {
        const SInt32 value = input.i32();
        return CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &value);
    }
    case 1: {
        const SInt64 value =
            static_cast<SInt64>((static_cast<std::uint64_t>(input.u32()) << 32) | input.u32());
        return CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt64Type, &value);
    }
    case 2: {
        const Float64 value = input.anyDouble();
        return CFNumberCreate(kCFAllocatorDefault, kCFNumberFloat64Type, &value);
    }
    default: {
        const SInt32 value = static_cast<SInt32>(input.below(4)); // small: versions, program numbers
        return CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &value);
    }
    }
}

CFNumberRef createCode(fuzzing::FuzzInput& input, OSType code) {
    const std::uint8_t kind = input.byte();
    if (kind < 200) {
        const SInt32 value = static_cast<SInt32>(code);
        return CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &value);
    }
    if (kind < 220) {
        const SInt64 value = static_cast<SInt64>(code); // stored unsigned
        return CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt64Type, &value);
    }
    return createNumber(input);
}

CFDictionaryRef createDictionary(fuzzing::FuzzInput& input, int depth) {
    CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(
        kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    const std::size_t entries = input.below(10);
    for (std::size_t i = 0; i < entries && !input.empty(); ++i) {
        const std::uint8_t keyKind = input.byte();
        CFStringRef key = keyKind < 224 ? CFStringCreateWithCString(kCFAllocatorDefault, kKeys[keyKind % 8],
                                                                    kCFStringEncodingUTF8)
                                        : fuzzing::createFuzzString(input.text(16));
        CFTypeRef value = createValue(input, depth + 1);
        if (key != nullptr && value != nullptr) CFDictionarySetValue(dictionary, key, value);
        if (key != nullptr) CFRelease(key);
        if (value != nullptr) CFRelease(value);
    }
    return dictionary;
}

CFTypeRef createValue(fuzzing::FuzzInput& input, int depth) {
    switch (input.byte() % (depth < 3 ? 5 : 3)) {
    case 0:
        return createNumber(input);
    case 1:
        return fuzzing::createFuzzString(input.text(512));
    case 2: {
        const std::string bytes = input.text(1024);
        return CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.data()),
                            static_cast<CFIndex>(bytes.size()));
    }
    case 3:
        return createDictionary(input, depth);
    default: {
        CFMutableArrayRef array = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
        const std::size_t count = input.below(4);
        for (std::size_t i = 0; i < count; ++i) {
            CFTypeRef element = createValue(input, depth + 1);
            if (element != nullptr) {
                CFArrayAppendValue(array, element);
                CFRelease(element);
            }
        }
        return array;
    }
    }
}

void setKey(CFMutableDictionaryRef dictionary, const char* name, CFTypeRef value) {
    CFStringRef key = CFStringCreateWithCString(kCFAllocatorDefault, name, kCFStringEncodingUTF8);
    if (value != nullptr) {
        CFDictionarySetValue(dictionary, key, value);
        CFRelease(value);
    }
    CFRelease(key);
}

// A dictionary shaped like a saved preset: codes mostly right, version 1 or 2, the keys that version
// reads, and now and then one value of another kind or one key left out.
CFDictionaryRef createPresetLike(fuzzing::FuzzInput& input) {
    CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(
        kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    const std::uint8_t shape = input.byte();
    if ((shape & 0x01) == 0) setKey(dictionary, "type", createCode(input, kAudioUnitType_Effect));
    if ((shape & 0x02) == 0)
        setKey(dictionary, "subtype", createCode(input, fuzzing::FuzzAudioUnit::kSubtype));
    if ((shape & 0x04) == 0)
        setKey(dictionary, "manufacturer", createCode(input, fuzzing::FuzzAudioUnit::kManufacturer));
    const bool versionTwo = (shape & 0x08) == 0;
    if ((shape & 0x10) == 0) {
        const SInt32 version = versionTwo ? 2 : 1;
        setKey(dictionary, "version",
               (shape & 0x20) == 0 ? CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &version)
                                   : createNumber(input));
    }
    if (versionTwo) {
        setKey(dictionary, "name", fuzzing::createFuzzString(input.text(64)));
        setKey(dictionary, "data",
               (shape & 0x40) == 0 ? fuzzing::createFuzzString(input.rest()) : createValue(input, 1));
    } else {
        if ((shape & 0x40) != 0) setKey(dictionary, "ProgramNumber", createNumber(input));
        setKey(dictionary, "name",
               (shape & 0x80) == 0 ? fuzzing::createFuzzString(input.text(64)) : createValue(input, 1));
        const std::string_view bytes = input.rest();
        setKey(dictionary, "vstdata",
               CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.data()),
                            static_cast<CFIndex>(bytes.size())));
    }
    return dictionary;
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
    fuzzing::FuzzInput input(data, size);
    const long liveBefore = PlatformStandIn::liveCFObjectCount();
    CFPropertyListRef classInfo =
        (input.byte() & 0x80) == 0 ? createPresetLike(input) : createValue(input, 0);
    const OSStatus status = unit.setClassInfo(classInfo);
    if (classInfo != nullptr) CFRelease(classInfo);
    FUZZ_CHECK(status == noErr || status == kAudioUnitErr_InvalidPropertyValue || status == -32767,
               "a documented status");
    unit.checkValues();

    // Whatever was loaded saves and restores.
    CFPropertyListRef saved = unit.copyClassInfo();
    FUZZ_CHECK(unit.setClassInfo(saved) == noErr, "a saved class info restores");
    CFRelease(saved);
    unit.checkValues();
    FUZZ_CHECK(PlatformStandIn::liveCFObjectCount() == liveBefore, "no CF object is leaked or over-released");
    return 0;
}
