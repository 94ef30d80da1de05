#include "ParameterValue.h"

#include "EchoParameters.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

// Index: what a parameter takes · reading the text · values per form · the forms in words

// Everything here is read from the parameter table: kinds, steps, modes, the conversions to plain units
// (inverted here) and the time rules. The renderer's tests read each value back through the engine's own
// value text.

namespace {

using namespace EchoParameters;

// ------------------------------------------------------------------------- what a parameter takes

enum class Form { plain, quantity, time, steps, toggle, modes };

// The plain unit a continuous row is typed in, folded ("hz", "st", "db"); empty for none. The input's
// plain quantity is its gain in dB, which the table defines without a unit label.
std::string unitOf(int index) {
    if (index == kInput) return "db";
    const char* label = row(index).label;
    if (label == nullptr) return {};
    std::string unit;
    for (const char* c = label; *c != 0; ++c)
        unit += static_cast<char>(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c);
    return unit;
}

Form formOf(int index) {
    const Row& r = row(index);
    switch (r.kind) {
    case Kind::Switch:
        return Form::toggle;
    case Kind::Steps:
        return Form::steps;
    case Kind::Modes:
        return Form::modes;
    case Kind::Continuous:
        break;
    }
    if (r.text == Text::Time) return Form::time;
    return unitOf(index).empty() ? Form::plain : Form::quantity;
}

// The normalised value whose plain quantity is x: the inverse of the row's conversion.
double normalisedFor(const Conversion& c, double x) {
    switch (c.shape) {
    case Shape::Linear:
        return (x - c.b) / c.a;
    case Shape::Squared:
        return std::sqrt(std::max(0.0, (x - c.b) / c.a));
    case Shape::Exponential:
        return std::log(x / c.a) / std::log(static_cast<double>(c.b));
    case Shape::Identity:
        break;
    }
    return x;
}

std::string numberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The unit as written in messages: "dB", "Hz", "st".
std::string shownUnit(int index) {
    return index == kInput ? "dB" : row(index).label;
}

// "-44dB", "+12dB", "500Hz": a limit as the user would type it, signed where the range is.
std::string limitText(int index, float normalised) {
    const double x = plainValue(index, normalised);
    const bool signedRange = plainValue(index, 0.0f) < 0.0f;
    std::string text = signedRange && x > 0.0 ? std::string(1, '+') : std::string();
    text += numberText(x);
    text += shownUnit(index);
    return text;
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

// ------------------------------------------------------------------------------- values per form

using ParameterValue::Reading;
using ParameterValue::Write;

Reading single(std::size_t index, double normalised) {
    return Reading{{{index, static_cast<float>(std::clamp(normalised, 0.0, 1.0))}}, {}, {}};
}

Reading failure(std::string why) {
    return Reading{{}, std::move(why), {}};
}

std::string outOfRange(std::string_view text, std::string_view name, const std::string& low,
                       const std::string& high) {
    return quoted(trimmed(text)) + " is out of range for " + std::string(name) + " (" + low + " to " + high +
           ")";
}

// Rates, cut-offs, semitones and the input gain: the plain quantity in the row's unit (Hz also as kHz).
std::optional<Reading> readQuantity(int index, const Quantity& quantity, std::string_view text) {
    const std::string unit = unitOf(index);
    double x = quantity.number;
    if (unit == "hz" && quantity.unit == "khz")
        x *= 1000.0;
    else if (quantity.unit != unit)
        return std::nullopt;
    const double low = plainValue(index, 0.0f);
    const double high = plainValue(index, 1.0f);
    if (x < low || x > high)
        return failure(outOfRange(text, row(index).name, limitText(index, 0.0f), limitText(index, 1.0f)));
    return single(static_cast<std::size_t>(index), normalisedFor(row(index).plain, x));
}

// time 1 and time 2: the unit decides between a free and a synced time and sets the line's switches to
// match, before the time (a free time sent while sync is still on would be put on the sync grid).
std::optional<Reading> readTime(int index, const Quantity& quantity, std::string_view text) {
    const LineIndexes& line = kLines[index == kLines[0].time ? 0 : 1];
    const auto sync = static_cast<std::size_t>(line.sync);
    const auto triplets = static_cast<std::size_t>(line.triplets);
    const double longestMs = kLongestFreeTimeSeconds * 1000.0;
    if (quantity.unit == "ms" || quantity.unit == "s") {
        const double ms = quantity.unit == "s" ? quantity.number * 1000.0 : quantity.number;
        if (ms < 0.0 || ms > longestMs)
            return failure(outOfRange(text, row(index).name, "0ms", numberText(longestMs) + "ms"));
        return Reading{
            {{sync, 0.0f}, {static_cast<std::size_t>(index), static_cast<float>(ms / longestMs)}}, {}, {}};
    }
    for (const bool inTriplets : {false, true}) {
        const int steps = stepsPerBar(inTriplets);
        if (quantity.unit != std::string(1, '/') + std::to_string(steps)) continue;
        const double n = quantity.number;
        if (n != std::floor(n) || n < 1.0 || n > steps)
            return failure(quoted(trimmed(text)) + " is no synced time of " + row(index).name + " (1/" +
                           std::to_string(steps) + " to " + std::to_string(steps) + "/" +
                           std::to_string(steps) + ")");
        // The middle of step n as the engine reads it, so the sync grid it applies keeps the step.
        const double normalised = (n - 1.0) / static_cast<double>(steps - 1);
        return Reading{{{sync, 1.0f},
                        {triplets, inTriplets ? 1.0f : 0.0f},
                        {static_cast<std::size_t>(index), static_cast<float>(normalised)}},
                       {},
                       {}};
    }
    return std::nullopt;
}

std::optional<Reading> readWord(int index, const std::string& word) {
    const Row& r = row(index);
    if (r.kind == Kind::Switch) {
        if (word == "on") return single(static_cast<std::size_t>(index), 1.0);
        if (word == "off") return single(static_cast<std::size_t>(index), 0.0);
    }
    if (r.kind == Kind::Modes)
        for (const Mode& mode : r.modes->modes)
            if (word == mode.label) return single(static_cast<std::size_t>(index), mode.value);
    return std::nullopt;
}

} // namespace

// ------------------------------------------------------------------------------------------ reading

std::optional<std::size_t> ParameterValue::indexOf(std::string_view name) {
    for (std::size_t i = 0; i < kTable.size(); ++i)
        if (name == kTable[i].name) return i;
    return std::nullopt;
}

ParameterValue::Reading ParameterValue::read(std::size_t index, std::string_view text) {
    const int i = static_cast<int>(index);
    const Form form = formOf(i);
    const std::string name = row(i).name;
    const std::string forms = otherForms(index);

    const std::optional<Quantity> quantity = quantityOf(text);
    if (quantity && quantity->unit.empty()) {
        const double number = quantity->number;
        if (number >= 0.0 && number <= 1.0) {
            Reading reading = single(index, number);
            if (form == Form::steps && number == 1.0)
                reading.note = quoted(name + "=1") + " is the normalised value 1, which shows as " +
                               std::to_string(row(i).steps) + "; for the first step write 0";
            return reading;
        }
        const int steps = row(i).steps;
        if (form == Form::steps && number == std::floor(number) && number >= 2.0 && number <= steps)
            return single(index, (number - 1.0) / static_cast<double>(steps - 1));
        if (forms.empty()) return failure("the value must be from 0 to 1");
        return failure(quoted(trimmed(text)) + " is no normalised value (0 to 1); " + name + " also takes " +
                       forms);
    }
    std::optional<Reading> reading;
    if (quantity && form == Form::quantity)
        reading = readQuantity(i, *quantity, text);
    else if (quantity && form == Form::time)
        reading = readTime(i, *quantity, text);
    else if (!quantity)
        reading = readWord(i, folded(text));
    if (reading) return *reading;
    if (forms.empty())
        return failure(quoted(trimmed(text)) + " is not a number (" + name +
                       " takes a normalised value, 0 to 1)");
    return failure(quoted(trimmed(text)) + " is no value of " + name +
                   ": give a normalised value from 0 to 1, or " + forms);
}

// ----------------------------------------------------------------------------- the forms in words

std::string ParameterValue::otherForms(std::size_t index) {
    const int i = static_cast<int>(index);
    const Row& r = row(i);
    switch (formOf(i)) {
    case Form::quantity:
        return "a value in " + shownUnit(i) + (unitOf(i) == "hz" ? " or kHz" : "") + ", " +
               limitText(i, 0.0f) + " to " + limitText(i, 1.0f);
    case Form::time:
        return "a free time in ms (0ms to " + numberText(kLongestFreeTimeSeconds * 1000.0) +
               "ms, sync off) or a synced time in 32nds or 24ths of a bar (1/32 to 32/32, 1/24 to 24/24)";
    case Form::steps:
        return "a step as it shows, a whole number from 2 to " + std::to_string(r.steps);
    case Form::toggle:
        return "on or off";
    case Form::modes:
        return std::string(r.modes->modes[0].label) + ", " + r.modes->modes[1].label + " or " +
               r.modes->modes[2].label;
    case Form::plain:
        break;
    }
    return {};
}
