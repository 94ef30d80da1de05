/*
 * Tests an Objective-C run time through its C interface, with plain C++ functions registered as
 * method implementations. Classes are allocated, given variables and methods, then registered, in
 * that order, and are never disposed of, so each test takes fresh names from uniqueName().
 * Messages go through send() or, for records returned through memory, sendStret(). The fixture
 * compares the number of live instances before and after a test, so whatever a test creates it
 * must also release. Deallocations are observed through a global pointer to the running fixture's
 * list.
 */
#include <CoreFoundation/CoreFoundation.h>
#include <CoreGraphics/CGGeometry.h>
#include <PlatformStandIn.h>
#include <objc/message.h>
#include <objc/runtime.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

// The stand-in Objective-C run time as a component and its host use it: classes made while the program
// runs, messages with every kind of argument and result the view code passes, reference counting with
// autorelease pools, instance variables, protocols, and the bundle that holds a class's code.

namespace {

// Each test makes classes of its own; class names are taken for the life of the process.
std::string uniqueName(const char* stem) {
    // One counter serves all stems, so the numbers are unique but not consecutive per stem:
    // Tagged0 may be followed by Base1. It is atomic so that two threads can't draw the same
    // number.
    static std::atomic<int> next{0};
    return std::string(stem) + std::to_string(next++);
}

// objc_msgSend has to be called through the exact type of the method it will reach, because the
// compiler places arguments in registers and on the stack by that type. Args are deduced from the
// call unless spelled out, so a plain 1 travels as an int; a method taking long needs the types
// given explicitly.
template <class Result, class... Args>
Result send(id receiver, const char* name, Args... args) {
    return reinterpret_cast<Result (*)(id, SEL, Args...)>(objc_msgSend)(receiver, sel_registerName(name),
                                                                        args...);
}

// For results too large for registers, over 16 bytes on x86_64, such as the 32-byte CGRect. The
// caller then passes a hidden result address as the first argument, which moves the receiver to
// the second place. Using send() there would take that address for the receiver. CGSize, at 16
// bytes, goes through send().
template <class Result, class... Args>
Result sendStret(id receiver, const char* name, Args... args) {
    return reinterpret_cast<Result (*)(id, SEL, Args...)>(objc_msgSend_stret)(
        receiver, sel_registerName(name), args...);
}

// A class is itself an object, so class methods such as alloc are sent to it like any other
// message.
id asObject(Class cls) {
    return reinterpret_cast<id>(cls);
}

// The caller owns the one reference this returns and must release it, or the fixture reports an
// instance left alive.
id make(Class cls) {
    return send<id>(send<id>(asObject(cls), "alloc"), "init");
}

template <class Function>
void addMethod(Class cls, const char* name, Function function, const char* types) {
    // ASSERT leaves only this helper; the calling test carries on with the failure recorded.
    ASSERT_TRUE(class_addMethod(cls, sel_registerName(name), reinterpret_cast<IMP>(function), types)) << name;
}

// ---- methods with the argument and result kinds messages must carry unchanged

// Eight integers (two beyond the registers) and ten doubles (two beyond the registers).
double mixed(id, SEL, long a, long b, long c, long d, long e, long f, double g, double h, double i, double j,
             double k, double l, double m, double n, double o, double p) {
    // Weights differ within each kind, so two arguments that swap places or shift by one change
    // the sum.
    return static_cast<double>(a + 2 * b + 3 * c + 4 * d + 5 * e + 6 * f) + g + 2 * h + 3 * i + 4 * j +
           5 * k + 6 * l + 7 * m + 8 * n + 9 * o + 10 * p;
}

// A record passed in memory and one returned in two vector registers.
CGSize sizeOfRect(id, SEL, CGRect rect, long scale) {
    return CGSize{rect.size.width * static_cast<double>(scale),
                  rect.size.height * static_cast<double>(scale)};
}

// A record returned through memory.
CGRect rectOfSize(id, SEL, CGSize size) {
    return CGRect{{1.5, 2.5}, size};
}

BOOL isPositive(id, SEL, int value) {
    return value > 0 ? YES : NO;
}

id returnSelf(id self, SEL) {
    return self;
}

const char* whoAmIBase(id, SEL) {
    return "base";
}

// Starts the super lookup at the parent of the receiver's own class. That is right only while the
// receiver is a direct instance of the class holding this method; an instance of a further
// subclass would find this same function again and never return.
const char* whoAmIDerived(id self, SEL) {
    objc_super super{self, class_getSuperclass(object_getClass(self))};
    const char* base = reinterpret_cast<const char* (*)(objc_super*, SEL)>(objc_msgSendSuper)(
        &super, sel_registerName("whoAmI"));
    return std::string(base) == "base" ? "derived over base" : "derived over something else";
}

// Method implementations are plain functions and can't reach the fixture, so this points them to
// its list. It is null outside a running test, and nothing is recorded then.
std::vector<std::string>* deallocations = nullptr;

// Reads the tag before passing dealloc on, because the instance is gone afterwards. A string is
// built from the tag, so while recording is on it must not be null: instances of these classes
// have to come from makeTagged().
void recordingDealloc(id self, SEL) {
    void* tag = nullptr;
    object_getInstanceVariable(self, "tag", &tag);
    if (deallocations != nullptr) deallocations->push_back(static_cast<const char*>(tag));
    // The lookup starts at NSObject; sending dealloc to self in the ordinary way would enter this
    // function again.
    objc_super super{self, objc_getClass("NSObject")};
    reinterpret_cast<void (*)(objc_super*, SEL)>(objc_msgSendSuper)(&super, sel_registerName("dealloc"));
}

Class makeTaggedClass() {
    Class cls = objc_allocateClassPair(objc_getClass("NSObject"), uniqueName("Tagged").c_str(), 0);
    // Alignment is given as a power of two: 3 means 1 << 3 = 8 bytes. Variables can be added only
    // before registration.
    EXPECT_TRUE(class_addIvar(cls, "tag", sizeof(void*), 3, "*"));
    addMethod(cls, "dealloc", &recordingDealloc, "v@:");
    objc_registerClassPair(cls);
    return cls;
}

// The variable holds the bare pointer, so the tag must outlive the object; string literals do.
id makeTagged(Class cls, const char* tag) {
    id object = make(cls);
    object_setInstanceVariable(object, "tag", const_cast<char*>(tag));
    return object;
}

// Links the global list to this fixture for the length of one test. The instance count is compared
// with its starting value, not with zero, so objects that already existed do not matter.
class ObjCRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        deallocations = &deallocated;
        objectsBefore = PlatformStandIn::liveObjCObjectCount();
    }
    void TearDown() override {
        deallocations = nullptr;
        EXPECT_EQ(PlatformStandIn::liveObjCObjectCount(), objectsBefore) << "instances left alive";
    }

    std::vector<std::string> deallocated;
    long objectsBefore = 0;
};

