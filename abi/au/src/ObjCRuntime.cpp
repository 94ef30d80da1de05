// Stand-in Objective-C run time: selectors, classes made while the program runs, instances, instance
// variables, methods and protocols.
//
// Index: run-time state · object checks · selectors · looking up · making classes · inspecting classes ·
//        instances · variables, methods, protocols

#include "ObjCRuntime.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

namespace objcstandin {

namespace {

// ---- run-time state

struct Runtime {
    // Guards the three maps and the method, variable and protocol lists of each class. It is not
    // recursive, so code that holds it may call the private finders, which take no lock, but not
    // the public functions that lock for themselves.
    std::mutex mutex;
    // No entry is ever removed, so a SEL handed out stays valid for the life of the process.
    std::unordered_map<std::string, std::unique_ptr<objc_selector>> selectors;
    // Classes by name from allocation on; objc_getClass answers only registered ones.
    std::unordered_map<std::string, objc_class*> classes;
    std::unordered_map<std::string, objc_protocol*> protocols;
};

Runtime& runtime() {
    static auto* state = new Runtime; // never destroyed: objects may be released from static destructors
    return *state;
}

// Counts ordinary instances only; allocateObject leaves immortal objects out. It orders no other
// memory, so relaxed operations are enough.
std::atomic<long> liveInstances{0};

// The classes present from the start exist before anyone can look for a class or take a name; the calls
// installFoundation makes itself go straight through.
void ensureFoundation() {
    // Per thread, because installFoundation comes back here through objc_allocateClassPair, and
    // entering call_once again from inside itself would deadlock. Another thread still sees false
    // and waits in call_once until the installation is complete.
    static thread_local bool installing = false;
    if (installing) return;
    static std::once_flag once;
    std::call_once(once, [] {
        installing = true;
        installFoundation();
        installing = false;
    });
}

// A class is itself an object with a header in front, so live() accepts it as a receiver. Being
// immortal, it ignores retain and release.
objc_class* newClassRecord() {
    void* memory = allocateObject(sizeof(objc_class), true);
    return memory != nullptr ? new (memory) objc_class : nullptr;
}

// By name as well, so that a protocol of another copy of this library is the same protocol.
bool adopts(const objc_class* cls, const objc_protocol* wanted) {
    // Only the class's own list is searched, not those of its superclasses. The caller holds the
    // run-time mutex.
    return std::any_of(cls->protocols.begin(), cls->protocols.end(), [&](Protocol* p) {
        return p == wanted || static_cast<objc_protocol*>(p)->name == wanted->name;
    });
}

objc_ivar* findIvar(Class cls, const char* name) {
    // The walk starts at the class itself and goes up to the root. The result can be used after
    // the mutex is released, because growing the list moves the owning pointers and not the
    // variables.
    for (objc_class* c = cls; c != nullptr; c = c->superclass)
        for (const auto& ivar : c->ivars)
            if (ivar->name == name) return ivar.get();
    return nullptr;
}

objc_method* findMethod(Class cls, SEL selector) {
    // The nearest class wins, which is what makes overriding work. For a message to a class the
    // walk runs along the metaclasses and ends in the root class. The caller holds the run-time
    // mutex.
    for (objc_class* c = cls; c != nullptr; c = c->superclass)
        for (const auto& method : c->methods)
            if (sameSelector(method->selector, selector)) return method.get();
    return nullptr;
}

} // namespace

// ---- object checks

void fatal(const char* caller, const char* problem, const char* detail) {
    std::fprintf(stderr, "Objective-C run-time stand-in: %s: %s%s%s\n", caller, problem,
                 detail != nullptr ? ": " : "", detail != nullptr ? detail : "");
    // Callers count on not getting control back: live(), for one, goes on to use the pointer it
    // has just rejected.
    std::abort();
}

// The inverse of the last step in allocateObject: the header lies directly before the address
// callers hold. The pointer must therefore come from allocateObject, and null must be ruled out
// first.
ObjectHeader* headerOf(const void* object) {
    return reinterpret_cast<ObjectHeader*>(static_cast<char*>(const_cast<void*>(object)) -
                                           sizeof(ObjectHeader));
}

objc_object* live(const void* obj, const char* caller) {
    if (obj == nullptr) fatal(caller, "nil object");
    if (headerOf(obj)->mark != ObjectHeader::kLiveMark)
        fatal(caller, "not a live object (freed, over-released or not an Objective-C object)");
    return static_cast<objc_object*>(const_cast<void*>(obj));
}

// Checks that the object is live, not that it is a class; passing a class is up to the caller.
objc_class* liveClass(Class cls, const char* caller) {
    return static_cast<objc_class*>(live(cls, caller));
}

void* allocateObject(std::size_t size, bool immortal) {
    // Header and object share one block. Zeroed memory means that instance variables start as zero
    // or nil.
    void* block = std::calloc(1, sizeof(ObjectHeader) + size);
    if (block == nullptr) return nullptr;
    auto* header = new (block) ObjectHeader;
    header->immortal = immortal;
    if (!immortal) liveInstances.fetch_add(1, std::memory_order_relaxed);
    return static_cast<char*>(block) + sizeof(ObjectHeader);
}

// The lock covers the look-up alone. The message entry jumps to the implementation after this
// returns, so a method can send messages of its own without deadlocking. There is no cache: each
// message takes the lock and walks the classes.
IMP findImplementation(Class cls, SEL selector) {
    Runtime& state = runtime();
    std::lock_guard<std::mutex> lock(state.mutex);
    const objc_method* method = findMethod(cls, selector);
    return method != nullptr ? method->implementation : nullptr;
}

IMP anyImplementation(Class cls) {
    Runtime& state = runtime();
    std::lock_guard<std::mutex> lock(state.mutex);
    // bundleForClass: needs just one code address to find the image. A class without methods of
    // its own falls back to its superclass: an empty subclass of NSObject yields the code of init,
    // the first method added there. Class methods are not considered, as they sit in the
    // metaclass.
    for (objc_class* c = cls; c != nullptr; c = c->superclass)
        if (!c->methods.empty()) return c->methods.front()->implementation;
    return nullptr;
}

bool sameSelector(SEL a, SEL b) {
    // Selectors registered here are unique by name, so equal ones already match by address. The
    // name comparison covers a selector made by another copy of the library.
    return a == b || (a != nullptr && b != nullptr && a->name == b->name);
}

long liveInstanceCount() {
    return liveInstances.load(std::memory_order_relaxed);
}

Protocol* registerProtocol(const char* name, Class protocolClass) {
    Runtime& state = runtime();
    std::lock_guard<std::mutex> lock(state.mutex);
    // A reference to the map slot, so the assignment below also stores the protocol. A second call
    // with the same name returns the first protocol and ignores the class passed.
    objc_protocol*& protocol = state.protocols[name];
    if (protocol == nullptr) {
        void* memory = allocateObject(sizeof(objc_protocol), true);
        if (memory == nullptr) fatal("registerProtocol", "out of memory", name);
        protocol = new (memory) objc_protocol;
        protocol->isa = protocolClass;
        protocol->name = name;
    }
    return protocol;
}

} // namespace objcstandin

