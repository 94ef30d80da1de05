#pragma once

#include <stdexcept>
#include <string>

// A reading problem with its place in the document (1-based). Raised inside a read and caught by
// YamlParser, which turns it into a log message; it never leaves a parse call.
class YamlReadError : public std::runtime_error {
public:
    YamlReadError(int line, int column, const std::string& message)
        : std::runtime_error(message), line(line), column(column) {}

    int getLine() const { return line; }
    int getColumn() const { return column; }

private:
    int line;
    int column;
};
