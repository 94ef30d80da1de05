#pragma once

#include <AudioToolbox/AudioToolbox.h>
#include <CoreFoundation/CoreFoundation.h>

#include <string_view>

class AmbrelComponent;

namespace fuzzing {

// One open instance of the Audio Unit component on the Linux stand-in platform, opened through the
// platform's host calls exactly as a host opens it.
class FuzzAudioUnit {
public:
    static constexpr OSType kSubtype = 0x43767174;      // 'Cvqt'
    static constexpr OSType kManufacturer = 0x516C6D6B; // 'Qlmk'

    // Registers the component with the platform; once per process, before the first unit (the
    // registration keeps a CF name alive from then on).
    static void registerComponent();

    FuzzAudioUnit();
    ~FuzzAudioUnit();
    FuzzAudioUnit(const FuzzAudioUnit&) = delete;
    FuzzAudioUnit& operator=(const FuzzAudioUnit&) = delete;

    AudioUnit get() const { return unit; }
    AmbrelComponent& component() const;

    // Sets kAudioUnitProperty_ClassInfo to the property list, as a host restoring a project does.
    OSStatus setClassInfo(CFPropertyListRef classInfo);
    // What a host saves; the caller releases it.
    CFPropertyListRef copyClassInfo();
    // The plug-in's values must be normalised whatever was loaded.
    void checkValues() const;

private:
    AudioUnit unit = nullptr;
};

// The unit the next input runs on. Loading adds a project program (and a refusal a log message), by
// design, so a unit serves a bounded number of inputs (libFuzzer's per-input leak check is off for the
// targets that use it; leaks still show at exit); closing it must leave no CF object behind.
FuzzAudioUnit& unitForNextInput();

// A CF string of UTF-8 bytes; bytes that are not UTF-8 are taken as UTF-16 units instead, so the string
// always exists (then without a direct UTF-8 pointer, as strings from other sources may be).
CFStringRef createFuzzString(std::string_view bytes);

} // namespace fuzzing
