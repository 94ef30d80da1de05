#pragma once

#include <cstdint>
#include <string>

namespace Platform {

// Receives what forEachFileInDir finds, in walk order: every enterDirectory is matched by one
// leaveDirectory with the token it returned, after the folder's contents were delivered.
class DirTreeCallback {
public:
    virtual ~DirTreeCallback() = default;

    // A regular file whose name ends with the wanted suffix; the path is the full joined path.
    virtual void handleFile(const std::string& path) = 0;
    // The walk is about to descend into the subfolder of that name; the token is opaque to the walk.
    virtual std::uintptr_t enterDirectory(const std::string& folderName) = 0;
    virtual void leaveDirectory(std::uintptr_t token) = 0;
};

} // namespace Platform
