#pragma once

// Stand-in for the platform's Objective-C message dispatch. Linux builds only; on macOS the system header
// takes this one's place.
//
// The dispatch functions have no type of their own: a caller casts one to the exact signature of the
// method it reaches, receiver and selector first, e.g.
//     reinterpret_cast<id (*)(id, SEL, CGRect)>(objc_msgSend)(view, sel_registerName("initWithFrame:"), r)
// and the call arrives in the implementation with every argument where that signature puts it.
// x86_64 only, as on the platform:
// - objc_msgSend: results in registers (integers, pointers, floating point, records up to 16 bytes);
//   a nil receiver returns zero in every result register and calls nothing.
// - objc_msgSend_stret: results returned through memory (records above 16 bytes, e.g. CGRect).
// - objc_msgSendSuper: starts the search at super_class, for a method that calls its superclass's.
// A receiver that is not a live object, or a selector its class does not implement, aborts with a
// message naming both (the platform raises an exception there).

#include <objc/objc.h>

extern "C" {

struct objc_super {
    id receiver;
    Class super_class;
};

void objc_msgSend(void);
void objc_msgSendSuper(void);
void objc_msgSend_stret(void);

} // extern "C"

#if defined(__x86_64__)
#include <cstddef>
static_assert(sizeof(objc_super) == 16);
static_assert(offsetof(objc_super, super_class) == 8);
#endif