// ---- making classes

TEST_F(ObjCRuntimeTest, AClassPairIsBuiltThenRegisteredAndItsNameStaysTaken) {
    const std::string name = uniqueName("Built");
    Class view = objc_getClass("NSView");
    ASSERT_NE(view, nullptr);
    Class cls = objc_allocateClassPair(view, name.c_str(), 0);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(objc_getClass(name.c_str()), nullptr) << "not usable before registration";
    EXPECT_EQ(class_createInstance(cls, 0), nullptr);
    EXPECT_EQ(objc_allocateClassPair(view, name.c_str(), 0), nullptr) << "a name being built is taken";

    // After NSView's class pointer and its 32-byte frame: offset 40, 8-byte aligned.
    EXPECT_TRUE(class_addIvar(cls, "ambrel", 8, 3, "I"));
    EXPECT_FALSE(class_addIvar(cls, "ambrel", 8, 3, "I")) << "same name twice";
    EXPECT_FALSE(class_addIvar(cls, "_frame", 8, 3, "I")) << "a superclass's name";
    Ivar ambrel = class_getInstanceVariable(cls, "ambrel");
    ASSERT_NE(ambrel, nullptr);
    EXPECT_EQ(ivar_getOffset(ambrel), 40);
    EXPECT_STREQ(ivar_getTypeEncoding(ambrel), "I");
    EXPECT_TRUE(class_addIvar(cls, "flag", 1, 0, "c"));
    // The one-byte flag sits at 48 and ends at 49. An alignment of 4 means 1 << 4 = 16, so this
    // variable moves up to 64 and the instance ends at 64 + 16 = 80.
    EXPECT_TRUE(class_addIvar(cls, "wide", 16, 4, "{CGSize=dd}"));
    EXPECT_EQ(ivar_getOffset(class_getInstanceVariable(cls, "wide")), 64) << "16-byte alignment after 49";
    EXPECT_EQ(class_getInstanceSize(cls), 80u);

    addMethod(cls, "self", &returnSelf, "@@:");
    // A second method for the same selector is refused, and does not replace the first.
    EXPECT_FALSE(class_addMethod(cls, sel_registerName("self"), reinterpret_cast<IMP>(&returnSelf), "@@:"));
    objc_registerClassPair(cls);

    EXPECT_EQ(objc_getClass(name.c_str()), cls);
    EXPECT_EQ(objc_lookUpClass(name.c_str()), cls);
    EXPECT_STREQ(class_getName(cls), name.c_str());
    EXPECT_EQ(class_getSuperclass(cls), view);
    EXPECT_EQ(objc_allocateClassPair(view, name.c_str(), 0), nullptr) << "a registered name is taken";
    EXPECT_FALSE(class_addIvar(cls, "late", 8, 3, "@")) << "no variables once instances can exist";
    // Methods, unlike variables, don't change the instance layout, so they can still be added
    // after registration.
    EXPECT_TRUE(class_addMethod(cls, sel_registerName("late"), reinterpret_cast<IMP>(&returnSelf), "@@:"));

    // The metaclass chain: class methods of NSObject reach the new class.
    Class meta = object_getClass(asObject(cls));
    EXPECT_TRUE(class_isMetaClass(meta));
    EXPECT_FALSE(class_isMetaClass(cls));
    // Metaclasses inherit in parallel with their classes, which is how alloc, sent to the new
    // class below, is found further up.
    EXPECT_EQ(class_getSuperclass(meta), object_getClass(asObject(view)));
    id instance = send<id>(asObject(cls), "alloc");
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(object_getClass(instance), cls);
    EXPECT_STREQ(object_getClassName(instance), name.c_str());
    EXPECT_EQ(send<id>(instance, "self"), instance);
    send<void>(instance, "release");
}

