// Presets: the class-info dictionary written and read back, the version 1 dictionaries with FXP/FXB data,
// dictionaries that are refused, the factory preset list and the current/present preset.

#include "FxData.h"
#include "StandInAuHost.h"

#include "PluginCore.h"
#include "PresetManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using austandin::classInfo;
using austandin::makeData;
using austandin::makeNumber;
using austandin::makeString;
using austandin::setEntry;
using austandin::Unit;

constexpr AudioUnitScope G = kAudioUnitScope_Global;
constexpr OSStatus kUntrusted = -32767;

class AuPresets : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(unit.openStatus(), noErr);
        PlatformStandIn::clearRecordedNotifications();
    }
    OSStatus setClassInfo(CFPropertyListRef value) {
        return unit.setProperty(kAudioUnitProperty_ClassInfo, G, 0, value);
    }
    // A version 1 dictionary around FXP/FXB bytes; set, released, and the status returned.
    OSStatus loadVersion1(const std::vector<unsigned char>& bytes) {
        CFMutableDictionaryRef preset = classInfo(austandin::kEffect, 1);
        setEntry(preset, "name", makeString("Old preset"));
        setEntry(preset, "vstdata", makeData(bytes));
        const OSStatus status = setClassInfo(preset);
        CFRelease(preset);
        return status;
    }
    std::vector<float> values() {
        std::vector<float> out(39);
        for (AudioUnitParameterID i = 0; i < 39; ++i)
            EXPECT_EQ(AudioUnitGetParameter(unit, i, G, 0, &out[i]), noErr);
        return out;
    }
    void setValue(AudioUnitParameterID id, float value) {
        ASSERT_EQ(AudioUnitSetParameter(unit, id, G, 0, value, 0), noErr);
    }
    Unit unit;
};

std::string numberKeyOf(CFDictionaryRef dictionary, const char* key, SInt32& value) {
    CFStringRef keyString = makeString(key);
    CFTypeRef entry = CFDictionaryGetValue(dictionary, keyString);
    CFRelease(keyString);
    if (entry == nullptr) return "missing";
    if (CFGetTypeID(entry) != CFNumberGetTypeID()) return "not a number";
    CFNumberGetValue(static_cast<CFNumberRef>(entry), kCFNumberSInt32Type, &value);
    return "number";
}

std::string stringKeyOf(CFDictionaryRef dictionary, const char* key) {
    CFStringRef keyString = makeString(key);
    CFTypeRef entry = CFDictionaryGetValue(dictionary, keyString);
    CFRelease(keyString);
    if (entry == nullptr || CFGetTypeID(entry) != CFStringGetTypeID()) return "(no string)";
    return austandin::text(static_cast<CFStringRef>(entry));
}

TEST_F(AuPresets, ClassInfoIsAVersion2DictionaryOfTheCurrentProgram) {
    CFPropertyListRef info = nullptr;
    ASSERT_EQ(unit.getProperty(kAudioUnitProperty_ClassInfo, G, 0, info), noErr);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(CFGetTypeID(info), CFDictionaryGetTypeID());
    const auto dictionary = static_cast<CFDictionaryRef>(info);
    EXPECT_EQ(CFDictionaryGetCount(dictionary), 6);
    struct Code {
        const char* key;
        SInt32 expected;
    };
    for (const Code& c : {Code{"version", 2}, Code{"type", static_cast<SInt32>(kAudioUnitType_Effect)},
                          Code{"subtype", static_cast<SInt32>(austandin::kSubtype)},
                          Code{"manufacturer", static_cast<SInt32>(austandin::kManufacturer)}}) {
        SInt32 value = 0;
        EXPECT_EQ(numberKeyOf(dictionary, c.key, value), "number") << c.key;
        EXPECT_EQ(value, c.expected) << c.key;
    }
    EXPECT_EQ(stringKeyOf(dictionary, "name"), unit.programName());
    const std::string data = stringKeyOf(dictionary, "data");
    EXPECT_EQ(data.rfind("---", 0), 0u);
    EXPECT_NE(data.find("  name: "), std::string::npos);
    EXPECT_EQ(CFGetRetainCount(info), 1) << "the host owns the dictionary";
    CFRelease(info);
}

