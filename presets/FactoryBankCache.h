#pragma once

#include "Platform.h"
#include "Program.h"
#include "ProgramFactory.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The factory preset files, read once per process. Every instance walks the factory folder as before,
// but a file whose size and modification time are those of its last reading is not parsed again: its
// program is built anew from an immutable record of what that reading gave (name, values, and the
// messages it wrote to the log, which each later instance's log receives as well). A file changed on
// disk is read again and its record replaced. Each instance still builds and owns its own programs;
// the records are never changed once made, so instances share nothing they can change.
//
// Threads: [main-thread] of any host; two hosts' threads may create instances at once, so every lookup
// holds the cache's mutex (never taken on the audio thread: presets are loaded at start-up).
class FactoryBankCache {
public:
    // What one reading of a factory preset file gave.
    struct Record {
        Platform::FileStamp stamp;
        bool loaded = false;       // false: the file did not yield a program
        std::string name;          // the rest only when loaded
        std::vector<float> values; // one normalised value per parameter
        std::vector<std::string> messages;
    };

    // The cache of this process.
    static FactoryBankCache& process();

    // [main-thread] The program of the factory preset file at path, in the factory folder folder, as
    // factory.loadYamlPreset(path) would make it (null when the file does not load); the messages of
    // its reading are in the factory's log either way.
    std::unique_ptr<Program> loadProgram(const std::string& folder, const std::string& path,
                                         ProgramFactory& factory);

    // Records held for a folder, whatever parameters read it (for tests and benchmarks).
    std::size_t recordCount(const std::string& folder) const;

private:
    static std::shared_ptr<const Record> read(const std::string& path, const Platform::FileStamp& stamp,
                                              ProgramFactory& factory);
    static std::unique_ptr<Program> build(const Record& record, const std::string& path,
                                          ProgramFactory& factory);

    mutable std::mutex mutex;
    // Factory folder and the parameter names it was read with -> file path -> its last reading.
    std::map<std::string, std::map<std::string, std::shared_ptr<const Record>>> banks;
};