TEST_F(ObjCRuntimeTest, NamesAndArgumentsThatCannotMakeAClass) {
    EXPECT_EQ(objc_allocateClassPair(objc_getClass("NSObject"), nullptr, 0), nullptr);
    // Names of built-in classes are taken as well.
    EXPECT_EQ(objc_allocateClassPair(objc_getClass("NSObject"), "NSView", 0), nullptr);
    // A metaclass can't serve as a superclass, even under a free name.
    EXPECT_EQ(objc_allocateClassPair(object_getClass(asObject(objc_getClass("NSObject"))),
                                     uniqueName("OnAMeta").c_str(), 0),
              nullptr);
    EXPECT_EQ(objc_getClass("NoSuchClass"), nullptr);
    EXPECT_EQ(objc_getClass(nullptr), nullptr);
    EXPECT_EQ(class_createInstance(nullptr, 0), nullptr);
    EXPECT_FALSE(class_addMethod(objc_getClass("NSObject"), nullptr, reinterpret_cast<IMP>(&returnSelf), ""));
    EXPECT_FALSE(class_addIvar(objc_getClass("NSObject"), "late", 8, 3, "@"));
}

// ---- messages

TEST_F(ObjCRuntimeTest, MessagesCarryEveryArgumentAndResultKindUnchanged) {
    Class cls = objc_allocateClassPair(objc_getClass("NSObject"), uniqueName("Carrier").c_str(), 0);
    // The encoding lists the result first, then the receiver (@) and the selector (:), then the
    // arguments: six q for the longs and ten d for the doubles.
    addMethod(cls, "mixed", &mixed, "d@:qqqqqqdddddddddd");
    addMethod(cls, "sizeOfRect:scale:", &sizeOfRect, "{CGSize=dd}@:{CGRect={CGPoint=dd}{CGSize=dd}}q");
    addMethod(cls, "rectOfSize:", &rectOfSize, "{CGRect={CGPoint=dd}{CGSize=dd}}@:{CGSize=dd}");
    addMethod(cls, "isPositive:", &isPositive, "c@:i");
    objc_registerClassPair(cls);
    id object = make(cls);

    // Calling the function directly gives the reference value: 91 from the integers and 357.5 from
    // the doubles, 448.5 in all. Every term is a multiple of 0.25 and small, so doubles hold the
    // sum exactly and EXPECT_EQ is justified.
    const double expected =
        mixed(nullptr, nullptr, 1, 2, 3, 4, 5, 6, 0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5);
    EXPECT_EQ((send<double, long, long, long, long, long, long, double, double, double, double, double,
                    double, double, double, double, double>(object, "mixed", 1, 2, 3, 4, 5, 6, 0.5, 1.5, 2.5,
                                                            3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5)),
              expected);

    const CGSize size = send<CGSize, CGRect, long>(object, "sizeOfRect:scale:", CGRectMake(7, 8, 30, 40), 3L);
    EXPECT_EQ(size.width, 90.0);
    EXPECT_EQ(size.height, 120.0);

    const CGRect rect = sendStret<CGRect, CGSize>(object, "rectOfSize:", CGSizeMake(640, 480));
    EXPECT_EQ(rect.origin.x, 1.5);
    EXPECT_EQ(rect.origin.y, 2.5);
    EXPECT_EQ(rect.size.width, 640.0);
    EXPECT_EQ(rect.size.height, 480.0);

    EXPECT_EQ((send<BOOL, int>(object, "isPositive:", 5)), YES);
    EXPECT_EQ((send<BOOL, int>(object, "isPositive:", -5)), NO);
    send<void>(object, "release");

    // nil answers zero without calling anything.
    EXPECT_EQ((send<double, long, long, long, long, long, long, double, double, double, double, double,
                    double, double, double, double, double>(nullptr, "mixed", 1, 2, 3, 4, 5, 6, 1., 1., 1.,
                                                            1., 1., 1., 1., 1., 1., 1.)),
              0.0);
    EXPECT_EQ(send<id>(nullptr, "anything"), nullptr);
    // A CGSize comes back in two vector registers, and both have to be cleared for a nil receiver,
    // or one field would show leftover contents.
    const CGSize nilSize =
        send<CGSize, CGRect, long>(nullptr, "sizeOfRect:scale:", CGRectMake(1, 2, 3, 4), 1L);
    EXPECT_EQ(nilSize.width, 0.0);
    EXPECT_EQ(nilSize.height, 0.0);
}