TEST_F(AuPresets, RoundTripRestoresTheProgramAsAProjectPreset) {
    setValue(8, 0.123f);
    setValue(32, 0.456f);
    const std::string name = unit.programName();
    const std::vector<float> saved = values();
    CFPropertyListRef info = nullptr;
    ASSERT_EQ(unit.getProperty(kAudioUnitProperty_ClassInfo, G, 0, info), noErr);
    setValue(8, 0.9f);
    setValue(32, 0.1f);
    PlatformStandIn::clearRecordedNotifications();

    ASSERT_EQ(setClassInfo(info), noErr);
    CFRelease(info);
    const std::vector<float> restored = values();
    for (std::size_t i = 0; i < 39; ++i)
        EXPECT_NEAR(restored[i], saved[i], 1e-6f) << i;
    EXPECT_EQ(unit.programCategory(), PresetManager::kProjectPresetsCategory);
    EXPECT_EQ(unit.programName(), name);

    AUPreset current{};
    ASSERT_EQ(unit.getProperty(kAudioUnitProperty_CurrentPreset, G, 0, current), noErr);
    EXPECT_EQ(current.presetNumber, -1);
    EXPECT_EQ(austandin::text(current.presetName), name);
    const auto changes = austandin::recordedEvents(kAudioUnitEvent_PropertyChange);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].mArgument.mProperty.mPropertyID, kAudioUnitProperty_CurrentPreset);
    EXPECT_EQ(changes[1].mArgument.mProperty.mPropertyID, kAudioUnitProperty_PresentPreset);
}

struct Refusal {
    const char* name;
    std::function<CFTypeRef()> make; // owned result, or null
    OSStatus expected;
};

