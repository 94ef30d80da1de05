#include "EchoParameters.h"

#include "Parameters.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace EchoParameters {

void defineAll(Parameters& parameters) {
    for (int i = 0; i < kCount; ++i) {
        const Row& r = row(i);
        if (r.label != nullptr)
            parameters.define(static_cast<std::size_t>(i), r.name, r.defaultValue, r.label);
        else
            parameters.define(static_cast<std::size_t>(i), r.name, r.defaultValue, false);
    }
}

} // namespace EchoParameters

// ------------------------------------------------------------------------------- reading value texts back

namespace EchoParameters {

namespace {

constexpr std::string_view kBlanks = " \t\r\n";

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The text without a trailing unit (and the blanks before it), when it ends in one.
std::string_view withoutUnit(std::string_view text, std::string_view unit) {
    if (unit.empty() || text.size() < unit.size() || text.substr(text.size() - unit.size()) != unit)
        return text;
    return trimmed(text.substr(0, text.size() - unit.size()));
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// A finite number making up the whole text.
bool readNumber(std::string_view text, double& number) {
    char buffer[64];
    if (text.empty() || text.size() >= sizeof buffer) return false;
    text.copy(buffer, text.size());
    buffer[text.size()] = '\0';
    char* end = nullptr;
    number = std::strtod(buffer, &end);
    return end == buffer + text.size() && std::isfinite(number);
}

float clamped(double v) {
    return static_cast<float>(v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v));
}

// Inverse of the continuous conversions, in double (the forward way is single precision; a value text
// has at most two decimals, far coarser than the difference).
double fromPlain(const Conversion& c, double plain) {
    switch (c.shape) {
    case Shape::Linear:
        return (plain - c.b) / c.a;
    case Shape::Squared:
        return plain <= c.b ? 0.0 : std::sqrt((plain - c.b) / c.a);
    case Shape::Exponential:
        return plain <= 0.0 ? 0.0 : std::log(plain / c.a) / std::log(static_cast<double>(c.b));
    case Shape::Identity:
        break;
    }
    return plain;
}

bool readTime(std::string_view text, TimeForm form, float& v) {
    if (!form.synced) {
        double ms = 0.0;
        if (!readNumber(withoutUnit(text, "ms"), ms)) return false;
        v = clamped(ms / (kLongestFreeTimeSeconds * 1000.0));
        return true;
    }
    const int steps = stepsPerBar(form.triplets);
    const std::string_view denominator = form.triplets ? "/24" : "/32";
    double n = 0.0;
    if (!readNumber(withoutUnit(text, denominator), n)) return false;
    if (n < 1.0) n = 1.0;
    if (n > steps) n = steps;
    // The grid's own points: each of them stays where it is when the engine puts a synced time on it.
    for (int k = 1; k <= static_cast<int>(kTimeGridSteps); ++k) {
        const float t = static_cast<float>(k) / kTimeGridSteps;
        if (syncedSteps(syncedGridTime(t), form.triplets) >= static_cast<int>(n + 0.5)) {
            v = t;
            return true;
        }
    }
    v = 1.0f;
    return true;
}

} // namespace

bool readValueText(int index, std::string_view text, TimeForm form, float& v) {
    if (index < 0 || index >= kCount) return false;
    const Row& r = row(index);
    // The semitone text of a shift too small to show is " 0.0" or " -0.0"; an exact zero writes "0.0".
    const bool leadingBlank = !text.empty() && text.front() == ' ';
    text = trimmed(text);
    if (r.label != nullptr) text = withoutUnit(text, r.label);
    if (text.empty()) return false;

    if (r.kind == Kind::Switch) {
        if (equalIgnoringCase(text, "on")) return v = 1.0f, true;
        if (equalIgnoringCase(text, "off")) return v = 0.0f, true;
    }
    if (r.kind == Kind::Modes)
        for (const Mode& mode : r.modes->modes)
            if (equalIgnoringCase(text, mode.label)) return v = mode.value, true;

    double number = 0.0;
    switch (r.text) {
    case Text::Value:
        if (!readNumber(text, number)) return false;
        v = clamped(number);
        return true;
    case Text::PlainTenths:
        if (!readNumber(text, number)) return false;
        v = clamped(fromPlain(r.plain, number));
        return true;
    case Text::Semitones: {
        if (!readNumber(text, number)) return false;
        if (number == 0.0 && (leadingBlank || text != "0.0")) number = std::signbit(number) ? -0.01 : 0.01;
        v = clamped(fromPlain(r.plain, number));
        return true;
    }
    case Text::Step: {
        if (!readNumber(text, number)) return false;
        const int steps = r.steps;
        double step = std::floor(number + 0.5);
        if (step < 1.0) step = 1.0;
        if (step > steps) step = steps;
        v = static_cast<float>((step - 1.0) / (steps - 1));
        return true;
    }
    case Text::Depth:
        if (equalIgnoringCase(text, "amp mod")) return v = 1.0f, true;
        if (!readNumber(text, number)) return false;
        v = clamped(number);
        return true;
    case Text::PanDistance: {
        if (!readNumber(text, number)) return false;
        // The text is the distance from the centre; a sign says the side (right without one).
        const double distance = std::fabs(number) > 1.0 ? 1.0 : std::fabs(number);
        v = clamped(std::signbit(number) ? 0.5 - 0.5 * distance : 0.5 + 0.5 * distance);
        return true;
    }
    case Text::Bend:
        if (equalIgnoringCase(text, "bend up")) return v = 0.75f, true;
        if (equalIgnoringCase(text, "bend down")) return v = 0.25f, true;
        // "0" is no bend, the centre; other numbers are the 0..1 value.
        if (text == "0") return v = 0.5f, true;
        if (!readNumber(text, number)) return false;
        v = clamped(number);
        return true;
    case Text::Time:
        return readTime(text, form, v);
    }
    return false;
}

} // namespace EchoParameters