using namespace objcstandin;

extern "C" {

// ---- selectors

SEL sel_registerName(const char* str) {
    if (str == nullptr) return nullptr;
    Runtime& state = runtime();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Creates an empty slot for a new name, filled on the next line; a known name gives back the
    // same pointer as before.
    std::unique_ptr<objc_selector>& selector = state.selectors[str];
    if (selector == nullptr) selector = std::make_unique<objc_selector>(objc_selector{str});
    return selector.get();
}

SEL sel_getUid(const char* str) {
    return sel_registerName(str);
}

const char* sel_getName(SEL sel) {
    return sel != nullptr ? sel->name.c_str() : "<null selector>";
}

// ---- looking up

Class objc_getClass(const char* name) {
    if (name == nullptr) return nullptr;
    // Must come before the lock, since the installation takes the same mutex many times.
    ensureFoundation();
    Runtime& state = runtime();
    std::lock_guard<std::mutex> lock(state.mutex);
    const auto found = state.classes.find(name);
    // A class still being built is reported as absent, though its name is already taken.
    return found != state.classes.end() && found->second->registered ? found->second : nullptr;
}

Class objc_lookUpClass(const char* name) {
    return objc_getClass(name);
}

Protocol* objc_getProtocol(const char* name) {
    if (name == nullptr) return nullptr;
    ensureFoundation();
    Runtime& state = runtime();
    std::lock_guard<std::mutex> lock(state.mutex);
    const auto found = state.protocols.find(name);
    return found != state.protocols.end() ? found->second : nullptr;
}

// For a class this gives the metaclass, which is where installFoundation adds class methods such
// as alloc.
Class object_getClass(id obj) {
    return obj != nullptr ? live(obj, "object_getClass")->isa : nullptr;
}

const char* object_getClassName(id obj) {
    return obj != nullptr ? live(obj, "object_getClassName")->isa->name.c_str() : "nil";
}

// ---- making classes

Class objc_allocateClassPair(Class superclass, const char* name, std::size_t) {
    if (name == nullptr) return nullptr;
    ensureFoundation();
    if (superclass != nullptr) {
        // The superclass must be registered because its instance size is copied below.
        // Registration closes it to new variables, so they cannot later overlap those of the
        // subclass.
        if (liveClass(superclass, "objc_allocateClassPair")->isMeta || !superclass->registered)
            return nullptr;
    }
    Runtime& state = runtime();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Also refuses a name whose class is allocated but not yet registered.
    if (state.classes.count(name) != 0) return nullptr;
    objc_class* cls = newClassRecord();
    objc_class* meta = newClassRecord();
    if (cls == nullptr || meta == nullptr) return nullptr;
    cls->name = meta->name = name;
    cls->isa = meta;
    cls->superclass = superclass;
    cls->instanceSize = superclass != nullptr ? superclass->instanceSize : sizeof(objc_object);
    meta->isMeta = true;
    if (superclass != nullptr) {
        // Every metaclass answers to the root metaclass; class methods are inherited along the metaclasses.
        meta->isa = superclass->isa->isa;
        // For NSView this is NSObject's metaclass, so alloc sent to NSView is found there.
        meta->superclass = superclass->isa;
    } else {
        // The root's metaclass inherits from the root, so classes answer the root's instance methods.
        meta->isa = meta;
        meta->superclass = cls;
    }
    state.classes[name] = cls;
    return cls;
}

void objc_registerClassPair(Class cls) {
    objc_class* c = liveClass(cls, "objc_registerClassPair");
    if (c->isMeta) fatal("objc_registerClassPair", "a metaclass", c->name.c_str());
    Runtime& state = runtime();
    std::lock_guard<std::mutex> lock(state.mutex);
    // From here on instances can be created and variables can no longer be added; methods and
    // protocols still can.
    c->registered = true;
    c->isa->registered = true;
}

BOOL class_addMethod(Class cls, SEL name, IMP imp, const char* types) {
    if (cls == nullptr || name == nullptr || imp == nullptr) return NO;
    objc_class* c = liveClass(cls, "class_addMethod");
    Runtime& state = runtime();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Checks the class's own methods only: an inherited method can be overridden, but one already
    // present is never replaced.
    for (const auto& method : c->methods)
        if (sameSelector(method->selector, name)) return NO;
    c->methods.push_back(
        std::make_unique<objc_method>(objc_method{name, imp, types != nullptr ? types : ""}));
    return YES;
}

BOOL class_addIvar(Class cls, const char* name, std::size_t size, std::uint8_t alignment, const char* types) {
    // The alignment is an exponent of two, so the largest accepted value, 4, means 16 bytes.
    if (cls == nullptr || name == nullptr || size == 0 || alignment > 4) return NO;
    objc_class* c = liveClass(cls, "class_addIvar");
    Runtime& state = runtime();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The search includes the superclasses, so a subclass cannot reuse an inherited variable's
    // name.
    if (c->isMeta || c->registered || findIvar(c, name) != nullptr) return NO;
    const std::size_t align = std::size_t{1} << alignment;
    // Rounds the current size up to the alignment. With a size of 12 and an alignment of 3, align
    // is 8 and the offset is (12 + 7) / 8 * 8 = 16; a 4-byte variable then makes the instance size
    // 20.
    const std::size_t offset = (c->instanceSize + align - 1) / align * align;
    c->ivars.push_back(std::make_unique<objc_ivar>(
        objc_ivar{name, types != nullptr ? types : "", static_cast<std::ptrdiff_t>(offset), size}));
    c->instanceSize = offset + size;
    return YES;
}

BOOL class_addProtocol(Class cls, Protocol* protocol) {
    if (cls == nullptr || protocol == nullptr) return NO;
    objc_class* c = liveClass(cls, "class_addProtocol");
    const auto* added = static_cast<objc_protocol*>(live(protocol, "class_addProtocol"));
    Runtime& state = runtime();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (adopts(c, added)) return NO;
    c->protocols.push_back(protocol);
    return YES;
}

// ---- inspecting classes

const char* class_getName(Class cls) {
    return cls != nullptr ? liveClass(cls, "class_getName")->name.c_str() : "nil";
}

Class class_getSuperclass(Class cls) {
    return cls != nullptr ? liveClass(cls, "class_getSuperclass")->superclass : nullptr;
}

BOOL class_isMetaClass(Class cls) {
    return cls != nullptr && liveClass(cls, "class_isMetaClass")->isMeta ? YES : NO;
}

// Includes inherited variables but not the object header, which allocateObject adds itself.
std::size_t class_getInstanceSize(Class cls) {
    return cls != nullptr ? liveClass(cls, "class_getInstanceSize")->instanceSize : 0;
}

BOOL class_conformsToProtocol(Class cls, Protocol* protocol) {
    if (cls == nullptr || protocol == nullptr) return NO;
    objc_class* c = liveClass(cls, "class_conformsToProtocol");
    const auto* wanted = static_cast<objc_protocol*>(live(protocol, "class_conformsToProtocol"));
    Runtime& state = runtime();
    std::lock_guard<std::mutex> lock(state.mutex);
    return adopts(c, wanted) ? YES : NO;
}

// Inherited methods count too, and passing a metaclass finds class methods.
Method class_getInstanceMethod(Class cls, SEL name) {
    if (cls == nullptr || name == nullptr) return nullptr;
    objc_class* c = liveClass(cls, "class_getInstanceMethod");
    Runtime& state = runtime();
    std::lock_guard<std::mutex> lock(state.mutex);
    return findMethod(c, name);
}

BOOL class_respondsToSelector(Class cls, SEL sel) {
    return class_getInstanceMethod(cls, sel) != nullptr ? YES : NO;
}

Ivar class_getInstanceVariable(Class cls, const char* name) {
    if (cls == nullptr || name == nullptr) return nullptr;
    objc_class* c = liveClass(cls, "class_getInstanceVariable");
    Runtime& state = runtime();
    std::lock_guard<std::mutex> lock(state.mutex);
    return findIvar(c, name);
}

// ---- instances

id class_createInstance(Class cls, std::size_t extraBytes) {
    if (cls == nullptr) return nullptr;
    objc_class* c = liveClass(cls, "class_createInstance");
    // An unregistered class could still gain variables, and an instance made now would be too
    // small for them.
    if (c->isMeta || !c->registered) return nullptr;
    void* memory = allocateObject(c->instanceSize + extraBytes, false);
    if (memory == nullptr) return nullptr;
    auto* object = static_cast<objc_object*>(memory);
    object->isa = c;
    return object;
}

id object_dispose(id obj) {
    if (obj == nullptr) return nullptr;
    ObjectHeader* header = headerOf(live(obj, "object_dispose"));
    // The run-time maps keep pointers to classes and protocols for good, so freeing one would
    // leave them dangling.
    if (header->immortal) fatal("object_dispose", "a class or protocol", object_getClassName(obj));
    header->mark = ObjectHeader::kDeadMark;
    liveInstances.fetch_sub(1, std::memory_order_relaxed);
    header->~ObjectHeader();
    // The header is the start of the block from allocateObject, so this frees the object with it.
    std::free(header);
    return nullptr;
}

// ---- variables, methods, protocols

Ivar object_setInstanceVariable(id obj, const char* name, void* value) {
    if (obj == nullptr || name == nullptr) return nullptr;
    objc_object* object = live(obj, "object_setInstanceVariable");
    // Takes the run-time mutex itself, so this function must not hold it here.
    objc_ivar* ivar = class_getInstanceVariable(object->isa, name);
    if (ivar == nullptr) return nullptr;
    // Copies the pointer's own bytes without retaining anything, and never more than the variable
    // holds. In a variable larger than a pointer, only the first bytes change.
    std::memcpy(reinterpret_cast<char*>(object) + ivar->offset, &value, std::min(ivar->size, sizeof value));
    return ivar;
}

Ivar object_getInstanceVariable(id obj, const char* name, void** outValue) {
    if (obj == nullptr || name == nullptr) return nullptr;
    objc_object* object = live(obj, "object_getInstanceVariable");
    objc_ivar* ivar = class_getInstanceVariable(object->isa, name);
    if (ivar == nullptr) return nullptr;
    if (outValue != nullptr) {
        // Starts as null so that a variable narrower than a pointer leaves the remaining bytes
        // zero: a 4-byte integer holding 5 comes back as the pointer value 5 on x86_64.
        void* value = nullptr;
        std::memcpy(&value, reinterpret_cast<char*>(object) + ivar->offset,
                    std::min(ivar->size, sizeof value));
        *outValue = value;
    }
    return ivar;
}

const char* ivar_getName(Ivar v) {
    return v != nullptr ? v->name.c_str() : nullptr;
}

// Counted from the object's address, not from its header, so frameOf can add it directly to the
// view pointer.
std::ptrdiff_t ivar_getOffset(Ivar v) {
    return v != nullptr ? v->offset : 0;
}

const char* ivar_getTypeEncoding(Ivar v) {
    return v != nullptr ? v->types.c_str() : nullptr;
}

// The method accessors take no lock: nothing here changes a method once class_addMethod has added
// it.
SEL method_getName(Method m) {
    return m != nullptr ? m->selector : nullptr;
}

IMP method_getImplementation(Method m) {
    return m != nullptr ? m->implementation : nullptr;
}

const char* method_getTypeEncoding(Method m) {
    return m != nullptr ? m->types.c_str() : nullptr;
}

const char* protocol_getName(Protocol* proto) {
    return proto != nullptr ? static_cast<objc_protocol*>(live(proto, "protocol_getName"))->name.c_str()
                            : nullptr;
}

} // extern "C"
