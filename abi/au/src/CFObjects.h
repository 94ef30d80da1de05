#pragma once

// The stand-in CF object kinds behind the opaque CF pointer types. Each is a plain record on top of
// CFRuntimeBase; the functions of CoreFoundation.h work on them (CFString.cpp, CFNumber.cpp, CFData.cpp,
// CFCollections.cpp, CFURL.cpp, CFBundle.cpp).

#include "CFRuntimeBase.h"

#include <string>
#include <utility>
#include <vector>

struct __CFString final : CFRuntimeBase {
    __CFString(std::string text, bool offersCStringPtr, bool immortal);
    bool equals(const CFRuntimeBase& other) const override;
    CFHashCode hash() const override;

    std::string utf8;
    CFIndex utf16Length; // what CFStringGetLength reports
    bool offersCStringPtr;
};

struct __CFNumber final : CFRuntimeBase {
    __CFNumber() : CFRuntimeBase(kCFStandInNumberTypeID, false) {}
    bool equals(const CFRuntimeBase& other) const override;
    CFHashCode hash() const override;

    CFNumberType type = kCFNumberSInt32Type; // sized kind, see CFNumberGetType
    bool isFloat = false;
    long long integer = 0; // when !isFloat
    double real = 0.0;     // when isFloat
};

struct __CFData final : CFRuntimeBase {
    explicit __CFData(std::vector<UInt8> data)
        : CFRuntimeBase(kCFStandInDataTypeID, false), bytes(std::move(data)) {}
    bool equals(const CFRuntimeBase& other) const override;
    CFHashCode hash() const override;

    std::vector<UInt8> bytes;
};

struct __CFDictionary final : CFRuntimeBase {
    __CFDictionary(const CFDictionaryKeyCallBacks* keys, const CFDictionaryValueCallBacks* values,
                   bool isMutable, bool immortal);
    ~__CFDictionary() override;
    bool equals(const CFRuntimeBase& other) const override;

    // Index of the entry whose key equals key, or -1.
    CFIndex find(const void* key) const;
    void set(const void* key, const void* value);
    void removeAt(std::size_t index);
    void clear();

    CFDictionaryKeyCallBacks keyCallBacks;     // copied; all null for raw pointers
    CFDictionaryValueCallBacks valueCallBacks; // copied; all null for raw pointers
    bool isMutable;
    std::vector<std::pair<const void*, const void*>> entries; // insertion order
};

struct __CFArray final : CFRuntimeBase {
    __CFArray(const CFArrayCallBacks* callbacks, bool isMutable);
    ~__CFArray() override;
    bool equals(const CFRuntimeBase& other) const override;

    void append(const void* value);
    void removeAt(std::size_t index);
    void clear();

    CFArrayCallBacks callBacks; // copied; all null for raw pointers
    bool isMutable;
    std::vector<const void*> values;
};

struct __CFURL final : CFRuntimeBase {
    __CFURL(std::string filePath, bool directory)
        : CFRuntimeBase(kCFStandInURLTypeID, false), path(std::move(filePath)), isDirectory(directory) {}
    bool equals(const CFRuntimeBase& other) const override;
    CFHashCode hash() const override;

    std::string path;
    bool isDirectory;
};

struct __CFBundle final : CFRuntimeBase {
    __CFBundle();

    CFMutableDictionaryRef info; // immortal, kCFType callbacks
};

// The UTF-8 text of a string object (any string, whatever it offers through CFStringGetCStringPtr).
const std::string& cfStringText(CFStringRef string, const char* caller);