TEST_F(AuPresets, RefusedDictionariesChangeNothing) {
    const std::string document = austandin::presetDocument(unit, "Refused", {{8, 0.77f}});
    auto v2 = [document](std::function<void(CFMutableDictionaryRef)> change) {
        return [document, change]() -> CFTypeRef {
            CFMutableDictionaryRef d = classInfo(austandin::kEffect, 2);
            setEntry(d, "name", makeString("Refused"));
            setEntry(d, "data", makeString(document));
            change(d);
            return d;
        };
    };
    auto v1 = [](std::function<void(CFMutableDictionaryRef)> change) {
        return [change]() -> CFTypeRef {
            CFMutableDictionaryRef d = classInfo(austandin::kEffect, 1);
            setEntry(d, "name", makeString("Refused"));
            setEntry(d, "vstdata", makeData(fxdata::program(std::vector<float>(39, 0.77f))));
            change(d);
            return d;
        };
    };
    const Refusal refusals[] = {
        {"not a dictionary", [] { return static_cast<CFTypeRef>(makeString("preset")); },
         kAudioUnitErr_InvalidPropertyValue},
        {"null", []() -> CFTypeRef { return nullptr; }, kAudioUnitErr_InvalidPropertyValue},
        {"type missing", v2([](auto d) { setEntry(d, "type", nullptr); }), kUntrusted},
        {"type a string", v2([](auto d) { setEntry(d, "type", makeString("aufx")); }),
         kAudioUnitErr_InvalidPropertyValue},
        {"other manufacturer",
         v2([](auto d) { setEntry(d, "manufacturer", makeNumber(SInt32{0x6170706C})); }),
         kAudioUnitErr_InvalidPropertyValue},
        {"subtype with a fraction",
         v2([](auto d) { setEntry(d, "subtype", makeNumber(Float64{austandin::kSubtype + 0.5})); }),
         kAudioUnitErr_InvalidPropertyValue},
        {"version missing", v2([](auto d) { setEntry(d, "version", nullptr); }), kUntrusted},
        {"version 3", v2([](auto d) { setEntry(d, "version", makeNumber(SInt32{3})); }),
         kAudioUnitErr_InvalidPropertyValue},
        {"version 2.5", v2([](auto d) { setEntry(d, "version", makeNumber(Float64{2.5})); }),
         kAudioUnitErr_InvalidPropertyValue},
        {"version a string", v2([](auto d) { setEntry(d, "version", makeString("2")); }),
         kAudioUnitErr_InvalidPropertyValue},
        {"data missing", v2([](auto d) { setEntry(d, "data", nullptr); }), kUntrusted},
        {"data as bytes", v2([&](auto d) {
             setEntry(d, "data", makeData({'-', '-', '-'}));
         }),
         kAudioUnitErr_InvalidPropertyValue},
        {"v1 name missing", v1([](auto d) { setEntry(d, "name", nullptr); }), kUntrusted},
        {"v1 name a number", v1([](auto d) { setEntry(d, "name", makeNumber(SInt32{1})); }),
         kAudioUnitErr_InvalidPropertyValue},
        {"v1 vstdata missing", v1([](auto d) { setEntry(d, "vstdata", nullptr); }), kUntrusted},
        {"v1 vstdata a string", v1([](auto d) { setEntry(d, "vstdata", makeString("CcnK")); }),
         kAudioUnitErr_InvalidPropertyValue},
        {"v1 program number a string", v1([](auto d) { setEntry(d, "ProgramNumber", makeString("0")); }),
         kAudioUnitErr_InvalidPropertyValue},
        {"v1 foreign plug-in id", v1([](auto d) {
             setEntry(d, "vstdata",
                      makeData(fxdata::program(std::vector<float>(39, 0.77f), {"FxCk", 1, 0x41424344})));
         }),
         kAudioUnitErr_InvalidPropertyValue},
        {"v1 chunk past the end",
         v1([](auto d) { setEntry(d, "vstdata", makeData(fxdata::programChunk("---\n", 5000))); }),
         kAudioUnitErr_InvalidPropertyValue},
        {"v1 values cut short", v1([](auto d) {
             auto bytes = fxdata::program(std::vector<float>(39, 0.77f));
             bytes.resize(bytes.size() - 10);
             setEntry(d, "vstdata", makeData(bytes));
         }),
         kAudioUnitErr_InvalidPropertyValue},
        {"v1 empty data", v1([](auto d) { setEntry(d, "vstdata", makeData({})); }),
         kAudioUnitErr_InvalidPropertyValue},
    };
    setValue(8, 0.25f);
    const std::string name = unit.programName();
    for (const Refusal& r : refusals) {
        CFTypeRef value = r.make();
        EXPECT_EQ(setClassInfo(value), r.expected) << r.name;
        if (value != nullptr) CFRelease(value);
        EXPECT_FLOAT_EQ(unit.programValue(8), 0.25f) << r.name;
        EXPECT_EQ(unit.programName(), name) << r.name;
    }
}

TEST_F(AuPresets, AVersion2TextThatIsNoPresetIsLoggedAndAccepted) {
    setValue(8, 0.25f);
    CFMutableDictionaryRef preset = classInfo(austandin::kEffect, 2);
    setEntry(preset, "data", makeString("abc"));
    EXPECT_EQ(setClassInfo(preset), noErr);
    CFRelease(preset);
    EXPECT_FLOAT_EQ(unit.programValue(8), 0.25f);
    const auto& messages = unit.component().getPluginCore().getLogger().getMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Host chunk apparently does not contain a YAML header: a b c");
}

struct ProgramCase {
    const char* name;
    std::vector<float> file;
    std::vector<float> expected; // 39 values
};

std::vector<float> ramp(std::size_t count) {
    std::vector<float> v(count);
    for (std::size_t i = 0; i < count; ++i)
        v[i] = static_cast<float>(i + 1) / 50.0f;
    return v;
}

