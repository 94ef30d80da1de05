#pragma once

// The VST 3 binary interface on Linux x86_64, part 1: basic types, result codes and interface ids,
// written from the interface's published facts (no vendor file is used). Every interface is a C++ class
// of pure virtual methods with no virtual destructor, so its vtable holds exactly the slots the host and
// the plug-in agree on; the ordinary SysV calling convention applies (no COM compatibility on Linux).
//
// Index: basic types · result codes · interface ids

#include <array>
#include <cstdint>
#include <cstring>

namespace vst3 {

// ------------------------------------------------------------------------------------------ basic types

using int8 = char;
using char8 = char;
using uint8 = std::uint8_t;
using TBool = std::uint8_t; // 0 false, anything else true
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;
using TSize = std::int64_t;
using TSamples = std::int64_t;
using tresult = std::int32_t;
using char16 = char16_t; // one UTF-16 code unit
using TChar = char16;
using String128 = TChar[128];
using FIDString = const char8*;
using CString = const char8*;
// Interface and class ids arrive as raw 16-byte blocks, never as text.
using TUID = char[16];

using ParamID = uint32;
using ParamValue = double;
using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using UnitID = int32;
using ProgramListID = int32;
using KnobMode = int32;
using CtrlNumber = int16;
using SpeakerArrangement = uint64;
using Speaker = uint64;
using Sample32 = float;
using Sample64 = double;
using SampleRate = double;
using TQuarterNotes = double;
using TimerInterval = uint64;
using FileDescriptor = int;

// ----------------------------------------------------------------------------------------- result codes

// Success is 0: compare with kResultOk, never test for truth.
inline constexpr tresult kNoInterface = -1;
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultTrue = kResultOk;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = 2;
inline constexpr tresult kNotImplemented = 3;
inline constexpr tresult kInternalError = 4;
inline constexpr tresult kNotInitialized = 5;
inline constexpr tresult kOutOfMemory = 6;

// ---------------------------------------------------------------------------------------- interface ids

// An id written as four 32-bit words; on Linux its bytes are each word most significant byte first, the
// words in order. Two ids are equal when all 16 bytes are.
struct Uid {
    std::array<unsigned char, 16> bytes;

    constexpr bool operator==(const Uid&) const = default;
    // [any-thread] against a raw id as hosts pass it (16 bytes, not terminated).
    bool matches(const char* raw) const { return raw != nullptr && std::memcmp(raw, bytes.data(), 16) == 0; }
    const char* raw() const { return reinterpret_cast<const char*>(bytes.data()); }
};

constexpr Uid makeUid(uint32 l1, uint32 l2, uint32 l3, uint32 l4) {
    Uid uid{};
    const uint32 words[4] = {l1, l2, l3, l4};
    for (int w = 0; w < 4; ++w)
        for (int b = 0; b < 4; ++b)
            uid.bytes[static_cast<std::size_t>(4 * w + b)] =
                static_cast<unsigned char>(words[w] >> (24 - 8 * b));
    return uid;
}

} // namespace vst3
