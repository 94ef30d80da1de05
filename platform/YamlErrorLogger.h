#pragma once

#include "Logger.h"

#include <string>

// Writes reading problems to the message log with the context of the current read. Each message is
// followed by the non-empty context lines, each its own log entry:
//     "    key: " key being interpreted
//     "    preset/theme: " name from the document header
//     "    file: " file being read
class YamlErrorLogger {
public:
    explicit YamlErrorLogger(Platform::Logger& logger) : logger(logger) {}

    // At the start of every read.
    void clear();
    void setFilePath(const std::string& path) { filePath = path; }
    void setName(const std::string& text) { name = text; }
    // Stays set until the next read, so a failure after the last entry still names it.
    void setKey(const std::string& text) { key = text; }

    void log(const std::string& message);

    Platform::Logger& getLogger() { return logger; }

private:
    Platform::Logger& logger;
    std::string filePath;
    std::string name;
    std::string key;
};
