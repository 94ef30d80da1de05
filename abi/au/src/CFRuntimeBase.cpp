/*
 * Keeps the reference counts of CF objects and destroys a mortal one when its last reference goes.
 * The C functions turn their opaque pointer into an object through from, which aborts on null or a
 * wrong mark, and then call the matching member, so equality and hashing reach the concrete type
 * by virtual dispatch. An object starts with one reference owned by its creator. Constructor and
 * destructor also keep a shared tally of mortal objects, which liveCount reads.
 */
#include "CFRuntimeBase.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

std::atomic<long> liveObjects{0};

// What an immortal object reports as its retain count: far above anything a caller could reach.
constexpr CFIndex kImmortalRetainCount = std::numeric_limits<CFIndex>::max() / 2;

} // namespace

CFRuntimeBase::CFRuntimeBase(CFTypeID typeId, bool immortalObject) : immortal(immortalObject), type(typeId) {
    if (!immortal) liveObjects.fetch_add(1, std::memory_order_relaxed);
}

CFRuntimeBase::~CFRuntimeBase() {
    mark = kDeadMark;
    if (!immortal) liveObjects.fetch_sub(1, std::memory_order_relaxed);
}

void CFRuntimeBase::retain() {
    // Relaxed order is enough: the caller already holds a reference, so the object cannot go away
    // meanwhile, and no other data is published by the increment.
    if (!immortal) count.fetch_add(1, std::memory_order_relaxed);
}

void CFRuntimeBase::release() {
    if (immortal) return;
    // acq_rel: the last releaser sees every write made by the other owners before it frees.
    if (count.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

CFIndex CFRuntimeBase::retainCount() const {
    return immortal ? kImmortalRetainCount : count.load(std::memory_order_relaxed);
}

CFHashCode CFRuntimeBase::hash() const {
    return static_cast<CFHashCode>(reinterpret_cast<std::uintptr_t>(this));
}

CFRuntimeBase* CFRuntimeBase::from(CFTypeRef cf, const char* caller) {
    if (cf == nullptr) fatal(caller, "null object");
    auto* object = static_cast<CFRuntimeBase*>(const_cast<void*>(cf));
    if (object->mark != kLiveMark) fatal(caller, "not a live CF object (freed, over-released or foreign)");
    return object;
}

void CFRuntimeBase::fatal(const char* caller, const char* problem) {
    std::fprintf(stderr, "CoreFoundation stand-in: %s: %s\n", caller, problem);
    std::abort();
}

long CFRuntimeBase::liveCount() {
    return liveObjects.load(std::memory_order_relaxed);
}

extern "C" {

const CFAllocatorRef kCFAllocatorDefault = nullptr;

CFTypeRef CFRetain(CFTypeRef cf) {
    CFRuntimeBase::from(cf, "CFRetain")->retain();
    return cf;
}

void CFRelease(CFTypeRef cf) {
    CFRuntimeBase::from(cf, "CFRelease")->release();
}

CFIndex CFGetRetainCount(CFTypeRef cf) {
    return CFRuntimeBase::from(cf, "CFGetRetainCount")->retainCount();
}

CFTypeID CFGetTypeID(CFTypeRef cf) {
    return CFRuntimeBase::from(cf, "CFGetTypeID")->typeId();
}

Boolean CFEqual(CFTypeRef cf1, CFTypeRef cf2) {
    const CFRuntimeBase* a = CFRuntimeBase::from(cf1, "CFEqual");
    const CFRuntimeBase* b = CFRuntimeBase::from(cf2, "CFEqual");
    // Identity settles it first, so a number holding NaN still equals itself although its equals
    // would say no.
    if (a == b) return true;
    // The type ids must match before equals runs, because the overrides downcast other without
    // checking.
    return a->typeId() == b->typeId() && a->equals(*b);
}

CFHashCode CFHash(CFTypeRef cf) {
    return CFRuntimeBase::from(cf, "CFHash")->hash();
}

} // extern "C"
