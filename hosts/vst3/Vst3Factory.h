#pragma once

#include "Vst3Base.h"

// The module's one plug-in factory: a single class, the effect (component and controller in one object),
// whose instances it builds on request. One static object for the module's life; references are not
// counted, since nothing of it is ever freed. [ui-thread]
class Vst3Factory final : public vst3::IPluginFactory3 {
public:
    // The effect's class id; its 32-digit text names the plug-in in hosts' caches and presets.
    static constexpr vst3::Uid kClassId = vst3::makeUid(0xF04CD42C, 0x722A47D9, 0xB53E4983, 0x553195AF);
    static constexpr const char* kVendor = "Quillmark";
    static constexpr const char* kUrl = "https://quillmark.com";
    static constexpr const char* kSubCategories = "Fx|Delay";

    static Vst3Factory& instance();

    // FUnknown
    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::uint32 addRef() override { return 1; }
    vst3::uint32 release() override { return 1; }

    // IPluginFactory, 2 and 3: the three class records say the same.
    vst3::tresult getFactoryInfo(vst3::PFactoryInfo* info) override;
    vst3::int32 countClasses() override { return 1; }
    vst3::tresult getClassInfo(vst3::int32 index, vst3::PClassInfo* info) override;
    vst3::tresult createInstance(vst3::FIDString cid, vst3::FIDString iid, void** obj) override;
    vst3::tresult getClassInfo2(vst3::int32 index, vst3::PClassInfo2* info) override;
    vst3::tresult getClassInfoUnicode(vst3::int32 index, vst3::PClassInfoW* info) override;
    vst3::tresult setHostContext(vst3::FUnknown* context) override;

    // The context a host gave the factory (its run loop may be there); null when none.
    vst3::FUnknown* getHostContext() const { return hostContext; }
    // [ui-thread] at the module's last exit.
    void forgetHostContext();

private:
    Vst3Factory() = default;
    ~Vst3Factory() = default;
    vst3::FUnknown* hostContext = nullptr;
};