TEST_F(AuPresets, Version1ProgramsSetEveryParameter) {
    std::vector<ProgramCase> cases;
    cases.push_back({"39 values", ramp(39), ramp(39)});
    std::vector<float> thirty = ramp(30);
    thirty.resize(39, 0.0f);
    cases.push_back({"30 values: the rest become 0", ramp(30), thirty});
    std::vector<float> outOfRange = ramp(39);
    outOfRange[8] = 1.5f;
    outOfRange[9] = -0.5f;
    outOfRange[10] = std::numeric_limits<float>::quiet_NaN();
    outOfRange[11] = std::numeric_limits<float>::infinity();
    std::vector<float> clamped = ramp(39);
    clamped[8] = 1.0f;
    clamped[9] = 0.0f;
    clamped[10] = 0.0f;
    clamped[11] = 1.0f;
    cases.push_back({"out of range and not a number", outOfRange, clamped});
    cases.push_back({"45 values: the effect's 39 are used", ramp(45), ramp(39)});
    for (const ProgramCase& c : cases) {
        for (AudioUnitParameterID i = 0; i < 39; ++i)
            setValue(i, 0.5f);
        ASSERT_EQ(loadVersion1(fxdata::program(c.file)), noErr) << c.name;
        const std::vector<float> now = values();
        for (std::size_t i = 0; i < 39; ++i)
            EXPECT_FLOAT_EQ(now[i], c.expected[i]) << c.name << ", parameter " << i;
    }
}

TEST_F(AuPresets, Version1ProgramNumbersAreKeptInRange) {
    for (CFTypeRef number :
         {static_cast<CFTypeRef>(makeNumber(SInt32{5})), static_cast<CFTypeRef>(makeNumber(SInt32{-3})),
          static_cast<CFTypeRef>(makeNumber(Float64{1e300}))}) {
        CFMutableDictionaryRef preset = classInfo(austandin::kEffect, 1);
        setEntry(preset, "name", makeString("Numbered"));
        setEntry(preset, "vstdata", makeData(fxdata::program(ramp(39))));
        setEntry(preset, "ProgramNumber", number);
        EXPECT_EQ(setClassInfo(preset), noErr);
        CFRelease(preset);
    }
    EXPECT_FLOAT_EQ(unit.programValue(0), ramp(39)[0]);
}

TEST_F(AuPresets, Version1ChunksAndBanks) {
    const std::string document = austandin::presetDocument(unit, "Chunked", {{8, 0.61f}});
    ASSERT_EQ(loadVersion1(fxdata::programChunk(document)), noErr);
    EXPECT_EQ(unit.programName(), "Chunked");
    EXPECT_EQ(unit.programCategory(), PresetManager::kProjectPresetsCategory);
    EXPECT_FLOAT_EQ(unit.programValue(8), 0.61f);

    const std::string bankDocument = austandin::presetDocument(unit, "Banked", {{8, 0.42f}});
    ASSERT_EQ(loadVersion1(fxdata::bankChunk(bankDocument)), noErr);
    EXPECT_EQ(unit.programName(), "Banked");
    EXPECT_FLOAT_EQ(unit.programValue(8), 0.42f);

    // A bank of program records: the effect has one program, so the first record is the one read.
    std::vector<float> second(39, 0.9f);
    ASSERT_EQ(loadVersion1(fxdata::bank({fxdata::program(ramp(39)), fxdata::program(second)})), noErr);
    EXPECT_FLOAT_EQ(unit.programValue(8), ramp(39)[8]);
}

