#pragma once

// Stand-in for CoreFoundation: the reference-counted object model and the few object kinds the Audio
// Unit component uses (strings, numbers, data, dictionaries, arrays, URLs, bundles), with the platform's
// names, signatures, constants and ownership rules ("Create"/"Copy" return +1, "Get" returns borrowed).
// Linux builds only; on macOS the system framework takes this header's place.
//
// Index: scalar types · object model · strings · numbers · data · dictionaries · arrays · URLs · bundles
//
// What the Linux implementation does (and does not) do:
// - Objects are real and reference-counted (atomic counts); an object is freed when its count reaches
//   zero. Retaining or releasing null or something that is not a live object aborts with a message, as
//   the platform crashes there too. Allocators are accepted and ignored.
// - Strings hold UTF-8. Only kCFStringEncodingUTF8 and kCFStringEncodingASCII are converted; other
//   encodings make creation return null. Strings made from C strings offer their bytes through
//   CFStringGetCStringPtr; strings made from UTF-16 characters do not (as on the platform, where such a
//   pointer is a favour, not a promise), so callers' fall-back paths can be exercised.
// - Containers are not thread-safe (as on the platform); retain and release are.
// - CFSTR literals are interned, never freed, and ignore retain and release.

#include <MacTypes.h>

#include <cstddef>

extern "C" {

// ---- scalar types

using CFIndex = long;
using CFOptionFlags = unsigned long;
using CFHashCode = unsigned long;
using CFTypeID = unsigned long;
using CFTypeRef = const void*;
using CFPropertyListRef = CFTypeRef; // a string, number, data, dictionary or array

enum : CFIndex { kCFNotFound = -1 };

struct CFRange {
    CFIndex location;
    CFIndex length;
};
inline CFRange CFRangeMake(CFIndex location, CFIndex length) {
    return CFRange{location, length};
}

enum CFComparisonResult : CFIndex {
    kCFCompareLessThan = -1,
    kCFCompareEqualTo = 0,
    kCFCompareGreaterThan = 1,
};

// ---- object model

using CFAllocatorRef = const struct __CFAllocator*;
extern const CFAllocatorRef kCFAllocatorDefault; // null, as on the platform

using CFStringRef = const struct __CFString*;
using CFNumberRef = const struct __CFNumber*;
using CFDataRef = const struct __CFData*;
using CFDictionaryRef = const struct __CFDictionary*;
using CFMutableDictionaryRef = struct __CFDictionary*;
using CFArrayRef = const struct __CFArray*;
using CFMutableArrayRef = struct __CFArray*;
using CFURLRef = const struct __CFURL*;
using CFBundleRef = struct __CFBundle*;

CFTypeRef CFRetain(CFTypeRef cf);
void CFRelease(CFTypeRef cf);
CFIndex CFGetRetainCount(CFTypeRef cf);
CFTypeID CFGetTypeID(CFTypeRef cf);
// Same object, or same kind and same contents (strings, numbers, data, URLs; arrays and dictionaries
// element by element with their own equality callbacks).
Boolean CFEqual(CFTypeRef cf1, CFTypeRef cf2);
CFHashCode CFHash(CFTypeRef cf);

// ---- strings

using CFStringEncoding = UInt32;
enum CFStringBuiltInEncodings : CFStringEncoding {
    kCFStringEncodingMacRoman = 0,
    kCFStringEncodingASCII = 0x0600,
    kCFStringEncodingUTF8 = 0x08000100,
};

using CFStringCompareFlags = CFOptionFlags;
enum : CFOptionFlags {
    kCFCompareCaseInsensitive = 1,
    kCFCompareBackwards = 4,
    kCFCompareAnchored = 8,
    kCFCompareNonliteral = 16,
    kCFCompareLocalized = 32,
    kCFCompareNumerically = 64,
};

CFTypeID CFStringGetTypeID(void);
CFStringRef CFStringCreateWithCString(CFAllocatorRef alloc, const char* cStr, CFStringEncoding encoding);
CFStringRef CFStringCreateWithCharacters(CFAllocatorRef alloc, const UniChar* chars, CFIndex numChars);
CFStringRef CFStringCreateCopy(CFAllocatorRef alloc, CFStringRef theString);
// Length in UTF-16 code units, as on the platform.
CFIndex CFStringGetLength(CFStringRef theString);
// Bytes needed for length UTF-16 units in the encoding, without the terminator.
CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding);
const char* CFStringGetCStringPtr(CFStringRef theString, CFStringEncoding encoding);
// False when the text (with its terminator) does not fit in bufferSize bytes or the encoding cannot hold it.
Boolean CFStringGetCString(CFStringRef theString, char* buffer, CFIndex bufferSize,
                           CFStringEncoding encoding);
