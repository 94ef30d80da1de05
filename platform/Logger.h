#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Platform {

// Append-only list of one-line messages that the user can read later; problems that must not interrupt
// work land here. No locking: [ui-thread] and [main-thread] (host state calls) append, the viewer reads
// on the UI thread; never used on the audio thread (appending allocates).
class Logger {
public:
    void addMessage(std::string message) { messages.push_back(std::move(message)); }

    const std::vector<std::string>& getMessages() const { return messages; }
    std::size_t getCount() const { return messages.size(); }

    // Appends every message and a line break to the file (created when missing); false when the file
    // cannot be opened or a write fails. The messages stay, so another file can be tried.
    bool saveFile(const std::string& path) const;

private:
    std::vector<std::string> messages;
};

// "<key>-Messages-YYYY-MM-DD-HH-MM-SS.txt" in local time, no folder.
std::string buildMessagesFileName();

} // namespace Platform
