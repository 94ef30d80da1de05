#pragma once

#include "Logger.h"

#include <locale>
#include <sstream>

namespace Platform {

// Builds one message from pieces; the whole text becomes a single log entry when the line goes out of
// scope. Numbers are formatted in the classic locale whatever locale the host installed.
class LogLine {
public:
    explicit LogLine(Logger& logger) : logger(logger) { stream.imbue(std::locale::classic()); }
    ~LogLine() { logger.addMessage(stream.str()); }
    LogLine(const LogLine&) = delete;
    LogLine& operator=(const LogLine&) = delete;

    template <typename Piece>
    LogLine& operator<<(const Piece& piece) {
        stream << piece;
        return *this;
    }

private:
    Logger& logger;
    std::ostringstream stream;
};

} // namespace Platform
