#pragma once

#include <cstdint>

// The plug-in's identity and counts, filled once by the concrete factory and read by const reference.
// The strings are static literals; the record never owns memory.
struct PluginProperties {
    std::int32_t numPrograms;
    std::int32_t numParams;
    std::int32_t numInputs;
    std::int32_t numOutputs;
    std::int32_t uniqueId;
    const char* pluginName;
    const char* pluginKey;
    const char* version;
    const char* shortCode;
    bool isSynth;
    // Old-bank description; all zero means no old bank is convertible.
    std::uint32_t oldProgramsPerBank;
    std::uint32_t oldParameterCount;
    std::uint64_t bankHeaderBytesPerOldParameter;
    std::uint64_t programHeaderBytes;
};
