#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The VALUE of "--set NAME=VALUE" read the way the parameter shows it, turned into the normalised
// values a host would send. What each parameter takes follows from the parameter table (its kind,
// unit label, conversion, steps, modes and time rules):
//
//   a plain number from 0 to 1      the normalised value itself, for every parameter
//   input                           a level in dB: "-6dB", "+3 dB" (-44 to +12)
//   time 1, time 2                  "250ms", "0.25s" (free time: sync off), "4/32" (synced: sync on,
//                                   triplets off), "3/24" (synced: sync on, triplets on)
//   rate, LP, HP                    "Hz" or "kHz": "2500Hz", "2.5kHz"
//   pitch                           semitones: "+7st", "-12 st"
//   div                             the value text, a whole number of cycles from 2 to 6 (1 is the
//                                   normalised value 1, i.e. 6 cycles; write 0 for one cycle)
//   switches                        "on", "off"
//   tape comp                       "off", "gentle", "strong"
//   ana drift                       "off", "mode 1", "mode 2"
//
// Units and words in any letter case, with or without a blank before the unit. A time given in a unit
// also sets the switches the unit implies, before the time (a time sent while sync is on would be put
// on the sync grid): those writes come first, in the order a host would send them.
namespace ParameterValue {

struct Write {
    std::size_t index;
    float value; // normalised
};

struct Reading {
    // In sending order; empty when the text is no value of the parameter (error says why).
    std::vector<Write> writes;
    std::string error;
    // For a value that reads differently from what it may have meant ("div 1=1"); usually empty.
    std::string note;
};

// The parameter of that name (exact, as hosts and preset files spell it).
std::optional<std::size_t> indexOf(std::string_view name);

// text is the VALUE as typed; index a valid parameter index.
Reading read(std::size_t index, std::string_view text);

// What the parameter takes besides a plain 0..1 value, for messages and help ("a level in dB, ...");
// empty when it takes nothing else.
std::string otherForms(std::size_t index);

} // namespace ParameterValue
