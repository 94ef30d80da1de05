#pragma once

// Stand-in for the part of the platform's Objective-C run time that makes classes while a program runs
// (a class pair with methods, instance variables and protocols), creates instances and inspects them,
// with the platform's names and signatures. Linux builds only; on macOS the system header takes this
// one's place.
//
// Index: types · looking up · making classes · inspecting classes · instances · variables, methods,
//        protocols
//
// Classes present from the start (the stand-in's Foundation and AppKit; their methods are listed in the
// platform folder's README): NSObject (root), NSView, NSBundle, and Protocol (the class of protocol
// objects). Protocols present: AUCocoaUIBase (an Audio Unit view factory: interfaceVersion,
// uiViewForAudioUnit:withSize:).
//
// What the Linux implementation does (and does not) do:
// - Classes, metaclasses, selectors and protocols live for the whole process. Instances are made by
//   class_createInstance (zeroed, retain count 1) and freed by object_dispose, which NSObject's dealloc
//   calls once release brings the count to 0.
// - Objects are checked before use: a message to, or an inspection of, something that is not a live
//   object aborts with a message (the platform crashes there too).
// - Foundation objects the platform bridges to CoreFoundation (strings) are CoreFoundation objects here:
//   they take CF calls, not messages.
// - Every call is thread-safe; objects are not.

#include <objc/objc.h>

#include <cstddef>
#include <cstdint>

extern "C" {

// ---- types

using Method = struct objc_method*;
using Ivar = struct objc_ivar*;
using Protocol = struct objc_object;

// ---- looking up

// [any-thread] The registered class of that name, or Nil (also for a class allocated but not yet
// registered).
Class objc_getClass(const char* name);
Class objc_lookUpClass(const char* name);
Protocol* objc_getProtocol(const char* name);

// ---- making classes

// [any-thread] A new class and its metaclass, not yet registered: Nil when the name is in use (by a
// registered class or one still being built), or name is null. superclass Nil makes a root class.
// extraBytes are ignored.
Class objc_allocateClassPair(Class superclass, const char* name, std::size_t extraBytes);
// [any-thread] Makes the class usable: instances can be created and objc_getClass finds it. Instance
// variables can no longer be added.
void objc_registerClassPair(Class cls);

// [any-thread] NO when the class already defines a method with that selector (inherited ones are
// overridden), or any argument is null. Allowed before and after registration.
BOOL class_addMethod(Class cls, SEL name, IMP imp, const char* types);
// [any-thread] Before registration only; NO for a metaclass, a name already used in the class or a
// superclass, a size of 0 or an alignment above 2^4. alignment is log2 of the byte alignment.
BOOL class_addIvar(Class cls, const char* name, std::size_t size, std::uint8_t alignment, const char* types);
// [any-thread] NO when the class already adopts it or an argument is null.
BOOL class_addProtocol(Class cls, Protocol* protocol);

// ---- inspecting classes

const char* class_getName(Class cls);
Class class_getSuperclass(Class cls);
BOOL class_isMetaClass(Class cls);
std::size_t class_getInstanceSize(Class cls);
// The class's own adopted protocols (as on the platform, not its superclasses').
BOOL class_conformsToProtocol(Class cls, Protocol* protocol);
// Searches the class and its superclasses. For class methods pass the metaclass (object_getClass(cls)).
Method class_getInstanceMethod(Class cls, SEL name);
BOOL class_respondsToSelector(Class cls, SEL sel);
Ivar class_getInstanceVariable(Class cls, const char* name);

// ---- instances

// [any-thread] A zeroed instance with retain count 1, or nil for Nil, a metaclass or a class not yet
// registered. extraBytes are added to the instance's size.
id class_createInstance(Class cls, std::size_t extraBytes);
// [any-thread] Frees the instance without calling any method; returns nil.
id object_dispose(id obj);

// ---- variables, methods, protocols

// Writes the pointer value into the named variable (searched in the object's class and superclasses;
// at most the variable's size, low bytes first); null when the object has no such variable.
Ivar object_setInstanceVariable(id obj, const char* name, void* value);
// Reads the named variable into *outValue (zero-extended); null, and *outValue untouched, when the
// object has no such variable.
Ivar object_getInstanceVariable(id obj, const char* name, void** outValue);

const char* ivar_getName(Ivar v);
std::ptrdiff_t ivar_getOffset(Ivar v);
const char* ivar_getTypeEncoding(Ivar v);

SEL method_getName(Method m);
IMP method_getImplementation(Method m);
const char* method_getTypeEncoding(Method m);

const char* protocol_getName(Protocol* proto);

} // extern "C"
