#pragma once

// The LV2 plug-in's ports and identifiers, shared by the plug-in and the generator of its Turtle files.
//
// Index: identifiers · port numbers · parameter kinds · symbols
//
// Control port i carries parameter i's normalised value (0..1), the same value hosts automate through
// VST and presets store, so port, parameter, automation index and preset key all name one thing.

#include "EchoParameters.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Lv2PortLayout {

// Identifiers never change once published: hosts store them in projects.
inline constexpr const char* kPluginUri = "https://quillmark.com/lv2/calvane";
// State key of the current program as preset YAML text (atom:String).
inline constexpr const char* kProgramStateUri = "https://quillmark.com/lv2/calvane#program";
inline constexpr const char* kPresetUriBase = "https://quillmark.com/lv2/calvane/presets/";
inline constexpr const char* kBankUriBase = "https://quillmark.com/lv2/calvane/banks/";
inline constexpr const char* kBinaryName = "Calvane.so";
// Below the bundle folder; the plug-in hands it to Platform as its resource folder.
inline constexpr const char* kResourceFolder = "Resources/";

inline constexpr std::uint32_t kControlCount = EchoParameters::kCount;
inline constexpr std::uint32_t kInputLeft = kControlCount;
inline constexpr std::uint32_t kInputRight = kControlCount + 1;
inline constexpr std::uint32_t kOutputLeft = kControlCount + 2;
inline constexpr std::uint32_t kOutputRight = kControlCount + 3;
// MIDI in. Host time arrives on a port of its own: Ardour writes time:Position into a MIDI-capable port
// only on tracks that carry MIDI, and an echo mostly sits on audio tracks.
inline constexpr std::uint32_t kEvents = kControlCount + 4;
inline constexpr std::uint32_t kTransport = kControlCount + 5;
inline constexpr std::uint32_t kPortCount = kControlCount + 6;

// How LV2 should present a parameter. The engine reads switches as on from 0.5 and three-way
// parameters as off up to 0.25, first mode up to 0.52, second mode above; the scale points sit inside
// those ranges, so a host's choice means to the engine what the host shows. "div" takes six steps
// (int(5·v + 0.5) + 1 cycles); its scale points are the steps' own values with their value texts.
enum class Kind { Continuous, Switch, ThreeWay, Steps };

struct ScalePoint {
    const char* label;
    float value;
};

inline constexpr float kSwitchOnFrom = 0.5f;
inline constexpr float kThreeWayFirstAbove = 0.25f;
inline constexpr float kThreeWaySecondAbove = 0.52f;

inline constexpr std::array<ScalePoint, 3> kTapeCompModes{
    {{"off", 0.0f}, {"gentle", 0.5f}, {"strong", 1.0f}}};
inline constexpr std::array<ScalePoint, 3> kDriftModes{{{"off", 0.0f}, {"mode 1", 0.5f}, {"mode 2", 1.0f}}};
inline constexpr std::array<ScalePoint, 6> kDivSteps{
    {{"1", 0.0f}, {"2", 0.2f}, {"3", 0.4f}, {"4", 0.6f}, {"5", 0.8f}, {"6", 1.0f}}};
inline constexpr int kDivStepCount = 6;

constexpr Kind kindOf(std::uint32_t index) {
    using namespace EchoParameters;
    switch (index) {
    case kSync1:
    case kLine1On:
    case kPhase1:
    case kSync2:
    case kLine2On:
    case kPhase2:
    case kLinkFilters:
    case kLinkFeeds:
    case kLinkLevels:
    case kTriplets1:
    case kTriplets2:
        return Kind::Switch;
    case kTapeComp:
    case kDrift:
        return Kind::ThreeWay;
    case kDiv1:
    case kDiv2:
        return Kind::Steps;
    default:
        return Kind::Continuous;
    }
}

// Only meaningful for Kind::ThreeWay and Kind::Steps.
constexpr std::span<const ScalePoint> scalePointsOf(std::uint32_t index) {
    if (kindOf(index) == Kind::Steps) return kDivSteps;
    return index == EchoParameters::kDrift ? kDriftModes : kTapeCompModes;
}

// The value a toggle or enumeration port shows for a stored normalised value: the engine's reading of
// it, as the 0/1 of a toggle or the scale point of its mode. Continuous values pass unchanged.
constexpr float presentedValue(std::uint32_t index, float value) {
    switch (kindOf(index)) {
    case Kind::Switch:
        return value >= kSwitchOnFrom ? 1.0f : 0.0f;
    case Kind::ThreeWay: {
        const auto points = scalePointsOf(index);
        if (value <= kThreeWayFirstAbove) return points[0].value;
        return value <= kThreeWaySecondAbove ? points[1].value : points[2].value;
    }
    case Kind::Steps: {
        const int step = static_cast<int>(static_cast<float>(kDivStepCount - 1) * value + 0.5f);
        return kDivSteps[static_cast<std::size_t>(step < 0                   ? 0
                                                  : step > kDivStepCount - 1 ? kDivStepCount - 1
                                                                             : step)]
            .value;
    }
    default:
        return value;
    }
}

static_assert(presentedValue(EchoParameters::kTapeComp, kTapeCompModes[1].value) == kTapeCompModes[1].value &&
                  presentedValue(EchoParameters::kDrift, kDriftModes[2].value) == kDriftModes[2].value,
              "every scale point lies inside the mode it names");
static_assert(presentedValue(EchoParameters::kDiv1, 0.3f) == kDivSteps[2].value &&
                  presentedValue(EchoParameters::kDiv2, kDivSteps[4].value) == kDivSteps[4].value,
              "a div value is shown as the step the engine plays");

// A valid LV2 symbol ([A-Za-z_][A-Za-z0-9_]*) from a parameter name: lower case, every run of other
// characters one "_", none at the ends, "_" before a leading digit. "Line 1 On" → "line_1_on".
inline std::string symbolFromName(std::string_view name) {
    std::string symbol;
    bool pendingSeparator = false;
    for (char c : name) {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum) {
            pendingSeparator = !symbol.empty();
            continue;
        }
        if (pendingSeparator) symbol += '_';
        pendingSeparator = false;
        symbol += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    if (symbol.empty() || (symbol[0] >= '0' && symbol[0] <= '9')) symbol.insert(symbol.begin(), '_');
    return symbol;
}

} // namespace Lv2PortLayout
