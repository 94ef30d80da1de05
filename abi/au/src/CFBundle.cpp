// Stand-in CFBundle: only the main bundle exists, described by an info dictionary that a test fills
// through PlatformStandIn (the process has no bundle of its own on Linux).

#include "CFObjects.h"
#include "PlatformStandIn.h"

#include <mutex>

namespace {

// The main bundle and its dictionary live for the whole process; only their values come and go.
struct MainBundle {
    std::mutex mutex;
    // Created once and kept even while the bundle counts as removed, so a pointer obtained earlier
    // stays valid.
    __CFBundle* bundle = new __CFBundle;
    // When false, CFBundleGetMainBundle returns null although the object still exists.
    bool present = true;
};

MainBundle& mainBundle() {
    static auto* state = new MainBundle; // never destroyed: may be asked from static destructors
    return *state;
}

__CFBundle* asBundle(CFBundleRef bundle, const char* caller) {
    return CFRuntimeBase::as<__CFBundle>(bundle, kCFStandInBundleTypeID, caller);
}

// A null text leaves the key unset rather than storing an empty string.
void setInfoText(CFMutableDictionaryRef info, CFStringRef key, const char* text) {
    if (text == nullptr) return;
    CFStringRef value = CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingUTF8);
    if (value == nullptr) return;
    CFDictionarySetValue(info, key, value);
    // The dictionary has retained the string itself, so the reference from creation must be
    // dropped or it would leak.
    CFRelease(value);
}

} // namespace

// The bundle and its dictionary are both immortal. The dictionary is mutable because the
// PlatformStandIn setters edit it in place, and its callbacks retain the keys and values.
__CFBundle::__CFBundle()
    : CFRuntimeBase(kCFStandInBundleTypeID, true),
      info(new __CFDictionary(&kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks, true, true)) {
}

extern "C" {

const CFStringRef kCFBundleIdentifierKey = CFSTR("CFBundleIdentifier");
const CFStringRef kCFBundleVersionKey = CFSTR("CFBundleVersion");
const CFStringRef kCFBundleNameKey = CFSTR("CFBundleName");

CFTypeID CFBundleGetTypeID(void) {
    return kCFStandInBundleTypeID;
}

// Returns a borrowed reference; the caller does not release it.
CFBundleRef CFBundleGetMainBundle(void) {
    MainBundle& state = mainBundle();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.present ? state.bundle : nullptr;
}

CFStringRef CFBundleGetIdentifier(CFBundleRef bundle) {
    const void* value =
        CFDictionaryGetValue(asBundle(bundle, "CFBundleGetIdentifier")->info, kCFBundleIdentifierKey);
    // setMainBundleInfoValue accepts any CF type under this key, so a value that is not a string
    // is reported as no identifier.
    return value != nullptr && CFGetTypeID(value) == CFStringGetTypeID() ? static_cast<CFStringRef>(value)
                                                                         : nullptr;
}

CFTypeRef CFBundleGetValueForInfoDictionaryKey(CFBundleRef bundle, CFStringRef key) {
    if (key == nullptr) return nullptr;
    return CFDictionaryGetValue(asBundle(bundle, "CFBundleGetValueForInfoDictionaryKey")->info, key);
}

// This is the live dictionary, not a copy: later changes through PlatformStandIn show up in it.
CFDictionaryRef CFBundleGetInfoDictionary(CFBundleRef bundle) {
    return asBundle(bundle, "CFBundleGetInfoDictionary")->info;
}

} // extern "C"

namespace PlatformStandIn {

// Starts from an empty dictionary, so extra values must be set after this call. With a null
// shortVersion, only the identifier is present afterwards. It also brings back a bundle hidden by
// removeMainBundle.
void setMainBundle(const char* identifier, const char* shortVersion) {
    MainBundle& state = mainBundle();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.present = true;
    CFDictionaryRemoveAllValues(state.bundle->info);
    setInfoText(state.bundle->info, kCFBundleIdentifierKey, identifier);
    setInfoText(state.bundle->info, CFSTR("CFBundleShortVersionString"), shortVersion);
}

// A null value removes the key. Whether the bundle counts as present does not change.
void setMainBundleInfoValue(CFStringRef key, CFTypeRef value) {
    MainBundle& state = mainBundle();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (value != nullptr)
        CFDictionarySetValue(state.bundle->info, key, value);
    else
        CFDictionaryRemoveValue(state.bundle->info, key);
}

// Clearing drops the dictionary's references, so a borrowed value read earlier may not outlive
// this call.
void removeMainBundle() {
    MainBundle& state = mainBundle();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.present = false;
    CFDictionaryRemoveAllValues(state.bundle->info);
}

long liveCFObjectCount() {
    return CFRuntimeBase::liveCount();
}

} // namespace PlatformStandIn
