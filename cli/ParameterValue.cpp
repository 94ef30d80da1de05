#include "ParameterValue.h"

#include "EchoParameters.h"

#include <algorithm>
#include <charconv>
#include <cmath>

// Index: kinds · reading the text · values per kind · the forms in words

// The maps below are the inverses of the engine's (input gain, delay time and its sync grid, grain rate,
// filter cut-offs, semitones, div steps, the three-way thresholds). The renderer's tests read each value
// back through the engine's own value text, so a change on either side shows there.

namespace {

using namespace EchoParameters;

// ------------------------------------------------------------------------------------------- kinds

enum class Kind { plain, level, time, rate, lowPass, highPass, pitch, div, toggle, tapeComp, drift };

Kind kindOf(std::size_t index) {
    switch (static_cast<int>(index)) {
    case kInput:
        return Kind::level;
    case kTime1:
    case kTime2:
        return Kind::time;
    case kRate1:
    case kRate2:
        return Kind::rate;
    case kLowPass1:
    case kLowPass2:
        return Kind::lowPass;
    case kHighPass1:
    case kHighPass2:
        return Kind::highPass;
    case kPitch1:
    case kPitch2:
        return Kind::pitch;
    case kDiv1:
    case kDiv2:
        return Kind::div;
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
        return Kind::toggle;
    case kTapeComp:
        return Kind::tapeComp;
    case kDrift:
        return Kind::drift;
    default:
        return Kind::plain;
    }
}

// ------------------------------------------------------------------------------- reading the text

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Lower case, runs of blanks as one: "Mode  1" → "mode 1".
std::string folded(std::string_view text) {
    std::string result;
    for (char c : trimmed(text)) {
        if (c == ' ' || c == '\t') {
            if (!result.empty() && result.back() != ' ') result += ' ';
            continue;
        }
        result += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return result;
}

// A finite number at the start of the text (C locale, a leading "+" allowed) and what follows it,
// folded: "-6 dB" → {-6, "db"}.
struct Quantity {
    double number;
    std::string unit;
};

std::optional<Quantity> quantityOf(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double number = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || !std::isfinite(number)) return std::nullopt;
    return Quantity{number, folded(text.substr(static_cast<std::size_t>(end - text.data())))};
}

std::string quoted(std::string_view text) {
    std::string result(1, '\'');
    result.append(text);
    result += '\'';
    return result;
}

// ------------------------------------------------------------------------------ values per kind

using ParameterValue::Reading;
using ParameterValue::Write;

Reading single(std::size_t index, double normalised) {
    return Reading{{{index, static_cast<float>(std::clamp(normalised, 0.0, 1.0))}}, {}, {}};
}

Reading failure(std::string why) {
    return Reading{{}, std::move(why), {}};
}

// A number with a unit inside [low, high] (in that unit), or why not.
std::optional<std::string> outOfRange(const Quantity& quantity, std::string_view text, double low,
                                      double high, std::string_view name, const std::string& lowText,
                                      const std::string& highText) {
    if (quantity.number >= low && quantity.number <= high) return std::nullopt;
    return quoted(trimmed(text)) + " is out of range for " + std::string(name) + " (" + lowText + " to " +
           highText + ")";
}

// time 1 and time 2: the unit decides between a free and a synced time and sets the switches to match.
Reading readTime(std::size_t index, const Quantity& quantity, std::string_view text, std::string_view name,
                 bool& understood) {
    const bool first = static_cast<int>(index) == kTime1;
    const std::size_t sync = first ? kSync1 : kSync2;
    const std::size_t triplets = first ? kTriplets1 : kTriplets2;
    understood = true;
    if (quantity.unit == "ms" || quantity.unit == "s") {
        const double ms = quantity.unit == "s" ? quantity.number * 1000.0 : quantity.number;
        if (ms < 0.0 || ms > 2000.0)
            return failure(*outOfRange({ms, ""}, text, 0.0, 2000.0, name, "0ms", "2000ms"));
        return Reading{{{sync, 0.0f}, {index, static_cast<float>(ms / 2000.0)}}, {}, {}};
    }
    for (const int steps : {32, 24}) {
        if (quantity.unit != std::string(1, '/') + std::to_string(steps)) continue;
        const double n = quantity.number;
        if (n != std::floor(n) || n < 1.0 || n > steps)
            return failure(quoted(trimmed(text)) + " is no synced time of " + std::string(name) + " (1/" +
                           std::to_string(steps) + " to " + std::to_string(steps) + "/" +
                           std::to_string(steps) + ")");
        // The middle of step n of the engine's reading, so the sync grid the engine applies keeps it.
        const double normalised = (n - 1.0) / static_cast<double>(steps - 1);
        return Reading{
            {{sync, 1.0f}, {triplets, steps == 24 ? 1.0f : 0.0f}, {index, static_cast<float>(normalised)}},
            {},
            {}};
    }
    understood = false;
    return {};
}

Reading readWithUnit(std::size_t index, Kind kind, const Quantity& quantity, std::string_view text,
                     std::string_view name, bool& understood) {
    understood = true;
    const std::string& unit = quantity.unit;
    const double hz = unit == "khz" ? quantity.number * 1000.0 : quantity.number;
    const bool isHz = unit == "hz" || unit == "khz";
    switch (kind) {
    case Kind::level:
        if (unit != "db") break;
        if (auto why = outOfRange(quantity, text, -44.0, 12.0, name, "-44dB", "+12dB")) return failure(*why);
        return single(index, (quantity.number + 44.0) / 56.0);
    case Kind::time:
        return readTime(index, quantity, text, name, understood);
    case Kind::rate:
        if (!isHz) break;
        if (auto why = outOfRange({hz, ""}, text, 2.0, 100.0, name, "2Hz", "100Hz")) return failure(*why);
        return single(index, std::sqrt((hz - 2.0) / 98.0));
    case Kind::lowPass:
        if (!isHz) break;
        if (auto why = outOfRange({hz, ""}, text, 500.0, 20000.0, name, "500Hz", "20kHz"))
            return failure(*why);
        return single(index, std::log(hz / 500.0) / std::log(40.0));
    case Kind::highPass:
        if (!isHz) break;
        if (auto why = outOfRange({hz, ""}, text, 20.0, 6000.0, name, "20Hz", "6kHz")) return failure(*why);
        return single(index, std::log(hz / 20.0) / std::log(300.0));
    case Kind::pitch:
        if (unit != "st") break;
        if (auto why = outOfRange(quantity, text, -12.0, 12.0, name, "-12st", "+12st")) return failure(*why);
        return single(index, (quantity.number + 12.0) / 24.0);
    default:
        break;
    }
    understood = false;
    return {};
}

Reading readWord(std::size_t index, Kind kind, const std::string& word) {
    struct Choice {
        const char* word;
        float value;
    };
    static constexpr Choice kToggle[] = {{"off", 0.0f}, {"on", 1.0f}};
    // Inside the engine's three ranges: off up to 0.25, the first mode up to 0.52, the second above.
    static constexpr Choice kTapeComp[] = {{"off", 0.0f}, {"gentle", 0.5f}, {"strong", 1.0f}};
    static constexpr Choice kDrift[] = {{"off", 0.0f}, {"mode 1", 0.5f}, {"mode 2", 1.0f}};
    const auto find = [&](const auto& choices) -> Reading {
        for (const Choice& choice : choices)
            if (word == choice.word) return single(index, choice.value);
        return {};
    };
    switch (kind) {
    case Kind::toggle:
        return find(kToggle);
    case Kind::tapeComp:
        return find(kTapeComp);
    case Kind::drift:
        return find(kDrift);
    default:
        return {};
    }
}

} // namespace

