#pragma once

#include "Logger.h"
#include "ParameterIdMap.h"
#include "Parameters.h"
#include "PresetYamlParser.h"
#include "Program.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Builds programs (from parameter defaults, preset files, host chunks and old bank records) and writes
// the preset document. Programs pass through one slot: startNewProgram fills it, getProgram hands the
// program over, abandonProgram deletes it. [ui-thread] and [main-thread] (host state calls), one call at
// a time; never on the audio thread.
//
// The document written (two-space block mappings, values with at most 6 significant digits):
//     ---
//     Preset:
//       product: Calvane
//       version: 1.0.0
//       format: 1
//       name: <program name>
//     Params:
//       <full name of parameter 0>: <value>
//       ... one line per parameter, in index order
class ProgramFactory {
public:
    static constexpr int kFormatNumber = 1;
    static constexpr int kSignificantDigits = 6;

    // The texts are kept as pointers and must outlive the factory.
    ProgramFactory(const Parameters& parameters, const char* productName, const char* version,
                   Platform::Logger& logger);
    ~ProgramFactory();
    ProgramFactory(const ProgramFactory&) = delete;
    ProgramFactory& operator=(const ProgramFactory&) = delete;

    // Programs made from now on are factory (read-only) presets, or user programs.
    void createFactoryPresets() { makingFactoryPresets = true; }
    void createUserPrograms() { makingFactoryPresets = false; }
    bool isCreatingFactoryPresets() const { return makingFactoryPresets; }

    // Replaces the slot's program (deleting one not taken) with one holding every parameter's default.
    void startNewProgram();
    // Hands over the slot's program; null when the slot is empty.
    std::unique_ptr<Program> getProgram() { return std::move(programUnderConstruction); }
    void abandonProgram() { programUnderConstruction.reset(); }
    void setName(const std::string& name);
    void setName(const char* name);
    // Sets both value sets of the slot's program; false when no parameter has that full name (exact,
    // case-sensitive) or the slot is empty.
    bool setParameterValue(const std::string& fullName, float value);
    std::optional<std::size_t> findParameterIndex(std::string_view fullName) const;

    // Null on failure; the reasons are in the log (a missing or empty file fails silently).
    std::unique_ptr<Program> loadYamlPreset(const std::string& path);
    // The program is read-only (a factory program) whatever the current mode.
    std::unique_ptr<Program> loadYamlChunk(const std::string& text);
    // Fills the slot's program (started by the caller) from one old bank record: a zero-terminated name
    // in 24 bytes, then one little-endian float per map entry. Returns the bytes the record takes,
    // 24 + 4 × map entries. Values that are not finite take the default; others are clamped to 0..1.
    std::size_t loadOldStyleProgramChunk(const unsigned char* data, std::size_t length,
                                         const ParameterIdMap& map);

    // The preset document of the program's selected value set; "No program to save" in the log and an
    // empty text for null. The flag (host chunk or file) does not change the document.
    std::string getYamlForProgram(const Program* program, bool forHostChunk) const;
    // Written through a temporary file in the same folder and renamed over the path, so a failed save
    // keeps the previous file. Logs "Failed to create preset file <path> for program <name>" when the
    // file cannot be created.
    bool saveProgramToYamlFile(const Program* program, const std::string& path) const;

    const Parameters& getParameters() const { return parameters; }
    Platform::Logger& getLogger() const { return logger; }
    YamlErrorLogger& getErrorLogger() { return parser.getErrorLogger(); }

private:
    const Parameters& parameters;
    const char* productName;
    const char* version;
    std::map<std::string, std::size_t, std::less<>> parameterIndexByName;
    bool makingFactoryPresets = false;
    std::unique_ptr<Program> programUnderConstruction;
    Platform::Logger& logger;
    PresetYamlParser parser;
};