TEST_F(AuPresets, CurrentPresetReadsWithFourOrSixteenBytes) {
    const std::string name = unit.programName();
    AUPreset preset{77, nullptr};
    UInt32 size = 4;
    ASSERT_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_CurrentPreset, G, 0, &preset, &size), noErr);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(preset.presetNumber, -1);
    EXPECT_EQ(preset.presetName, nullptr) << "only the number is written";

    size = 16;
    ASSERT_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_CurrentPreset, G, 0, &preset, &size), noErr);
    EXPECT_EQ(size, 16u);
    EXPECT_EQ(austandin::text(preset.presetName), name);
    const CFIndex held = CFGetRetainCount(preset.presetName);

    AUPreset present{};
    ASSERT_EQ(unit.getProperty(kAudioUnitProperty_PresentPreset, G, 0, present), noErr);
    EXPECT_EQ(present.presetName, preset.presetName);
    EXPECT_EQ(CFGetRetainCount(present.presetName), held + 1) << "the present preset's name is the caller's";
    CFRelease(present.presetName);

    size = 3;
    EXPECT_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_CurrentPreset, G, 0, &preset, &size),
              kAudioUnitErr_InvalidPropertyValue);
}

TEST_F(AuPresets, FactoryPresetsFollowThePresetManagersFlatList) {
    const std::vector<std::string> names =
        unit.component().getPluginCore().getPresetManager().getIndexedFactoryProgramNames();
    ASSERT_GE(names.size(), 2u);
    CFArrayRef list = nullptr;
    ASSERT_EQ(unit.getProperty(kAudioUnitProperty_FactoryPresets, G, 0, list), noErr);
    ASSERT_EQ(CFArrayGetCount(list), static_cast<CFIndex>(names.size()));
    for (CFIndex i = 0; i < CFArrayGetCount(list); ++i) {
        const auto* preset = static_cast<const AUPreset*>(CFArrayGetValueAtIndex(list, i));
        EXPECT_EQ(preset->presetNumber, i);
        EXPECT_EQ(austandin::text(preset->presetName), names[static_cast<std::size_t>(i)]);
    }
    CFRelease(list);

    for (std::size_t n : {std::size_t{1}, names.size() - 1}) {
        const SInt32 number = static_cast<SInt32>(n);
        PlatformStandIn::clearRecordedNotifications();
        ASSERT_EQ(unit.setProperty(kAudioUnitProperty_PresentPreset, G, 0, number), noErr) << n;
        EXPECT_EQ(unit.programCategory() + ": " + unit.programName(), names[n]);
        AUPreset current{};
        ASSERT_EQ(unit.getProperty(kAudioUnitProperty_CurrentPreset, G, 0, current), noErr);
        EXPECT_EQ(current.presetNumber, number);
        EXPECT_EQ(austandin::text(current.presetName), names[n]);
        EXPECT_EQ(austandin::recordedEvents(kAudioUnitEvent_PropertyChange).size(), 2u);
    }
    const std::string before = unit.programName();
    const AUPreset pastTheEnd{static_cast<SInt32>(names.size()), nullptr};
    EXPECT_EQ(unit.setProperty(kAudioUnitProperty_CurrentPreset, G, 0, pastTheEnd),
              kAudioUnitErr_InvalidPropertyValue);
    EXPECT_EQ(unit.programName(), before);

    // A user preset (negative number) with a name: the current preset is named after the program.
    CFStringRef hostName = makeString("From the host");
    const AUPreset user{-1, hostName};
    ASSERT_EQ(unit.setProperty(kAudioUnitProperty_CurrentPreset, G, 0, user), noErr);
    AUPreset current{};
    ASSERT_EQ(unit.getProperty(kAudioUnitProperty_CurrentPreset, G, 0, current), noErr);
    EXPECT_EQ(current.presetNumber, -1);
    EXPECT_EQ(austandin::text(current.presetName), before);
    CFRelease(hostName);
    CFNumberRef notAName = makeNumber(SInt32{3});
    const AUPreset wrong{-1, reinterpret_cast<CFStringRef>(notAName)};
    EXPECT_EQ(unit.setProperty(kAudioUnitProperty_CurrentPreset, G, 0, wrong),
              kAudioUnitErr_InvalidPropertyValue);
    CFRelease(notAName);
}

} // namespace
