#pragma once

#include <string>

// The program the application keeps between runs: the preset document a host stores in its project
// (PluginCore::getChunk), in one file of the user's data folder. Written whole or not at all, as preset
// files are; read with a size limit and never from anything but a regular file.
class SavedState {
public:
    static constexpr const char* kFileName = "Standalone Program.yaml";
    // Appended to a file that could not be read, which is kept for the user rather than overwritten.
    static constexpr const char* kUnreadableSuffix = ".unreadable";

    explicit SavedState(std::string path) : file(std::move(path)) {}
    // The data folder's kFileName ($XDG_DATA_HOME/Quillmark Data/Calvane/); Platform::init must have run.
    static std::string defaultPath();
    const std::string& path() const { return file; }

    struct Reading {
        enum class Kind { absent, document, unreadable };
        Kind kind = Kind::absent;
        std::string text;
        // Why the file is unreadable, in a few words.
        std::string problem;
    };
    Reading read() const;

    // Renames the file to path() + kUnreadableSuffix, or with a number after it when that name is taken;
    // the name used is in aside. False with the reason, the file where it was.
    bool setAside(std::string& aside, std::string& problem) const;
    // Creates the data folder when needed, then writes through a temporary file in the same folder that
    // is renamed over the old one; false with the reason, the old file untouched.
    bool write(const std::string& document, std::string& problem) const;

private:
    std::string file;
};
