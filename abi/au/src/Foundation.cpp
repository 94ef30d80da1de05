// The classes the stand-in run time has from the start: NSObject (reference counting, autorelease),
// NSView (a frame), NSBundle (the bundle holding a class's code), the Protocol class and the Audio Unit
// view-factory protocol; and the autorelease pools a stand-in host drains.
//
// Index: autorelease pools · NSObject · NSView · NSBundle · installation · stand-in controls

#include "CFObjects.h"
#include "ObjCRuntime.h"
#include "PlatformStandIn.h"

#include <CoreGraphics/CGGeometry.h>
#include <objc/message.h>

#include <dlfcn.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

using namespace objcstandin;

namespace {

SEL selector(const char* name) {
    return sel_registerName(name);
}

void send(id receiver, SEL sel) {
    reinterpret_cast<void (*)(id, SEL)>(objc_msgSend)(receiver, sel);
}

// ---- autorelease pools: one stack per thread; a pool is the position its objects start at

struct PoolStack {
    std::vector<id> objects;
    std::vector<std::size_t> pools;
};

PoolStack& poolStack() {
    thread_local PoolStack stack;
    return stack;
}

// ---- NSObject

id allocImp(id self, SEL) {
    return class_createInstance(reinterpret_cast<Class>(self), 0);
}

id initImp(id self, SEL) {
    return self;
}

id retainImp(id self, SEL) {
    ObjectHeader* header = headerOf(live(self, "-[NSObject retain]"));
    if (!header->immortal) header->retainCount.fetch_add(1, std::memory_order_relaxed);
    return self;
}

void releaseImp(id self, SEL) {
    ObjectHeader* header = headerOf(live(self, "-[NSObject release]"));
    if (header->immortal) return;
    // acq_rel: the last releaser sees every write the other owners made before it deallocates.
    if (header->retainCount.fetch_sub(1, std::memory_order_acq_rel) == 1) send(self, selector("dealloc"));
}

id autoreleaseImp(id self, SEL) {
    live(self, "-[NSObject autorelease]");
    PoolStack& stack = poolStack();
    if (stack.pools.empty()) {
        // What the platform does too: the object is never released.
        std::fprintf(stderr,
                     "Objective-C run-time stand-in: object %p of class %s autoreleased with no pool "
                     "in place - just leaking\n",
                     static_cast<void*>(self), object_getClassName(self));
        return self;
    }
    stack.objects.push_back(self);
    return self;
}

unsigned long retainCountImp(id self, SEL) {
    const ObjectHeader* header = headerOf(live(self, "-[NSObject retainCount]"));
    return header->immortal ? ULONG_MAX : static_cast<unsigned long>(header->retainCount.load());
}

void deallocImp(id self, SEL) {
    object_dispose(self);
}

// ---- NSView: a frame in its superview's coordinates (there is no view hierarchy here)

constexpr const char* kFrameVariable = "_frame";

CGRect* frameOf(id view) {
    Ivar frame = class_getInstanceVariable(object_getClass(view), kFrameVariable);
    return reinterpret_cast<CGRect*>(reinterpret_cast<char*>(view) + ivar_getOffset(frame));
}

id initWithFrameImp(id self, SEL, CGRect frame) {
    *frameOf(live(self, "-[NSView initWithFrame:]")) = frame;
    return self;
}

CGRect frameImp(id self, SEL) {
    return *frameOf(live(self, "-[NSView frame]"));
}

void setFrameSizeImp(id self, SEL, CGSize size) {
    frameOf(live(self, "-[NSView setFrameSize:]"))->size = size;
}

// ---- NSBundle: the folder of the image holding a class's code; for an image inside a bundle
//      (<bundle>/Contents/<platform folder>/<image>) the bundle folder

constexpr const char* kPathVariable = "_path";

std::string imageFolder(IMP code) {
    std::string image;
    Dl_info info{};
    if (code != nullptr && dladdr(reinterpret_cast<void*>(code), &info) != 0 && info.dli_fname != nullptr) {
        char resolved[PATH_MAX];
        if (realpath(info.dli_fname, resolved) != nullptr) image = resolved;
    }
    if (image.empty()) {
        // The main program (dladdr may name it as it was started).
        std::error_code error;
        image = std::filesystem::read_symlink("/proc/self/exe", error).string();
    }
    const std::filesystem::path folder = std::filesystem::path(image).parent_path();
    if (folder.parent_path().filename() == "Contents") return folder.parent_path().parent_path().string();
    return folder.string();
}

// Bundles live for the whole process, one per folder, as on the platform.
id bundleAt(const std::string& path) {
    static auto* bundles = new std::map<std::string, id>;
    static auto* mutex = new std::mutex;
    std::lock_guard<std::mutex> lock(*mutex);
    id& bundle = (*bundles)[path];
    if (bundle == nullptr) {
        Class cls = objc_getClass("NSBundle");
        bundle = static_cast<objc_object*>(allocateObject(class_getInstanceSize(cls), true));
        if (bundle == nullptr) fatal("+[NSBundle bundleForClass:]", "out of memory");
        bundle->isa = cls;
        object_setInstanceVariable(bundle, kPathVariable, new __CFString(path, true, true));
    }
    return bundle;
}

id bundleForClassImp(id, SEL, Class cls) {
    return bundleAt(imageFolder(cls != nullptr ? anyImplementation(cls) : nullptr));
}

// A string, bridged: callers use it as a CFStringRef.
id bundlePathImp(id self, SEL) {
    void* path = nullptr;
    object_getInstanceVariable(live(self, "-[NSBundle bundlePath]"), kPathVariable, &path);
    return static_cast<id>(path);
}

// ---- installation

template <class Function>
void addMethod(Class cls, const char* name, Function function, const char* types) {
    class_addMethod(cls, selector(name), reinterpret_cast<IMP>(function), types);
}

Class makeClass(Class superclass, const char* name) {
    Class cls = objc_allocateClassPair(superclass, name, 0);
    if (cls == nullptr) fatal("installFoundation", "cannot make class", name);
    return cls;
}

} // namespace

