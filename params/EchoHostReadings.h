#pragma once

// What hosts show of a parameter and let the user enter, read back to normalised values:
//   - a plain reading: the number a host shows on its own scale (the unit quantity of a continuous row,
//     the step 1..steps, the mode 0..2, a switch 0 or 1; a time as its normalised value, since its unit
//     depends on the line's switches) and the normalised value of such a number;
//   - typed value texts, the inverse of writeValueText. A number is read in what the text shows (Hz,
//     semitones, milliseconds, steps of a bar, the step, the distance from the centre, or the value
//     itself), optionally followed by the text's unit; a word the text rules show ("amp mod", "bend up", a
//     mode's name) stands for the current value when that already reads so, and means nothing otherwise,
//     since the word does not fix a value. So reading any text writeValueText gives yields a value that
//     shows the same text.
//
// Index: helpers · plain readings · value texts

#include "EchoParameters.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace EchoParameters {

// ------------------------------------------------------------------------------------------- helpers

namespace textreading {

inline const char* skipSpaces(const char* text) {
    while (*text != '\0' && std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    return text;
}

// True when text, less its surrounding blanks, is word (case-insensitive).
inline bool isWord(const char* text, const char* word) {
    text = skipSpaces(text);
    const std::size_t n = std::strlen(word);
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(word[i])))
            return false;
    return *skipSpaces(text + n) == '\0';
}

// A leading number; the rest (after blanks) in rest. False when the text starts with none.
inline bool leadingNumber(const char* text, double& number, const char*& rest) {
    char* end = nullptr;
    number = std::strtod(text, &end);
    if (end == text || !std::isfinite(number)) return false;
    rest = skipSpaces(end);
    return true;
}

} // namespace textreading

// --------------------------------------------------------------------------------------- plain readings

// The inverse of a continuous row's conversion to plain units.
inline float normalisedFromPlain(const Conversion& c, double plain) {
    switch (c.shape) {
    case Shape::Linear:
        return static_cast<float>((plain - c.b) / c.a);
    case Shape::Squared: {
        const double squared = (plain - c.b) / c.a;
        return squared > 0.0 ? static_cast<float>(std::sqrt(squared)) : 0.0f;
    }
    case Shape::Exponential:
        return plain > 0.0 ? static_cast<float>(std::log(plain / c.a) / std::log(static_cast<double>(c.b)))
                           : 0.0f;
    case Shape::Identity:
        break;
    }
    return static_cast<float>(plain);
}

// [any-thread]
inline double plainReading(int index, float v) {
    if (index < 0 || index >= kCount) return v;
    const Row& r = row(index);
    switch (r.kind) {
    case Kind::Switch:
        return isOn(v) ? 1.0 : 0.0;
    case Kind::Steps:
        return stepOf(index, v);
    case Kind::Modes:
        return modeOf(index, v);
    case Kind::Continuous:
        break;
    }
    return r.text == Text::Time ? v : plainValue(index, v);
}

// [any-thread] Limited to 0..1; a number that is none gives 0.
inline float normalisedFromPlainReading(int index, double plain) {
    if (!std::isfinite(plain) || index < 0 || index >= kCount) return 0.0f;
    const Row& r = row(index);
    float v = 0.0f;
    switch (r.kind) {
    case Kind::Switch:
        v = plain >= 0.5 ? 1.0f : 0.0f;
        break;
    case Kind::Steps:
        v = static_cast<float>((std::round(plain) - 1.0) / static_cast<double>(r.steps - 1));
        break;
    case Kind::Modes:
        v = r.modes->modes[static_cast<std::size_t>(std::clamp(std::round(plain), 0.0, 2.0))].value;
        break;
    case Kind::Continuous:
        v = r.text == Text::Time ? static_cast<float>(plain) : normalisedFromPlain(r.plain, plain);
        break;
    }
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

// ----------------------------------------------------------------------------------------- value texts

// [any-thread] Writes the value text stands for into value and returns true; false (value untouched) when
// the text means nothing for the parameter. valueOf(i) gives the current values (a time's text depends on
// its line's switches, a word on the value it names).
template <class ValueOf>
bool readValueText(int index, const char* text, ValueOf&& valueOf, float& value) {
    using namespace textreading;
    if (text == nullptr || index < 0 || index >= kCount) return false;
    const Row& r = row(index);
    const float current = valueOf(index);
    double number = 0.0;
    const char* rest = nullptr;
    const bool hasNumber = leadingNumber(text, number, rest);
    // Only the text's own unit may follow the number.
    const bool plainNumber = hasNumber && (*rest == '\0' || (r.label != nullptr && isWord(rest, r.label)));
    float result = 0.0f;

    switch (r.text) {
    case Text::Value:
        if (r.kind == Kind::Modes) {
            for (int m = 0; m < 3; ++m)
                if (isWord(text, r.modes->modes[static_cast<std::size_t>(m)].label)) {
                    value = modeOf(index, current) == m ? current
                                                        : r.modes->modes[static_cast<std::size_t>(m)].value;
                    return true;
                }
        }
        if (!plainNumber) return false;
        result = static_cast<float>(number);
        break;
    case Text::PlainTenths:
    case Text::Semitones:
        if (!plainNumber) return false;
        result = normalisedFromPlain(r.plain, number);
        break;
    case Text::Step:
        if (!plainNumber) return false;
        result = static_cast<float>((std::round(number) - 1.0) / static_cast<double>(r.steps - 1));
        break;
    case Text::Depth:
        if (isWord(text, "amp mod")) {
            if (isDepthZero(current)) return false;
            result = current;
        } else if (plainNumber) {
            result = static_cast<float>(number);
        } else {
            return false;
        }
        break;
    case Text::PanDistance:
        // The text shows the distance only; the line stays on the side it is.
        if (!plainNumber) return false;
        result = static_cast<float>(current >= 0.5f ? 0.5 + number / 2.0 : 0.5 - number / 2.0);
        break;
    case Text::Bend: {
        const bool up = isWord(text, "bend up");
        if (up || isWord(text, "bend down")) {
            if (isBendCentred(current)) return false;
            // The depth depends on the distance from the centre only: the other side is the mirror image.
            result = (current > kBendUpAbove) == up ? current : 1.0f - current;
        } else if (plainNumber) {
            // "0" is the centre; any other number the value itself.
            result = number == 0.0 ? 0.5f : static_cast<float>(number);
        } else {
            return false;
        }
        break;
    }
    case Text::Time: {
        if (!hasNumber) return false;
        const LineIndexes& line = kLines[index == kLines[0].time ? 0 : 1];
        if (!isOn(valueOf(line.sync))) {
            if (*rest != '\0' && !isWord(rest, "ms")) return false;
            result = static_cast<float>(number / (kLongestFreeTimeSeconds * 1000.0));
            break;
        }
        int steps = stepsPerBar(isOn(valueOf(line.triplets)));
        if (*rest == '/') {
            const char* after = nullptr;
            double denominator = 0.0;
            if (!leadingNumber(rest + 1, denominator, after) || *after != '\0') return false;
            if (denominator != stepsPerBar(false) && denominator != stepsPerBar(true)) return false;
            steps = static_cast<int>(denominator);
        } else if (*rest != '\0') {
            return false;
        }
        const double n = std::clamp(std::round(number), 1.0, static_cast<double>(steps));
        // The middle of the values that show n steps.
        result = static_cast<float>(1.0 - (steps - n) / static_cast<double>(steps - 1));
        break;
    }
    }
    if (!std::isfinite(result)) return false;
    value = std::clamp(result, 0.0f, 1.0f);
    return true;
}

} // namespace EchoParameters
