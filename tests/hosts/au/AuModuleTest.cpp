// The built module, loaded with dlopen by a host that has its own copy of the platform layer: the
// exported factory, a whole life cycle, parameters, rendering, presets from the bundle's resources and the
// class-info round trip, across the module boundary.

#include "PlatformStandIn.h"

#include <AudioToolbox/AudioToolbox.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace {

constexpr AudioComponentDescription kDescription{kAudioUnitType_Effect, 0x43767174, 0x516C6D6B, 0, 0};

AudioComponent component() {
    static AudioComponent registered = [] {
        void* module = dlopen(CALVANE_AU_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            ADD_FAILURE() << dlerror();
            return static_cast<AudioComponent>(nullptr);
        }
        auto factory = reinterpret_cast<AudioComponentFactoryFunction>(dlsym(module, "AmbrelV2Factory"));
        if (factory == nullptr) {
            ADD_FAILURE() << "no AmbrelV2Factory";
            return static_cast<AudioComponent>(nullptr);
        }
        return AudioComponentRegister(&kDescription, CFSTR("Calvane"), 0x00010000, factory);
    }();
    return registered;
}

TEST(AuModule, OnlyTheFactoryIsExported) {
    void* module = dlopen(CALVANE_AU_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    EXPECT_NE(dlsym(module, "AmbrelV2Factory"), nullptr);
    EXPECT_EQ(dlsym(module, "AudioUnitRender"), nullptr) << "the module keeps its platform layer to itself";
    EXPECT_EQ(dlsym(module, "VSTPluginMain"), nullptr);
    // Not closed: the module's platform layer keeps process-lifetime objects (constant strings), as hosts
    // keep a loaded component for the life of the process.
}

OSStatus constantInput(void*, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32 frames,
                       AudioBufferList* ioData) {
    auto* buffers = ioData->mBuffers;
    for (UInt32 b = 0; b < ioData->mNumberBuffers; ++b)
        for (UInt32 i = 0; i < frames; ++i)
            static_cast<float*>(buffers[b].mData)[i] = i == 5 ? 1.0f : 0.0f;
    return noErr;
}

TEST(AuModule, AWholeLifeCycleThroughTheModule) {
    ASSERT_NE(component(), nullptr);
    AudioUnit unit = nullptr;
    ASSERT_EQ(AudioComponentInstanceNew(component(), &unit), noErr);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(AudioUnitInitialize(unit), noErr);

    UInt32 size = 0;
    ASSERT_EQ(AudioUnitGetPropertyInfo(unit, kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0,
                                       &size, nullptr),
              noErr);
    EXPECT_EQ(size, 39u * 4u);
    ASSERT_EQ(AudioUnitSetParameter(unit, 8, kAudioUnitScope_Global, 0, 0.375f, 0), noErr);
    AudioUnitParameterValue value = 0;
    ASSERT_EQ(AudioUnitGetParameter(unit, 8, kAudioUnitScope_Global, 0, &value), noErr);
    EXPECT_FLOAT_EQ(value, 0.375f);

    // Factory presets are found in the bundle's resource folder, beside the module.
    CFArrayRef presets = nullptr;
    size = sizeof presets;
    ASSERT_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_FactoryPresets, kAudioUnitScope_Global, 0,
                                   &presets, &size),
              noErr);
    EXPECT_GT(CFArrayGetCount(presets), 10);
    CFRelease(presets);

    const AURenderCallbackStruct input{&constantInput, nullptr};
    ASSERT_EQ(AudioUnitSetProperty(unit, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0,
                                   &input, sizeof input),
              noErr);
    std::vector<float> left(256), right(256);
    std::vector<unsigned char> storage(offsetof(AudioBufferList, mBuffers) + 2 * sizeof(AudioBuffer));
    auto* list = reinterpret_cast<AudioBufferList*>(storage.data());
    list->mNumberBuffers = 2;
    list->mBuffers[0] = AudioBuffer{1, 256 * 4, left.data()};
    reinterpret_cast<AudioBuffer*>(storage.data() + offsetof(AudioBufferList, mBuffers))[1] =
        AudioBuffer{1, 256 * 4, right.data()};
    AudioTimeStamp stamp{};
    stamp.mSampleTime = 0;
    stamp.mFlags = kAudioTimeStampSampleTimeValid;
    ASSERT_EQ(AudioUnitRender(unit, nullptr, &stamp, 0, 256, list), noErr);
    EXPECT_GT(std::fabs(left[5]), 0.1f);
    for (float v : right)
        ASSERT_TRUE(std::isfinite(v));

    // The class-info dictionary made inside the module is read back by it.
    CFPropertyListRef info = nullptr;
    size = sizeof info;
    ASSERT_EQ(
        AudioUnitGetProperty(unit, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &info, &size),
        noErr);
    ASSERT_EQ(AudioUnitSetParameter(unit, 8, kAudioUnitScope_Global, 0, 0.9f, 0), noErr);
    ASSERT_EQ(AudioUnitSetProperty(unit, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &info,
                                   sizeof info),
              noErr);
    CFRelease(info);
    ASSERT_EQ(AudioUnitGetParameter(unit, 8, kAudioUnitScope_Global, 0, &value), noErr);
    EXPECT_FLOAT_EQ(value, 0.375f);

    EXPECT_EQ(AudioComponentInstanceDispose(unit), noErr);
    EXPECT_EQ(PlatformStandIn::openAudioComponentInstanceCount(), 0u);
}

// The view factory's bundle is the component bundle holding the module: hosts load the factory class from
// there. The property exists once the plug-in has an editor of its own; until then it is absent.
TEST(AuModule, TheCocoaViewIsNamedInTheComponentBundle) {
    ASSERT_NE(component(), nullptr);
    AudioUnit unit = nullptr;
    ASSERT_EQ(AudioComponentInstanceNew(component(), &unit), noErr);
    AudioUnitCocoaViewInfo info{};
    UInt32 size = sizeof info;
    const OSStatus status =
        AudioUnitGetProperty(unit, kAudioUnitProperty_CocoaUI, kAudioUnitScope_Global, 0, &info, &size);
    if (status == noErr) {
        CFStringRef path = CFURLCopyFileSystemPath(info.mCocoaAUViewBundleLocation, kCFURLPOSIXPathStyle);
        char text[4096] = {};
        ASSERT_TRUE(CFStringGetCString(path, text, sizeof text, kCFStringEncodingUTF8));
        const std::filesystem::path module = std::filesystem::canonical(CALVANE_AU_MODULE_PATH);
        EXPECT_EQ(std::filesystem::path(text), module.parent_path().parent_path().parent_path());
        EXPECT_EQ(std::filesystem::path(text).filename(), "Calvane.component");
        CFRelease(path);
        CFRelease(info.mCocoaAUViewBundleLocation);
        CFRelease(info.mCocoaAUViewClass[0]);
    } else {
        EXPECT_EQ(status, kAudioUnitErr_InvalidProperty);
    }
    EXPECT_EQ(AudioComponentInstanceDispose(unit), noErr);
}

} // namespace
