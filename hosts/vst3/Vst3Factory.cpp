/*
 * Answers the host's questions about the one effect class and builds its instances. The class
 * records are layered: getClassInfoUnicode starts from getClassInfo2, which starts from
 * getClassInfo, so id, cardinality, category and name are set in one place and a bad index is
 * refused there for all three. createInstance stands apart from the records and turns exceptions
 * into result codes. The only state that changes is the host context, kept by a counted reference
 * until it is replaced or forgotten.
 */
#include "Vst3Factory.h"

#include "PluginFactory.h"
#include "PluginProperties.h"
#include "Vst3Plugin.h"
#include "Vst3Processor.h"
#include "Vst3Strings.h"

#include <cstdio>
#include <cstring>
#include <new>

using namespace vst3;

Vst3Factory& Vst3Factory::instance() {
    static Vst3Factory factory;
    return factory;
}

tresult Vst3Factory::queryInterface(const TUID iid, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    *obj = nullptr;
    // The factory interfaces extend one another in a single chain, so one pointer serves whichever
    // of these ids was asked for.
    if (!FUnknown::iid.matches(iid) && !IPluginFactory::iid.matches(iid) &&
        !IPluginFactory2::iid.matches(iid) && !IPluginFactory3::iid.matches(iid))
        return kNoInterface;
    *obj = static_cast<IPluginFactory3*>(this);
    return kResultOk;
}

tresult Vst3Factory::getFactoryInfo(PFactoryInfo* info) {
    if (info == nullptr) return kInvalidArgument;
    *info = PFactoryInfo{};
    Vst3Strings::copy(kVendor, info->vendor, sizeof info->vendor);
    Vst3Strings::copy(kUrl, info->url, sizeof info->url);
    info->flags = PFactoryInfo::kUnicode;
    return kResultOk;
}

// A single-component effect: one "Audio Module Class", not distributable.
tresult Vst3Factory::getClassInfo(int32 index, PClassInfo* info) {
    if (info == nullptr) return kInvalidArgument;
    if (index != 0) return kInvalidArgument;
    *info = PClassInfo{};
    std::memcpy(info->cid, kClassId.raw(), sizeof info->cid);
    info->cardinality = kManyInstances;
    Vst3Strings::copy(kVstAudioEffectClass, info->category, sizeof info->category);
    Vst3Strings::copy(PluginFactory::identity().pluginName, info->name, sizeof info->name);
    return kResultOk;
}

tresult Vst3Factory::getClassInfo2(int32 index, PClassInfo2* info) {
    if (info == nullptr) return kInvalidArgument;
    PClassInfo base{};
    // A refused index returns before *info is touched, so the caller's record is cleared only once
    // the base record is good.
    if (const tresult result = getClassInfo(index, &base); result != kResultOk) return result;
    *info = PClassInfo2{};
    std::memcpy(info->cid, base.cid, sizeof info->cid);
    info->cardinality = base.cardinality;
    std::memcpy(info->category, base.category, sizeof info->category);
    std::memcpy(info->name, base.name, sizeof info->name);
    info->classFlags = 0;
    Vst3Strings::copy(kSubCategories, info->subCategories, sizeof info->subCategories);
    Vst3Strings::copy(kVendor, info->vendor, sizeof info->vendor);
    Vst3Strings::copy(PluginFactory::identity().version, info->version, sizeof info->version);
    Vst3Strings::copy(kVstVersionString, info->sdkVersion, sizeof info->sdkVersion);
    return kResultOk;
}

tresult Vst3Factory::getClassInfoUnicode(int32 index, PClassInfoW* info) {
    if (info == nullptr) return kInvalidArgument;
    PClassInfo2 narrow{};
    if (const tresult result = getClassInfo2(index, &narrow); result != kResultOk) return result;
    *info = PClassInfoW{};
    std::memcpy(info->cid, narrow.cid, sizeof info->cid);
    info->cardinality = narrow.cardinality;
    std::memcpy(info->category, narrow.category, sizeof info->category);
    // The bound counts UTF-16 units, not bytes: sizeof would give twice the room the array has.
    // The category fields stay narrow in this record too, so they are copied as bytes.
    Vst3Strings::toUtf16(narrow.name, info->name, std::size(info->name));
    info->classFlags = narrow.classFlags;
    std::memcpy(info->subCategories, narrow.subCategories, sizeof info->subCategories);
    Vst3Strings::toUtf16(narrow.vendor, info->vendor, std::size(info->vendor));
    Vst3Strings::toUtf16(narrow.version, info->version, std::size(info->version));
    Vst3Strings::toUtf16(narrow.sdkVersion, info->sdkVersion, std::size(info->sdkVersion));
    return kResultOk;
}

// The new instance is handed over with the one reference the host asked for through iid.
tresult Vst3Factory::createInstance(FIDString cid, FIDString iid, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    *obj = nullptr;
    if (!kClassId.matches(cid)) return kNoInterface;
    Vst3Plugin* plugin = nullptr;
    try {
        plugin = Vst3Plugin::create();
    } catch (const std::bad_alloc&) {
        std::fputs("Calvane: not enough memory to create the plug-in\n", stderr);
        return kOutOfMemory;
    } catch (...) {
        std::fputs("Calvane: the plug-in could not be created\n", stderr);
        return kInternalError;
    }
    // Creation's own reference is dropped after the query. On success the count goes 1, 2, 1 and
    // the host holds the last one; for an unsupported iid it goes from 1 to 0, which ends the
    // instance, and the host gets the query's error.
    const tresult result = plugin->queryInterface(iid, obj);
    plugin->release();
    return result;
}

tresult Vst3Factory::setHostContext(FUnknown* context) {
    // The new context is referenced before the old one is released. If the host sets the same
    // context again and ours is its last reference, the other order would destroy it in between.
    if (context != nullptr) context->addRef();
    if (hostContext != nullptr) hostContext->release();
    hostContext = context;
    return kResultOk;
}

void Vst3Factory::forgetHostContext() {
    setHostContext(nullptr);
}