// Honours kCFCompareCaseInsensitive (ASCII letters) and kCFCompareNumerically (digit runs compare by
// value, so "8.0.10" > "8.0.9"); other flags are accepted and ignored.
CFComparisonResult CFStringCompare(CFStringRef theString1, CFStringRef theString2,
                                   CFStringCompareFlags compareOptions);

// Constant strings: CFSTR("text") yields one process-lifetime object per distinct text.
CFStringRef __CFStringMakeConstantString(const char* cStr);
#define CFSTR(cStr) __CFStringMakeConstantString("" cStr "")

// ---- numbers

enum CFNumberType : CFIndex {
    kCFNumberSInt8Type = 1,
    kCFNumberSInt16Type = 2,
    kCFNumberSInt32Type = 3,
    kCFNumberSInt64Type = 4,
    kCFNumberFloat32Type = 5,
    kCFNumberFloat64Type = 6,
    kCFNumberCharType = 7,
    kCFNumberShortType = 8,
    kCFNumberIntType = 9,
    kCFNumberLongType = 10,
    kCFNumberLongLongType = 11,
    kCFNumberFloatType = 12,
    kCFNumberDoubleType = 13,
    kCFNumberCFIndexType = 14,
    kCFNumberNSIntegerType = 15,
    kCFNumberCGFloatType = 16,
    kCFNumberMaxType = 16,
};

CFTypeID CFNumberGetTypeID(void);
CFNumberRef CFNumberCreate(CFAllocatorRef allocator, CFNumberType theType, const void* valuePtr);
// The stored kind: the C-named types come back as their sized equivalents (kCFNumberIntType as
// kCFNumberSInt32Type, kCFNumberDoubleType as kCFNumberFloat64Type, ...).
CFNumberType CFNumberGetType(CFNumberRef number);
Boolean CFNumberIsFloatType(CFNumberRef number);
// Converts to the requested type; true only when the conversion lost nothing. Out-of-range values
// saturate, fractions truncate towards zero, NaN becomes 0 for integer types.
Boolean CFNumberGetValue(CFNumberRef number, CFNumberType theType, void* valuePtr);

// ---- data

CFTypeID CFDataGetTypeID(void);
CFDataRef CFDataCreate(CFAllocatorRef allocator, const UInt8* bytes, CFIndex length);
CFIndex CFDataGetLength(CFDataRef theData);
const UInt8* CFDataGetBytePtr(CFDataRef theData);
// The range must lie inside the data (aborts otherwise, as the platform does).
void CFDataGetBytes(CFDataRef theData, CFRange range, UInt8* buffer);

// ---- dictionaries

using CFDictionaryRetainCallBack = const void* (*)(CFAllocatorRef allocator, const void* value);
using CFDictionaryReleaseCallBack = void (*)(CFAllocatorRef allocator, const void* value);
using CFDictionaryCopyDescriptionCallBack = CFStringRef (*)(const void* value);
using CFDictionaryEqualCallBack = Boolean (*)(const void* value1, const void* value2);
using CFDictionaryHashCallBack = CFHashCode (*)(const void* value);

struct CFDictionaryKeyCallBacks {
    CFIndex version;
    CFDictionaryRetainCallBack retain;
    CFDictionaryReleaseCallBack release;
    CFDictionaryCopyDescriptionCallBack copyDescription;
    CFDictionaryEqualCallBack equal;
    CFDictionaryHashCallBack hash;
};

struct CFDictionaryValueCallBacks {
    CFIndex version;
    CFDictionaryRetainCallBack retain;
    CFDictionaryReleaseCallBack release;
    CFDictionaryCopyDescriptionCallBack copyDescription;
    CFDictionaryEqualCallBack equal;
};

// Retain/release with CFRetain/CFRelease, compare with CFEqual. Null callback pointers mean raw pointers:
// no retain, identity comparison. The copy-string key callbacks keep an immutable copy of each key.
extern const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks;
extern const CFDictionaryKeyCallBacks kCFCopyStringDictionaryKeyCallBacks;
extern const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks;

CFTypeID CFDictionaryGetTypeID(void);
CFDictionaryRef CFDictionaryCreate(CFAllocatorRef allocator, const void** keys, const void** values,
                                   CFIndex numValues, const CFDictionaryKeyCallBacks* keyCallBacks,
                                   const CFDictionaryValueCallBacks* valueCallBacks);
// capacity is a hint; 0 means unbounded.
CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef allocator, CFIndex capacity,
                                                 const CFDictionaryKeyCallBacks* keyCallBacks,
                                                 const CFDictionaryValueCallBacks* valueCallBacks);
