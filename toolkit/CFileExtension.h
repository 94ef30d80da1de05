#pragma once

#include <string>

// A named file type for file selectors: "Text file" with the extension "txt" (no dot).
class CFileExtension {
public:
    CFileExtension(std::string typeDescription, std::string fileExtension)
        : description(std::move(typeDescription)), extension(std::move(fileExtension)) {}

    const std::string& getDescription() const { return description; }
    const std::string& getExtension() const { return extension; }
    bool operator==(const CFileExtension&) const = default;

private:
    std::string description;
    std::string extension;
};