TEST_F(ObjCRuntimeTest, OverridesWinAndASuperMessageReachesTheSuperclassWithTheSameReceiver) {
    Class base = objc_allocateClassPair(objc_getClass("NSObject"), uniqueName("Base").c_str(), 0);
    addMethod(base, "whoAmI", &whoAmIBase, "*@:");
    objc_registerClassPair(base);
    Class derived = objc_allocateClassPair(base, uniqueName("Derived").c_str(), 0);
    addMethod(derived, "whoAmI", &whoAmIDerived, "*@:");
    objc_registerClassPair(derived);

    id b = make(base);
    id d = make(derived);
    EXPECT_STREQ(send<const char*>(b, "whoAmI"), "base");
    // The derived method runs first, gets "base" from its super message to the same object, and
    // answers accordingly.
    EXPECT_STREQ(send<const char*>(d, "whoAmI"), "derived over base");
    EXPECT_TRUE(class_respondsToSelector(derived, sel_registerName("retain"))) << "inherited from NSObject";
    EXPECT_FALSE(class_respondsToSelector(derived, sel_registerName("frobnicate")));
    EXPECT_STREQ(method_getTypeEncoding(class_getInstanceMethod(derived, sel_registerName("whoAmI"))), "*@:");
    EXPECT_EQ(method_getImplementation(class_getInstanceMethod(derived, sel_registerName("whoAmI"))),
              reinterpret_cast<IMP>(&whoAmIDerived));
    send<void>(b, "release");
    send<void>(d, "release");
}

