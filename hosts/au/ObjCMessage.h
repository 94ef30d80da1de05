#pragma once

#include <objc/message.h>
#include <objc/runtime.h>

#include <cstddef>

// Typed message sends through the run time's untyped dispatcher: every call states the exact signature
// of the method it reaches (receiver and selector first), which is what the dispatcher relies on. A
// signature that differs from the method's is undefined behaviour, as on the platform.
namespace ObjC {

inline SEL selector(const char* name) {
    return sel_registerName(name);
}

inline id object(Class cls) {
    return reinterpret_cast<id>(cls);
}

template <class Result = id, class... Args>
Result send(id receiver, const char* name, Args... args) {
    using Method = Result (*)(id, SEL, Args...);
    return reinterpret_cast<Method>(objc_msgSend)(receiver, selector(name), args...);
}

// The superclass's implementation, for a method that extends it (dealloc).
template <class Result = id, class... Args>
Result sendSuper(id receiver, Class superclass, const char* name, Args... args) {
    objc_super super{receiver, superclass};
    using Method = Result (*)(objc_super*, SEL, Args...);
    return reinterpret_cast<Method>(objc_msgSendSuper)(&super, selector(name), args...);
}

// Methods whose result the x86_64 calling convention returns through memory (records above 16 bytes,
// such as a view's frame).
template <class Result, class... Args>
Result sendReturningRecord(id receiver, const char* name, Args... args) {
    static_assert(sizeof(Result) > 16, "smaller records come back in registers: use send");
    using Method = Result (*)(id, SEL, Args...);
    return reinterpret_cast<Method>(objc_msgSend_stret)(receiver, selector(name), args...);
}

} // namespace ObjC