CFIndex CFDictionaryGetCount(CFDictionaryRef theDict);
const void* CFDictionaryGetValue(CFDictionaryRef theDict, const void* key);
Boolean CFDictionaryGetValueIfPresent(CFDictionaryRef theDict, const void* key, const void** value);
Boolean CFDictionaryContainsKey(CFDictionaryRef theDict, const void* key);
// keys and values may each be null; otherwise each receives GetCount entries in insertion order.
void CFDictionaryGetKeysAndValues(CFDictionaryRef theDict, const void** keys, const void** values);
// Mutation of a dictionary made by CFDictionaryCreate aborts, as on the platform.
void CFDictionarySetValue(CFMutableDictionaryRef theDict, const void* key, const void* value);
void CFDictionaryAddValue(CFMutableDictionaryRef theDict, const void* key, const void* value);
void CFDictionaryRemoveValue(CFMutableDictionaryRef theDict, const void* key);
void CFDictionaryRemoveAllValues(CFMutableDictionaryRef theDict);

// ---- arrays

using CFArrayRetainCallBack = const void* (*)(CFAllocatorRef allocator, const void* value);
using CFArrayReleaseCallBack = void (*)(CFAllocatorRef allocator, const void* value);
using CFArrayCopyDescriptionCallBack = CFStringRef (*)(const void* value);
using CFArrayEqualCallBack = Boolean (*)(const void* value1, const void* value2);

struct CFArrayCallBacks {
    CFIndex version;
    CFArrayRetainCallBack retain;
    CFArrayReleaseCallBack release;
    CFArrayCopyDescriptionCallBack copyDescription;
    CFArrayEqualCallBack equal;
};

// Elements are CF objects, retained while in the array. A null callbacks pointer makes an array of raw
// pointers that it neither retains nor releases (the factory preset list points at AUPreset records).
extern const CFArrayCallBacks kCFTypeArrayCallBacks;

CFTypeID CFArrayGetTypeID(void);
CFArrayRef CFArrayCreate(CFAllocatorRef allocator, const void** values, CFIndex numValues,
                         const CFArrayCallBacks* callBacks);
CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef allocator, CFIndex capacity,
                                       const CFArrayCallBacks* callBacks);
CFIndex CFArrayGetCount(CFArrayRef theArray);
// idx must be in 0 .. count - 1 (aborts otherwise).
const void* CFArrayGetValueAtIndex(CFArrayRef theArray, CFIndex idx);
void CFArrayAppendValue(CFMutableArrayRef theArray, const void* value);
void CFArrayRemoveValueAtIndex(CFMutableArrayRef theArray, CFIndex idx);
void CFArrayRemoveAllValues(CFMutableArrayRef theArray);

// ---- URLs (a file path only: enough for a bundle location)

enum CFURLPathStyle : CFIndex {
    kCFURLPOSIXPathStyle = 0,
};

CFTypeID CFURLGetTypeID(void);
CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef allocator, CFStringRef filePath,
                                       CFURLPathStyle pathStyle, Boolean isDirectory);
CFStringRef CFURLCopyFileSystemPath(CFURLRef anURL, CFURLPathStyle pathStyle);
// True for a URL made as a folder's.
Boolean CFURLHasDirectoryPath(CFURLRef anURL);

// ---- bundles (the main bundle's identity; set by PlatformStandIn on Linux)

extern const CFStringRef kCFBundleIdentifierKey;
extern const CFStringRef kCFBundleVersionKey;
extern const CFStringRef kCFBundleNameKey;

CFTypeID CFBundleGetTypeID(void);
// Borrowed references ("Get" rule).
CFBundleRef CFBundleGetMainBundle(void);
CFStringRef CFBundleGetIdentifier(CFBundleRef bundle);
CFTypeRef CFBundleGetValueForInfoDictionaryKey(CFBundleRef bundle, CFStringRef key);
CFDictionaryRef CFBundleGetInfoDictionary(CFBundleRef bundle);

} // extern "C"

// What the platform's 64-bit ABI fixes for the records above.
#if defined(__x86_64__)
static_assert(sizeof(CFIndex) == 8 && sizeof(CFTypeID) == 8 && sizeof(CFOptionFlags) == 8);
static_assert(sizeof(CFRange) == 16);
static_assert(offsetof(CFRange, length) == 8);
static_assert(sizeof(CFArrayCallBacks) == 40);
static_assert(offsetof(CFArrayCallBacks, retain) == 8);
static_assert(offsetof(CFArrayCallBacks, release) == 16);
static_assert(offsetof(CFArrayCallBacks, copyDescription) == 24);
static_assert(offsetof(CFArrayCallBacks, equal) == 32);
static_assert(sizeof(CFDictionaryKeyCallBacks) == 48);
static_assert(offsetof(CFDictionaryKeyCallBacks, hash) == 40);
static_assert(sizeof(CFDictionaryValueCallBacks) == 40);
static_assert(offsetof(CFDictionaryValueCallBacks, equal) == 32);
#endif