// EXPECT_DEATH runs its statement in a child process, so the object made there never counts as
// alive in this one. The message is matched as a regular expression, hence the escaped brackets
// and plus sign. An instance is reported with a minus, a class with a plus.
TEST(ObjCRuntimeDeathTest, AnUnknownSelectorAbortsNamingClassAndSelector) {
    EXPECT_DEATH(
        {
            id object = make(objc_getClass("NSObject"));
            send<id>(object, "frobnicate:");
        },
        "unrecognized selector: -\\[NSObject frobnicate:\\]");
    EXPECT_DEATH(send<id>(asObject(objc_getClass("NSView")), "frobnicate"),
                 "unrecognized selector: \\+\\[NSView frobnicate\\]");
}

// ---- reference counting

TEST_F(ObjCRuntimeTest, ReleaseDeallocatesAtZeroThroughTheMostDerivedDealloc) {
    // The count goes 1, 2, 1, 0, and dealloc must run only at the last step; it is the recording
    // override that proves the most derived method was called.
    Class cls = makeTaggedClass();
    id object = makeTagged(cls, "a");
    EXPECT_EQ(send<unsigned long>(object, "retainCount"), 1u);
    EXPECT_EQ(send<id>(object, "retain"), object);
    EXPECT_EQ(send<unsigned long>(object, "retainCount"), 2u);
    send<void>(object, "release");
    EXPECT_TRUE(deallocated.empty());
    send<void>(object, "release");
    EXPECT_EQ(deallocated, std::vector<std::string>{"a"});

    // Classes live for the whole process whatever is sent to them.
    id classObject = asObject(cls);
    send<void>(classObject, "release");
    send<void>(classObject, "release");
    EXPECT_EQ(objc_getClass(class_getName(cls)), cls);
}

TEST_F(ObjCRuntimeTest, AutoreleasedObjectsLiveUntilTheirPoolIsPoppedThenGoLastFirst) {
    Class cls = makeTaggedClass();
    id kept = nullptr;
    {
        PlatformStandIn::AutoreleasePool outer;
        id a = send<id>(makeTagged(cls, "a"), "autorelease");
        // Created with one reference, which the pool will release, then retained to 2, so popping
        // the outer pool leaves it at 1.
        kept = send<id>(send<id>(makeTagged(cls, "kept"), "autorelease"), "retain");
        {
            PlatformStandIn::AutoreleasePool inner;
            send<id>(makeTagged(cls, "b"), "autorelease");
            send<id>(makeTagged(cls, "c"), "autorelease");
        }
        EXPECT_EQ(deallocated, (std::vector<std::string>{"c", "b"}));
        EXPECT_EQ(send<unsigned long>(a, "retainCount"), 1u) << "still owned by the outer pool";
        // Emptied so that the check after the outer block sees only what the outer pop released.
        deallocated.clear();
        // A pool still pushed inside the outer one goes with it.
        PlatformStandIn::pushAutoreleasePool();
        send<id>(makeTagged(cls, "d"), "autorelease");
    }
    // The nested pool goes first and frees d; then the outer pool releases kept, which survives on
    // its extra reference, and finally a.
    EXPECT_EQ(deallocated, (std::vector<std::string>{"d", "a"}));
    EXPECT_EQ(send<unsigned long>(kept, "retainCount"), 1u);
    send<void>(kept, "release");
    EXPECT_EQ(deallocated.back(), "kept");
}