namespace objcstandin {

void installFoundation() {
    Class object = makeClass(nullptr, "NSObject");
    Class objectMeta = object_getClass(reinterpret_cast<id>(object));
    addMethod(objectMeta, "alloc", &allocImp, "@@:");
    addMethod(object, "init", &initImp, "@@:");
    addMethod(object, "retain", &retainImp, "@@:");
    addMethod(object, "release", &releaseImp, "v@:");
    addMethod(object, "autorelease", &autoreleaseImp, "@@:");
    addMethod(object, "retainCount", &retainCountImp, "Q@:");
    addMethod(object, "dealloc", &deallocImp, "v@:");
    objc_registerClassPair(object);

    Class view = makeClass(object, "NSView");
    class_addIvar(view, kFrameVariable, sizeof(CGRect), 3, "{CGRect={CGPoint=dd}{CGSize=dd}}");
    addMethod(view, "initWithFrame:", &initWithFrameImp, "@@:{CGRect={CGPoint=dd}{CGSize=dd}}");
    addMethod(view, "frame", &frameImp, "{CGRect={CGPoint=dd}{CGSize=dd}}@:");
    addMethod(view, "setFrameSize:", &setFrameSizeImp, "v@:{CGSize=dd}");
    objc_registerClassPair(view);

    Class bundle = makeClass(object, "NSBundle");
    class_addIvar(bundle, kPathVariable, sizeof(void*), 3, "@");
    addMethod(object_getClass(reinterpret_cast<id>(bundle)), "bundleForClass:", &bundleForClassImp, "@@:#");
    addMethod(bundle, "bundlePath", &bundlePathImp, "@@:");
    objc_registerClassPair(bundle);

    Class protocol = makeClass(object, "Protocol");
    objc_registerClassPair(protocol);
    registerProtocol("AUCocoaUIBase", protocol);
}

} // namespace objcstandin

// ---- stand-in controls

namespace PlatformStandIn {

long liveObjCObjectCount() {
    return liveInstanceCount();
}

void* pushAutoreleasePool() {
    PoolStack& stack = poolStack();
    stack.pools.push_back(stack.objects.size());
    return reinterpret_cast<void*>(stack.pools.size());
}

void popAutoreleasePool(void* pool) {
    PoolStack& stack = poolStack();
    const auto depth = reinterpret_cast<std::size_t>(pool);
    if (depth == 0 || depth > stack.pools.size())
        fatal("popAutoreleasePool", "not a pool of this thread, or already popped");
    const std::size_t start = stack.pools[depth - 1];
    // Releasing may autorelease more objects into this pool; they go too.
    while (stack.objects.size() > start) {
        id object = stack.objects.back();
        stack.objects.pop_back();
        send(object, selector("release"));
    }
    stack.pools.resize(depth - 1);
}

} // namespace PlatformStandIn
