#pragma once

// The LV2 plug-in's ports and identifiers, shared by the plug-in and the generator of its Turtle files.
//
// Index: identifiers · port numbers · parameter kinds · symbols
//
// Control port i carries parameter i's normalised value (0..1), the same value hosts automate through
// VST and presets store, so port, parameter, automation index and preset key all name one thing.

#include "EchoParameters.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Lv2PortLayout {

// Identifiers never change once published: hosts store them in projects.
inline constexpr const char* kPluginUri = "https://quillmark.com/lv2/calvane";
// State key of the current program as preset YAML text (atom:String).
inline constexpr const char* kProgramStateUri = "https://quillmark.com/lv2/calvane#program";
// State key of the current program's category (atom:String); with kPresetNameStateUri it names a preset of
// the plug-in's own list (the manifest's presets carry only these two), beside kProgramStateUri it says
// where the saved program came from.
inline constexpr const char* kCategoryStateUri = "https://quillmark.com/lv2/calvane#category";
inline constexpr const char* kPresetNameStateUri = "https://quillmark.com/lv2/calvane#preset";
// State key of the control ports' values the saved program reflects (atom:String, 39 numbers, "-" unknown).
inline constexpr const char* kPortsStateUri = "https://quillmark.com/lv2/calvane#ports";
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
// The two lines' levels as the panel's meters take them (MeteringData's published pair), for the UI and
// for hosts that show output controls.
inline constexpr std::uint32_t kMeter1 = kControlCount + 6;
inline constexpr std::uint32_t kMeter2 = kControlCount + 7;
// Messages between the plug-in and its panel (Lv2PanelMessages.h): in, the program the panel chose;
// out, the program the plug-in plays.
inline constexpr std::uint32_t kPanelIn = kControlCount + 8;
inline constexpr std::uint32_t kPanelOut = kControlCount + 9;
inline constexpr std::uint32_t kPortCount = kControlCount + 10;
// Room the plug-in asks for on kPanelOut: a program message with the longest names it sends.
inline constexpr std::uint32_t kPanelOutMinimumBytes = 4096;

// How LV2 presents a parameter, from the parameter table's kind: switches as toggles, three-way
// parameters as enumerations whose scale points are the table's modes, steps ("div") as enumerations
// whose scale points are the steps' own values with their value texts ("1" to "6"), everything else as a
// continuous 0..1 port.
enum class Kind { Continuous, Switch, ThreeWay, Steps };

using ScalePoint = EchoParameters::Mode;

constexpr Kind kindOf(std::uint32_t index) {
    switch (EchoParameters::row(static_cast<int>(index)).kind) {
    case EchoParameters::Kind::Switch:
        return Kind::Switch;
    case EchoParameters::Kind::Modes:
        return Kind::ThreeWay;
    case EchoParameters::Kind::Steps:
        return Kind::Steps;
    default:
        return Kind::Continuous;
    }
}

// Only meaningful for Kind::ThreeWay.
constexpr const std::array<ScalePoint, 3>& scalePointsOf(std::uint32_t index) {
    return EchoParameters::row(static_cast<int>(index)).modes->modes;
}

// Only meaningful for Kind::Steps: the value that stands for step 1..steps, (step − 1) / (steps − 1), the
// middle of the values the engine reads as that step.
constexpr float stepValue(std::uint32_t index, int step) {
    return static_cast<float>(step - 1) /
           static_cast<float>(EchoParameters::row(static_cast<int>(index)).steps - 1);
}

// What the plug-in takes from a finite port value: limited to 0..1, and a toggle on above zero (hosts
// write a toggle as any non-zero value; the engine reads switches as on from 0.5).
constexpr float portReading(std::uint32_t index, float portValue) {
    if (kindOf(index) == Kind::Switch) return portValue > 0.0f ? 1.0f : 0.0f;
    return std::clamp(portValue, 0.0f, 1.0f);
}

// The value a toggle or enumeration port shows for a stored normalised value: the engine's reading of
// it, as the 0/1 of a toggle or the scale point of its mode. Continuous values pass unchanged.
constexpr float presentedValue(std::uint32_t index, float value) {
    switch (kindOf(index)) {
    case Kind::Switch:
        return EchoParameters::isOn(value) ? 1.0f : 0.0f;
    case Kind::ThreeWay: {
        const int mode = EchoParameters::modeOf(static_cast<int>(index), value);
        return scalePointsOf(index)[static_cast<std::size_t>(mode)].value;
    }
    case Kind::Steps:
        return stepValue(index, EchoParameters::stepOf(static_cast<int>(index), value));
    default:
        return value;
    }
}

static_assert(presentedValue(EchoParameters::kDiv1, 0.3f) == stepValue(EchoParameters::kDiv1, 3) &&
                  presentedValue(EchoParameters::kDiv2, stepValue(EchoParameters::kDiv2, 5)) ==
                      stepValue(EchoParameters::kDiv2, 5),
              "a step's value is shown as the step the engine plays");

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