// ---- instance variables, views, protocols, bundles

TEST_F(ObjCRuntimeTest, InstanceVariablesHoldPointerValuesWithinTheirSize) {
    Class cls = objc_allocateClassPair(objc_getClass("NSObject"), uniqueName("Holder").c_str(), 0);
    ASSERT_TRUE(class_addIvar(cls, "owner", 8, 3, "I"));
    ASSERT_TRUE(class_addIvar(cls, "small", 4, 2, "i"));
    objc_registerClassPair(cls);
    id object = make(cls);
    // Pointing the variable at itself gives a non-null marker, so a null afterwards must have been
    // written by the call.
    void* read = &read;
    EXPECT_EQ(object_getInstanceVariable(object, "owner", &read), class_getInstanceVariable(cls, "owner"));
    EXPECT_EQ(read, nullptr) << "instances start zeroed";

    // Eight different bytes, so a copy of the wrong width or from the wrong end shows. On
    // little-endian x86_64 the four-byte variable receives 88 77 66 55 and reads back
    // zero-extended as 0x55667788.
    void* const value = reinterpret_cast<void*>(0x1122334455667788);
    EXPECT_NE(object_setInstanceVariable(object, "owner", value), nullptr);
    EXPECT_NE(object_setInstanceVariable(object, "small", value), nullptr);
    object_getInstanceVariable(object, "owner", &read);
    EXPECT_EQ(read, value);
    object_getInstanceVariable(object, "small", &read);
    EXPECT_EQ(read, reinterpret_cast<void*>(0x55667788)) << "the low bytes, without touching its neighbour";
    // Null is stored like any other value; it does not mean that the call failed.
    object_setInstanceVariable(object, "owner", nullptr);
    object_getInstanceVariable(object, "owner", &read);
    EXPECT_EQ(read, nullptr);

    read = &read;
    EXPECT_EQ(object_getInstanceVariable(object, "missing", &read), nullptr);
    EXPECT_EQ(read, &read) << "untouched";
    EXPECT_EQ(object_setInstanceVariable(object, "missing", value), nullptr);
    send<void>(object, "release");
}

TEST_F(ObjCRuntimeTest, AViewKeepsItsFrameAndASizeChangeKeepsItsOrigin) {
    // CGRect is named explicitly because the record must be passed by value in memory, as
    // initWithFrame: expects it.
    id view = send<id, CGRect>(send<id>(asObject(objc_getClass("NSView")), "alloc"),
                               "initWithFrame:", CGRectMake(3, 4, 752, 464));
    CGRect frame = sendStret<CGRect>(view, "frame");
    EXPECT_EQ(frame.origin.x, 3.0);
    EXPECT_EQ(frame.origin.y, 4.0);
    EXPECT_EQ(frame.size.width, 752.0);
    EXPECT_EQ(frame.size.height, 464.0);
    send<void, CGSize>(view, "setFrameSize:", CGSizeMake(1052, 649));
    frame = sendStret<CGRect>(view, "frame");
    EXPECT_EQ(frame.origin.x, 3.0);
    EXPECT_EQ(frame.origin.y, 4.0);
    EXPECT_EQ(frame.size.width, 1052.0);
    EXPECT_EQ(frame.size.height, 649.0);
    send<void>(view, "release");
}

