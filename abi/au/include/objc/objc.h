#pragma once

// Stand-in for the platform's Objective-C base types: objects, classes, selectors, method
// implementations and BOOL, with the platform's names and 64-bit layouts. Linux builds only; on macOS
// the system header takes this one's place. The run-time calls are in <objc/runtime.h>, message sending
// in <objc/message.h>.

extern "C" {

struct objc_class;
struct objc_selector;

using Class = struct objc_class*;

// Every object starts with its class.
struct objc_object {
    Class isa;
};

using id = struct objc_object*;
using SEL = struct objc_selector*;
// Implementations are stored untyped; callers cast to the method's exact signature, whose first two
// parameters are the receiver (id) and the selector (SEL).
using IMP = void (*)(void);
// x86_64: a signed char.
using BOOL = signed char;

#define YES ((BOOL)1)
#define NO ((BOOL)0)
#define nil nullptr
#define Nil nullptr

// [any-thread] The selector with this name, registered on first use; the same pointer for equal names.
SEL sel_registerName(const char* str);
SEL sel_getUid(const char* str);
const char* sel_getName(SEL sel);

// [any-thread] Nil for nil. An object that is not live (freed or foreign) aborts with a message.
Class object_getClass(id obj);
const char* object_getClassName(id obj);

} // extern "C"
