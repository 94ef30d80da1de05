#pragma once

// The object header every stand-in CF object starts with: kind, reference count and a live mark that
// lets retain, release and the typed accessors refuse null, freed or foreign pointers loudly instead
// of corrupting memory. Objects are freed through their virtual destructor, so an object made by one
// copy of this library can be released by another (a module and its host may each link one).

#include <CoreFoundation/CoreFoundation.h>

#include <atomic>
#include <cstdint>

// Type ids are fixed numbers, the same in every copy of the library.
enum CFStandInTypeID : CFTypeID {
    kCFStandInStringTypeID = 7,
    kCFStandInDictionaryTypeID = 18,
    kCFStandInArrayTypeID = 19,
    kCFStandInDataTypeID = 20,
    kCFStandInNumberTypeID = 22,
    kCFStandInURLTypeID = 29,
    kCFStandInBundleTypeID = 31,
};

class CFRuntimeBase {
public:
    // Immortal objects (constant strings, the main bundle) ignore retain and release, are never freed
    // and are left out of the live count.
    CFRuntimeBase(CFTypeID typeId, bool immortal);
    virtual ~CFRuntimeBase();
    CFRuntimeBase(const CFRuntimeBase&) = delete;
    CFRuntimeBase& operator=(const CFRuntimeBase&) = delete;

    CFTypeID typeId() const { return type; }
    // [any-thread]
    void retain();
    void release();
    CFIndex retainCount() const;

    // Called only with an object of the same type id.
    virtual bool equals(const CFRuntimeBase& other) const { return this == &other; }
    virtual CFHashCode hash() const;

    // The object behind cf; aborts naming caller when cf is null or not a live object.
    static CFRuntimeBase* from(CFTypeRef cf, const char* caller);
    // Same, and the object must be of the given kind.
    template <class T>
    static T* as(CFTypeRef cf, CFTypeID typeId, const char* caller) {
        CFRuntimeBase* object = from(cf, caller);
        if (object->type != typeId) fatal(caller, "object of the wrong type");
        return static_cast<T*>(object);
    }

    [[noreturn]] static void fatal(const char* caller, const char* problem);
    static long liveCount();

private:
    static constexpr std::uint32_t kLiveMark = 0xCF0B1EC7u;
    static constexpr std::uint32_t kDeadMark = 0xDEADCF00u;

    std::uint32_t mark = kLiveMark;
    bool immortal;
    CFTypeID type;
    std::atomic<CFIndex> count{1};
};
