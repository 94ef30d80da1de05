#pragma once

// The stand-in Objective-C run time's records behind the opaque pointer types, and the checks every call
// makes. ObjCRuntime.cpp keeps classes, selectors and protocols; ObjCMessage.cpp dispatches messages;
// Foundation.cpp defines the classes present from the start.
//
// Every object (instance, class, metaclass, protocol) is preceded by an ObjectHeader, so that a message to
// something freed, over-released or foreign is refused loudly instead of corrupting memory. Records are
// laid out the same in every copy of this library, so an object made by a module's copy can be messaged
// through a host's copy; selectors from different copies compare by name.

#include <objc/runtime.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ObjectHeader {
    static constexpr std::uint32_t kLiveMark = 0x0B1EC7A1u;
    static constexpr std::uint32_t kDeadMark = 0xDEAD0B1Eu;

    std::uint32_t mark = kLiveMark;
    bool immortal = false; // classes, metaclasses and protocols ignore retain and release
    std::atomic<long> retainCount{1};
};
static_assert(sizeof(ObjectHeader) == 16, "objects stay 16-byte aligned");

struct objc_selector {
    std::string name;
};

struct objc_method {
    SEL selector;
    IMP implementation;
    std::string types;
};

struct objc_ivar {
    std::string name;
    std::string types;
    std::ptrdiff_t offset;
    std::size_t size;
};

struct objc_class : objc_object { // isa: the metaclass (for a metaclass, the root metaclass)
    Class superclass = nullptr;
    std::string name;
    bool isMeta = false;
    bool registered = false;
    std::size_t instanceSize = sizeof(objc_object);
    // Guarded by the run time's lock; never shrink, so found records stay valid.
    std::vector<std::unique_ptr<objc_method>> methods;
    std::vector<std::unique_ptr<objc_ivar>> ivars;
    std::vector<Protocol*> protocols;
};

struct objc_protocol : objc_object {
    std::string name;
};

namespace objcstandin {

[[noreturn]] void fatal(const char* caller, const char* problem, const char* detail = nullptr);

ObjectHeader* headerOf(const void* object);
// The object behind obj, checked to be live; aborts naming caller otherwise.
objc_object* live(const void* obj, const char* caller);
objc_class* liveClass(Class cls, const char* caller);

// A zeroed, live block of `size` bytes after its header (immortal: never counted or freed).
void* allocateObject(std::size_t size, bool immortal);

// The implementation of selector for instances of cls, searching its superclasses; null when none.
IMP findImplementation(Class cls, SEL selector);

bool sameSelector(SEL a, SEL b);

// Some implementation of cls or of its nearest superclass that has one (where its code lives); null when
// none has any.
IMP anyImplementation(Class cls);

// Instances not yet disposed.
long liveInstanceCount();

// A protocol object of that name, made on first use (its class is `protocolClass`).
Protocol* registerProtocol(const char* name, Class protocolClass);

// Registers the classes and protocols present from the start (Foundation.cpp). The run time calls it once,
// before the first look-up or class allocation; the calls it makes itself do not wait for it.
void installFoundation();

} // namespace objcstandin
