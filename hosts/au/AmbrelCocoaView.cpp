#include "AmbrelCocoaView.h"

#include "AmbrelComponent.h"
#include "AmbrelException.h"
#include "ObjCMessage.h"

#include <CoreGraphics/CGGeometry.h>
#include <mach/mach_time.h>

#include <cstdio>
#include <new>

// Index: factory methods · view methods · class creation · property answer

namespace AmbrelCocoaView {

namespace {

// Names are numbered from the clock; this many clashes in a row means something else is wrong.
constexpr int kMaxNameAttempts = 4096;

Class viewSuperclass = nullptr; // NSView, for the view's dealloc

// ---- factory methods (AUCocoaUIBase)

unsigned interfaceVersion(id, SEL) {
    return 0;
}

id description(id, SEL) {
    return reinterpret_cast<id>(const_cast<__CFString*>(CFSTR("Editor")));
}

// The size the host proposes is not used: the view takes the editor's own size.
id uiViewForAudioUnit(id, SEL, AudioUnit unit, CGSize) {
    try {
        AmbrelComponent* component = AmbrelComponent::fromInstance(unit);
        return component != nullptr ? component->createView() : nullptr;
    } catch (...) {
        return nullptr; // a method of the host's is a C entry
    }
}

// ---- view methods

// A view that outlived its component finds the variable cleared and leaves the component alone.
void viewDealloc(id self, SEL) {
    void* owner = nullptr;
    object_getInstanceVariable(self, kComponentVariable, &owner);
    if (owner != nullptr) static_cast<AmbrelComponent*>(owner)->dropView();
    ObjC::sendSuper<void>(self, viewSuperclass, "dealloc");
}

// ---- class creation

template <class Function>
void addMethod(Class cls, const char* name, Function function, const char* types) {
    if (!class_addMethod(cls, ObjC::selector(name), reinterpret_cast<IMP>(function), types))
        throw AmbrelException("Cannot add a method to the view classes");
}

// Allocates `stem<number>`, the number counting up from `number` past names in use.
Class allocateNumbered(Class superclass, const char* stem, std::uint64_t& number) {
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof name, "%s%llx", stem, static_cast<unsigned long long>(number));
        Class cls = objc_allocateClassPair(superclass, name, 0);
        ++number;
        if (cls != nullptr) return cls;
    }
    throw AmbrelException("Cannot name the view classes");
}

} // namespace

Classes createClasses(std::uint64_t firstNumber) {
    Class object = objc_getClass("NSObject");
    Class view = objc_getClass("NSView");
    Protocol* factoryProtocol = objc_getProtocol("AUCocoaUIBase");
    if (object == nullptr || view == nullptr || factoryProtocol == nullptr)
        throw AmbrelException("Cocoa classes missing");
    viewSuperclass = view;

    std::uint64_t number = firstNumber;
    Classes made{};
    made.factory = allocateNumbered(object, "AmbrelViewFactory", number);
    class_addProtocol(made.factory, factoryProtocol);
    addMethod(made.factory, "interfaceVersion", &interfaceVersion, "I@:");
    addMethod(made.factory, "description", &description, "@@:");
    addMethod(made.factory, "uiViewForAudioUnit:withSize:", &uiViewForAudioUnit,
              "@@:^{ComponentInstanceRecord=}{CGSize=dd}");
    objc_registerClassPair(made.factory);

    made.view = allocateNumbered(view, "AmbrelView", number);
    // The component pointer, 8 bytes aligned to 2^3, under the type code the view has always declared.
    if (!class_addIvar(made.view, kComponentVariable, sizeof(void*), 3, "I"))
        throw AmbrelException("Cannot add the view's component variable");
    addMethod(made.view, "dealloc", &viewDealloc, "v@:");
    objc_registerClassPair(made.view);
    return made;
}

const Classes& classes() {
    // Kept for the life of the process: hosts may hold views and factories of them until they quit.
    static const Classes pair = createClasses(mach_absolute_time());
    return pair;
}

// ---- property answer

AudioUnitCocoaViewInfo createViewInfo() {
    const Classes& pair = classes();
    id bundle =
        ObjC::send<id, Class>(ObjC::object(objc_getClass("NSBundle")), "bundleForClass:", pair.factory);
    auto path = reinterpret_cast<CFStringRef>(ObjC::send<id>(bundle, "bundlePath"));
    if (path == nullptr) throw AmbrelException("No bundle for the view factory");
    CFURLRef url = CFURLCreateWithFileSystemPath(kCFAllocatorDefault, path, kCFURLPOSIXPathStyle, true);
    CFStringRef name =
        CFStringCreateWithCString(kCFAllocatorDefault, class_getName(pair.factory), kCFStringEncodingUTF8);
    if (url == nullptr || name == nullptr) {
        if (url != nullptr) CFRelease(url);
        if (name != nullptr) CFRelease(name);
        throw std::bad_alloc();
    }
    return AudioUnitCocoaViewInfo{url, {name}};
}

} // namespace AmbrelCocoaView