// ------------------------------------------------------------------------------------------ reading

std::optional<std::size_t> ParameterValue::indexOf(std::string_view name) {
    for (std::size_t i = 0; i < kTable.size(); ++i)
        if (name == kTable[i].name) return i;
    return std::nullopt;
}

ParameterValue::Reading ParameterValue::read(std::size_t index, std::string_view text) {
    const Kind kind = kindOf(index);
    const std::string_view name = kTable[index].name;
    const std::string forms = otherForms(index);
    const std::string also = forms.empty() ? std::string() : ", or " + forms;

    const std::optional<Quantity> quantity = quantityOf(text);
    if (quantity && quantity->unit.empty()) {
        const double number = quantity->number;
        if (number >= 0.0 && number <= 1.0) {
            Reading reading = single(index, number);
            if (kind == Kind::div && number == 1.0)
                reading.note = quoted(std::string(name) + "=1") +
                               " is the normalised value 1, which shows as 6 (cycles); for one cycle write 0";
            return reading;
        }
        if (kind == Kind::div && number == std::floor(number) && number >= 2.0 && number <= 6.0)
            return single(index, (number - 1.0) / 5.0);
        if (forms.empty()) return failure("the value must be from 0 to 1");
        return failure(quoted(trimmed(text)) + " is no normalised value (0 to 1); " + std::string(name) +
                       " also takes " + forms);
    }
    if (quantity) {
        bool understood = false;
        Reading reading = readWithUnit(index, kind, *quantity, text, name, understood);
        if (understood) return reading;
    } else if (Reading reading = readWord(index, kind, folded(text)); !reading.writes.empty()) {
        return reading;
    }
    if (forms.empty())
        return failure(quoted(trimmed(text)) + " is not a number (" + std::string(name) +
                       " takes a normalised value, 0 to 1)");
    return failure(quoted(trimmed(text)) + " is no value of " + std::string(name) +
                   ": give a normalised value from 0 to 1" + also);
}

// ----------------------------------------------------------------------------- the forms in words

std::string ParameterValue::otherForms(std::size_t index) {
    switch (kindOf(index)) {
    case Kind::level:
        return "a level in dB, -44dB to +12dB";
    case Kind::time:
        return "a free time in ms (0ms to 2000ms, sync off) or a synced time in 32nds or 24ths of a bar "
               "(1/32 to 32/32, 1/24 to 24/24)";
    case Kind::rate:
        return "a grain rate in Hz, 2Hz to 100Hz";
    case Kind::lowPass:
        return "a cut-off in Hz or kHz, 500Hz to 20kHz";
    case Kind::highPass:
        return "a cut-off in Hz or kHz, 20Hz to 6kHz";
    case Kind::pitch:
        return "semitones, -12st to +12st";
    case Kind::div:
        return "a whole number of cycles from 2 to 6";
    case Kind::toggle:
        return "on or off";
    case Kind::tapeComp:
        return "off, gentle or strong";
    case Kind::drift:
        return "off, mode 1 or mode 2";
    case Kind::plain:
        break;
    }
    return {};
}
