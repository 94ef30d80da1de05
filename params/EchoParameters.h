#pragma once

// The echo's 39 parameters: the one table of their names, defaults, labels, kinds, conversions to plain
// units, value texts and randomise rules. The engine, the value texts, the plug-in formats' port
// descriptions, the randomiser, the renderer and the tests read it; nobody writes a parameter's facts a
// second time. The index is also the host automation index, the editor tag and (through the name) the
// preset key, so rows never move.
//
// Index: indexes · kinds and thresholds · conversions · value texts · randomise rules · rows · the table ·
// readings (plain values, steps, modes, times, value texts, reading value texts back, randomised values)

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string_view>

class Parameters;

namespace EchoParameters {

enum Index : int {
    kInput = 0,
    kMix,
    kTime1,
    kSync1,
    kLine1On,
    kRate1,
    kDepth1,
    kDiv1,
    kFeed1,
    kLowPass1,
    kHighPass1,
    kPitch1,
    kPhase1,
    kLevel1,
    kPan1,
    kTime2,
    kSync2,
    kLine2On,
    kRate2,
    kDepth2,
    kDiv2,
    kFeed2,
    kLowPass2,
    kHighPass2,
    kPitch2,
    kPhase2,
    kLevel2,
    kPan2,
    kLinkFilters,
    kLinkFeeds,
    kLinkLevels,
    kCrossFeed,
    kDry,
    kTapeComp,
    kDrift,
    kEnvTime1,
    kEnvTime2,
    kTriplets1,
    kTriplets2,
    kCount
};

// ------------------------------------------------------------------------------ kinds and thresholds

// Continuous: any value in 0..1. Switch: on from kSwitchOnFrom. Steps: 0..1 in equal steps, plain values
// 1..steps. Modes: one of three modes by the thresholds of its mode set.
enum class Kind : unsigned char { Continuous, Switch, Steps, Modes };

inline constexpr float kSwitchOnFrom = 0.5f;

// One mode of a three-way parameter: its name and the normalised value that stands for it (it lies inside
// the mode's range, so choosing it means to the engine what it says).
struct Mode {
    const char* label;
    float value;
};

// Mode 0 up to and including upTo[0], mode 1 up to and including upTo[1], mode 2 above.
struct ModeSet {
    std::array<float, 2> upTo;
    std::array<Mode, 3> modes;
};

inline constexpr std::array<float, 2> kThreeWayUpTo{0.25f, 0.52f};

enum TapeCompMode : int { kTapeOff, kTapeGentle, kTapeStrong };
enum DriftMode : int { kDriftOff, kDriftMode1, kDriftMode2 };

inline constexpr ModeSet kTapeCompModes{kThreeWayUpTo, {{{"off", 0.0f}, {"gentle", 0.5f}, {"strong", 1.0f}}}};
inline constexpr ModeSet kDriftModes{kThreeWayUpTo, {{{"off", 0.0f}, {"mode 1", 0.5f}, {"mode 2", 1.0f}}}};

// ------------------------------------------------------------------------------------------ conversions

// Normalised value v to the plain quantity the engine uses, in single precision and in exactly this
// order of operations (the echo's output depends on the last bit):
//   Identity: v · Linear: a·v + b · Squared: b + a·v·v · Exponential: a·b^v
enum class Shape : unsigned char { Identity, Linear, Squared, Exponential };

struct Conversion {
    Shape shape;
    float a;
    float b;
};

inline constexpr Conversion kIdentity{Shape::Identity, 1.0f, 0.0f};
constexpr Conversion linear(float a, float b) {
    return {Shape::Linear, a, b};
}
constexpr Conversion squared(float a, float b) {
    return {Shape::Squared, a, b};
}
constexpr Conversion exponential(float a, float b) {
    return {Shape::Exponential, a, b};
}

inline float convert(const Conversion& c, float v) {
    switch (c.shape) {
    case Shape::Linear:
        return c.a * v + c.b;
    case Shape::Squared:
        return c.b + c.a * v * v;
    case Shape::Exponential:
        return c.a * std::pow(c.b, v);
    case Shape::Identity:
        break;
    }
    return v;
}

// -------------------------------------------------------------------------------------------- value texts

enum class Text : unsigned char {
    Value,       // "%1.2f" of v
    PlainTenths, // "%1.1f" of the plain value
    Semitones,   // "0.0" when the plain value is exactly 0, else " %1.1f" of it
    Step,        // "%d" of the step
    Depth,       // "0" below kDepthTextFrom, else "amp mod"
    PanDistance, // "%1.2f" of abs(2·v − 1): the distance from the centre
    Bend,        // "0" within kBendTextCentre of 0.5, else "bend up" above kBendUpAbove, else "bend down"
    Time,        // "%d ms" when free, "%d/32" or "%d/24" of a bar when synced (the line's switches)
};

inline constexpr float kDepthTextFrom = 0.01f;
inline constexpr float kBendTextCentre = 0.016f;
inline constexpr float kBendUpAbove = 0.516f;

// ------------------------------------------------------------------------------------- randomise rules

// Kept: randomising leaves the value alone (a random input gain, sync or line switch, feedback, level,
// pan or link would silence the echo or make it run away). Otherwise the blended value is shaped.
struct Randomise {
    bool kept;
    Conversion shape;
};

inline constexpr Randomise kKept{true, kIdentity};
inline constexpr Randomise kRandomised{false, kIdentity};
constexpr Randomise randomised(float a, float b = 0.0f) {
    return {false, linear(a, b)};
}
constexpr Randomise randomisedSquared(float a) {
    return {false, squared(a, 0.0f)};
}

// ----------------------------------------------------------------------------------------------- rows

struct Row {
    const char* name; // shown to hosts, and the preset key
    float defaultValue;
    const char* label; // nullptr: defined without a unit label
    Kind kind;
    Conversion plain;     // Continuous rows
    int steps;            // Steps rows: plain values 1..steps
    const ModeSet* modes; // Modes rows
    Text text;
    Randomise randomise;
};

constexpr Row continuous(const char* name, float defaultValue, const char* label, Conversion plain, Text text,
                         Randomise randomise) {
    return {name, defaultValue, label, Kind::Continuous, plain, 0, nullptr, text, randomise};
}
constexpr Row onOff(const char* name, float defaultValue, Randomise randomise) {
    return {name, defaultValue, nullptr, Kind::Switch, kIdentity, 0, nullptr, Text::Value, randomise};
}
constexpr Row stepped(const char* name, float defaultValue, int steps, Randomise randomise) {
    return {name, defaultValue, nullptr, Kind::Steps, kIdentity, steps, nullptr, Text::Step, randomise};
}
constexpr Row threeWay(const char* name, float defaultValue, const ModeSet& modes, Randomise randomise) {
    return {name, defaultValue, nullptr, Kind::Modes, kIdentity, 0, &modes, Text::Value, randomise};
}

// ------------------------------------------------------------------------------------------- the table

// Plain units: input in dB, rates and cut-offs in Hz, pitch in semitones, the bend as its signed distance
// from no bend (the engine squares it); levels, pans, feeds, depth, mix, crossfeed and dry are used as
// they are; times are read by the time functions below.
inline constexpr std::array<Row, kCount> kTable{{
    continuous("input", 0.786f, nullptr, linear(56.0f, -44.0f), Text::Value, kKept),
    continuous("mix", 0.5f, nullptr, kIdentity, Text::Value, kRandomised),
    continuous("time 1", 0.104166664f, nullptr, kIdentity, Text::Time, randomisedSquared(0.55f)),
    onOff("sync 1", 1.0f, kKept),
    onOff("Line 1 On", 1.0f, kKept),
    continuous("rate 1", 0.5f, "Hz", squared(98.0f, 2.0f), Text::PlainTenths, randomised(0.25f, 0.14f)),
    continuous("depth 1", 0.0f, nullptr, kIdentity, Text::Depth, randomised(0.8f)),
    stepped("div 1", 0.0f, 6, randomised(0.8f)),
    continuous("feed 1", 0.46f, nullptr, kIdentity, Text::Value, kKept),
    continuous("LP1", 1.0f, "Hz", exponential(500.0f, 40.0f), Text::PlainTenths, randomised(0.8f, 0.2f)),
    continuous("HP1", 0.1f, "Hz", exponential(20.0f, 300.0f), Text::PlainTenths, randomised(0.8f)),
    continuous("pitch 1", 0.5f, "st", linear(24.0f, -12.0f), Text::Semitones, randomised(0.2f, 0.4f)),
    onOff("phase 1", 0.0f, kRandomised),
    continuous("level 1", 0.5f, nullptr, kIdentity, Text::Value, kKept),
    continuous("pan 1", 0.5f, nullptr, kIdentity, Text::PanDistance, kKept),
    continuous("time 2", 0.104166664f, nullptr, kIdentity, Text::Time, randomised(0.55f)),
    onOff("sync 2", 1.0f, kKept),
    onOff("Line 2 On", 1.0f, kKept),
    continuous("rate 2", 0.5f, "Hz", squared(98.0f, 2.0f), Text::PlainTenths, randomised(0.25f, 0.14f)),
    continuous("depth 2", 0.0f, nullptr, kIdentity, Text::Depth, randomised(0.8f)),
    stepped("div 2", 0.0f, 6, randomised(0.8f)),
    continuous("feed 2", 0.46f, nullptr, kIdentity, Text::Value, kKept),
    continuous("LP2", 1.0f, "Hz", exponential(500.0f, 40.0f), Text::PlainTenths, randomised(0.8f, 0.2f)),
    continuous("HP2", 0.1f, "Hz", exponential(20.0f, 300.0f), Text::PlainTenths, randomised(0.8f)),
    continuous("pitch 2", 0.5f, "st", linear(24.0f, -12.0f), Text::Semitones, randomised(0.2f, 0.4f)),
    onOff("phase 2", 0.0f, kRandomised),
    continuous("level 2", 0.5f, nullptr, kIdentity, Text::Value, kKept),
    continuous("pan 2", 0.5f, nullptr, kIdentity, Text::PanDistance, kKept),
    onOff("link LPHPs", 0.0f, kKept),
    onOff("link Feeds", 0.0f, kKept),
    onOff("link levels", 0.0f, kKept),
    continuous("crossfeed", 0.0f, nullptr, kIdentity, Text::Value, randomised(0.8f)),
    continuous("dry", 0.8f, nullptr, kIdentity, Text::Value, randomised(0.5f, 0.4f)),
    threeWay("tape comp", 0.5f, kTapeCompModes, kRandomised),
    threeWay("ana drift", 0.0f, kDriftModes, kRandomised),
    continuous("env time 1", 0.5f, nullptr, linear(0.8f, -0.4f), Text::Bend, randomised(0.2f, 0.4f)),
    continuous("env time 2", 0.5f, nullptr, linear(0.8f, -0.4f), Text::Bend, randomised(0.2f, 0.4f)),
    onOff("triplets 1", 0.0f, kRandomised),
    onOff("triplets 2", 0.0f, kRandomised),
}};

// Each echo line's parameters, for the rules that read a line's members together (times, line switches,
// links, the panel's enabling).
struct LineIndexes {
    Index time;
    Index sync;
    Index triplets;
    Index on;
    Index rate;
    Index depth;
    Index div;
    Index feed;
    Index lowPass;
    Index highPass;
    Index pitch;
    Index phase;
    Index level;
    Index pan;
    Index envTime;
};

inline constexpr std::array<LineIndexes, 2> kLines{{
    {kTime1, kSync1, kTriplets1, kLine1On, kRate1, kDepth1, kDiv1, kFeed1, kLowPass1, kHighPass1, kPitch1,
     kPhase1, kLevel1, kPan1, kEnvTime1},
    {kTime2, kSync2, kTriplets2, kLine2On, kRate2, kDepth2, kDiv2, kFeed2, kLowPass2, kHighPass2, kPitch2,
     kPhase2, kLevel2, kPan2, kEnvTime2},
}};

// The link switches (read by the editor only): while one is on, a user's change of a member of one line
// is sent to the same member of the other line, as 1 − v where it is mirrored. The follower, if any, is
// line 2's member that simply follows line 1's while linked (the panel greys it).
struct LinkedMember {
    Index LineIndexes::*member;
    bool mirrored;
};

struct Link {
    Index linkSwitch;
    std::array<LinkedMember, 2> members;
    std::size_t memberCount;
    Index LineIndexes::*follower;
};

inline constexpr std::array<Link, 3> kLinks{{
    {kLinkFeeds, {{{&LineIndexes::feed, false}}}, 1, &LineIndexes::feed},
    {kLinkLevels, {{{&LineIndexes::level, false}, {&LineIndexes::pan, true}}}, 2, &LineIndexes::level},
    {kLinkFilters, {{{&LineIndexes::lowPass, false}, {&LineIndexes::highPass, false}}}, 2, nullptr},
}};

// Defines the set in index order, the id equal to the index; rows with a label through the label form,
// all others through the flag form with no dynamic label.
void defineAll(Parameters& parameters);

// ------------------------------------------------------------------------------------------- readings

constexpr const Row& row(int index) {
    return kTable[static_cast<std::size_t>(index)];
}

constexpr bool isOn(float v) {
    return v >= kSwitchOnFrom;
}

// What the value texts (and the panel's enabling) call no modulation: a depth that shows "0", a bend
// that shows "0", a pitch that shows "0.0".
constexpr bool isDepthZero(float v) {
    return v < kDepthTextFrom;
}
inline bool isBendCentred(float v) {
    return std::fabs(v - 0.5f) <= kBendTextCentre;
}

// Continuous rows: the plain quantity.
inline float plainValue(int index, float v) {
    return convert(row(index).plain, v);
}

// Steps rows: 1..steps, the nearest step.
constexpr int stepOf(int index, float v) {
    return static_cast<int>(static_cast<float>(row(index).steps - 1) * v + 0.5f) + 1;
}

// Modes rows: 0, 1 or 2.
constexpr int modeOf(int index, float v) {
    const ModeSet& set = *row(index).modes;
    if (v <= set.upTo[0]) return 0;
    return v <= set.upTo[1] ? 1 : 2;
}

// Times. Free: 0 to kLongestFreeTimeSeconds. Synced: n 32nds (or, with triplets, 24ths) of a bar, the
// engine's copy snapped to kTimeGridSteps steps from 1/96 to 96/96.
inline constexpr double kLongestFreeTimeSeconds = 2.0;
inline constexpr float kTimeGridSteps = 96.0f;

constexpr int stepsPerBar(bool triplets) {
    return triplets ? 24 : 32;
}
constexpr int syncedSteps(float time, bool triplets) {
    const float steps = static_cast<float>(stepsPerBar(triplets));
    return static_cast<int>(steps + 0.5f - (steps - 1.0f) * (1.0f - time));
}
constexpr int freeTimeMilliseconds(float time) {
    return static_cast<int>(time * static_cast<float>(kLongestFreeTimeSeconds * 1000.0) + 0.5f);
}
inline double freeDelaySamples(float time, double rateHz) {
    return time * (kLongestFreeTimeSeconds * rateHz);
}
inline float syncedGridTime(float time) {
    return std::floor(time * (kTimeGridSteps - 1.0f) + 1.0f) / kTimeGridSteps;
}

// The value text of parameter index for value v; valueOf(i) gives the other parameters' values (a time's
// text depends on its line's sync and triplets switches). Writes nothing when text is null or maxLen 0.
template <class ValueOf>
void writeValueText(int index, float v, ValueOf&& valueOf, char* text, unsigned long maxLen) {
    if (text == nullptr || maxLen == 0) return;
    if (index < 0 || index >= kCount) {
        text[0] = '\0';
        return;
    }
    const Row& r = row(index);
    switch (r.text) {
    case Text::Value:
        // + 0.0 turns a stored -0 into 0, so it reads "0.00" like the 0 it is.
        std::snprintf(text, maxLen, "%1.2f", static_cast<double>(v) + 0.0);
        return;
    case Text::PlainTenths:
        std::snprintf(text, maxLen, "%1.1f", static_cast<double>(plainValue(index, v)));
        return;
    case Text::Semitones: {
        const float semitones = plainValue(index, v);
        if (semitones == 0.0f)
            std::snprintf(text, maxLen, "%s", "0.0");
        else
            std::snprintf(text, maxLen, " %1.1f", static_cast<double>(semitones));
        return;
    }
    case Text::Step:
        std::snprintf(text, maxLen, "%d", stepOf(index, v));
        return;
    case Text::Depth:
        std::snprintf(text, maxLen, "%s", isDepthZero(v) ? "0" : "amp mod");
        return;
    case Text::PanDistance:
        std::snprintf(text, maxLen, "%1.2f", static_cast<double>(std::fabs(2.0f * v - 1.0f)));
        return;
    case Text::Bend:
        if (isBendCentred(v))
            std::snprintf(text, maxLen, "%s", "0");
        else
            std::snprintf(text, maxLen, "%s", v > kBendUpAbove ? "bend up" : "bend down");
        return;
    case Text::Time: {
        const LineIndexes& line = kLines[index == kLines[0].time ? 0 : 1];
        if (!isOn(valueOf(line.sync)))
            std::snprintf(text, maxLen, "%d ms", freeTimeMilliseconds(v));
        else {
            const bool triplets = isOn(valueOf(line.triplets));
            std::snprintf(text, maxLen, "%d/%d", syncedSteps(v, triplets), stepsPerBar(triplets));
        }
        return;
    }
    }
}

// The switches a time's value text follows (its line's sync and triplets); unused for other parameters.
struct TimeForm {
    bool synced;
    bool triplets;
};

template <class ValueOf>
TimeForm timeFormOf(int index, ValueOf&& valueOf) {
    if (index < 0 || index >= kCount || row(index).text != Text::Time) return {false, false};
    const LineIndexes& line = kLines[index == kLines[0].time ? 0 : 1];
    return {isOn(valueOf(line.sync)), isOn(valueOf(line.triplets))};
}

// What the engine makes of v when it arrives now: a time whose line is synced goes on its grid. Its
// value text is what the engine shows for v.
template <class ValueOf>
float engineValue(int index, float v, ValueOf&& valueOf) {
    return timeFormOf(index, valueOf).synced ? syncedGridTime(v) : v;
}

// The inverse of writeValueText: a normalised value whose value text (of its engine value) is `text`,
// for every text those functions write, so reading a value's text back and writing it again gives the
// same text. Also what a person types: surrounding blanks, the unit label or not ("Hz", "st", "ms"), a
// number in the text's own terms (the 0..1 value, Hz, semitones, ms, the step, the synced n), "on" and
// "off" for switches and the mode names for three-way parameters. A number beyond the range is brought
// into it. False for anything else, for a number that is not finite, and for a time in a form its line's
// switches do not show (a synced time in ms). Numbers are read and written in the C library's locale.
bool readValueText(int index, std::string_view text, TimeForm form, float& v);

template <class ValueOf>
bool readValueText(int index, std::string_view text, ValueOf&& valueOf, float& v) {
    return readValueText(index, text, timeFormOf(index, valueOf), v);
}

// The randomised value of parameter index (not kept) for a blended value v in 0..1.
inline float randomisedValue(int index, float v) {
    return convert(row(index).randomise.shape, v);
}

} // namespace EchoParameters
