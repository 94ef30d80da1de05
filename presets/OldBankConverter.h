#pragma once

#include "Logger.h"
#include "ParameterIdMap.h"

#include <cstddef>
#include <functional>
#include <string>

class PresetManager;
class Program;
class ProgramFactory;

// Imports banks and programs of the maker's older product: its own banks ("bnk"), VST banks ("fxb")
// and VST programs ("fxp"). Each old program record is a 24-byte name and one float per old parameter;
// the record and bank sizes come from the old-bank description, and the ParameterIdMap sends old
// parameter positions to current indexes. Every step is reported in the logger given to the call.
// [ui-thread], run to completion inside the toolbar command.
class OldBankConverter {
public:
    struct Description {
        std::size_t programsPerBank = 0;
        std::size_t parameterCount = 0;
        std::size_t bankHeaderBytesPerParameter = 0;
        std::size_t programHeaderBytes = 0;
    };

    // The plug-in core's hook, called with each converted program before it is saved.
    using AdjustConvertedProgram = std::function<void(Program&)>;

    OldBankConverter(PresetManager& presetManager, ProgramFactory& factory, const ParameterIdMap& map,
                     const Description& description, AdjustConvertedProgram adjustConvertedProgram = {});

    // Reads and recognises the file (by its last three characters and its exact size), then converts its
    // records and saves them as user presets. A file that does not match is rejected whole.
    void requestPresetsFileConversion(const char* path, Platform::Logger& logger);
    // Converts consecutive records; save writes each as a user preset file (skipping names that already
    // exist there) and lists it under "«User presets»", otherwise under "«Converted old presets»".
    void convertPresets(const unsigned char* data, std::size_t length, bool saveAsUserPresets,
                        Platform::Logger& logger);

private:
    PresetManager& presetManager;
    ProgramFactory& factory;
    const ParameterIdMap& map;
    Description description;
    AdjustConvertedProgram adjustConvertedProgram;
};