TEST_F(ObjCRuntimeTest, AClassAdoptsTheViewFactoryProtocolOnceAndOnlyForItself) {
    Protocol* factory = objc_getProtocol("AUCocoaUIBase");
    ASSERT_NE(factory, nullptr);
    EXPECT_STREQ(protocol_getName(factory), "AUCocoaUIBase");
    EXPECT_EQ(objc_getProtocol("NoSuchProtocol"), nullptr);

    Class cls = objc_allocateClassPair(objc_getClass("NSObject"), uniqueName("Factory").c_str(), 0);
    EXPECT_FALSE(class_conformsToProtocol(cls, factory));
    EXPECT_TRUE(class_addProtocol(cls, factory));
    // False here means the protocol was already adopted, not that the class lost it.
    EXPECT_FALSE(class_addProtocol(cls, factory));
    objc_registerClassPair(cls);
    EXPECT_TRUE(class_conformsToProtocol(cls, factory));
    Class subclass = objc_allocateClassPair(cls, uniqueName("SubFactory").c_str(), 0);
    objc_registerClassPair(subclass);
    EXPECT_FALSE(class_conformsToProtocol(subclass, factory))
        << "a class's own protocols, as on the platform";
}

// The path object is read as a CFString, which shares its representation with NSString. It is not
// released here because bundlePath gives the caller no ownership. The buffer starts zeroed, and
// 4096 bytes include the terminating null.
std::string pathOf(id bundle) {
    auto path = reinterpret_cast<CFStringRef>(send<id>(bundle, "bundlePath"));
    char text[4096] = {};
    EXPECT_TRUE(CFStringGetCString(path, text, sizeof text, kCFStringEncodingUTF8));
    return text;
}

// Only the address of the code matters, because the bundle is looked up from it. The method is
// never sent, so functions of other signatures may be registered under the v@: encoding.
Class classWithCode(IMP code) {
    Class cls = objc_allocateClassPair(objc_getClass("NSObject"), uniqueName("Coded").c_str(), 0);
    class_addMethod(cls, sel_registerName("code"), code, "v@:");
    objc_registerClassPair(cls);
    return cls;
}

// A program's classes are in the program's folder; a module's inside a bundle
// (<bundle>/Contents/<platform>/<module>) are in the bundle's folder.
TEST_F(ObjCRuntimeTest, TheBundleOfAClassIsWhereItsCodeLives) {
    // Compared again at the end: looking up bundles and reading their paths must not add to the
    // count of live CF objects.
    const long cfObjectsBefore = PlatformStandIn::liveCFObjectCount();
    id bundleClass = asObject(objc_getClass("NSBundle"));
    Class here = classWithCode(reinterpret_cast<IMP>(&returnSelf));
    id bundle = send<id, Class>(bundleClass, "bundleForClass:", here);
    ASSERT_NE(bundle, nullptr);
    // On Linux this link leads to the running program; canonical() resolves it, so both sides
    // compare as real paths without symbolic links.
    EXPECT_EQ(pathOf(bundle), std::filesystem::canonical("/proc/self/exe").parent_path().string());
    Class alsoHere = classWithCode(reinterpret_cast<IMP>(&mixed));
    EXPECT_EQ((send<id, Class>(bundleClass, "bundleForClass:", alsoHere)), bundle) << "one bundle per folder";

    // RTLD_LOCAL keeps the module's symbols out of the global scope, so the probe is looked up
    // through the handle.
    void* module = dlopen(CALVANE_PROBE_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto code = reinterpret_cast<IMP>(dlsym(module, "calvaneBundleProbe"));
    ASSERT_NE(code, nullptr);
    // The class is created by this program, yet the bundle must be the module's, since its
    // method's code lies there.
    id probeBundle = send<id, Class>(bundleClass, "bundleForClass:", classWithCode(code));
    EXPECT_EQ(pathOf(probeBundle), std::filesystem::canonical(CALVANE_PROBE_BUNDLE).string());
    // Not closed: the class keeps pointing at the module's code, as loaded bundles stay on the platform.

    EXPECT_EQ(PlatformStandIn::liveCFObjectCount(), cfObjectsBefore)
        << "bundles and their paths are the process's";
}

} // namespace
