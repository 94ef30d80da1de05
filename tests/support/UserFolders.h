#pragma once

#include <cstdlib>
#include <filesystem>
#include <utility>

namespace testsupport {

// Points HOME and the XDG folders into home (created as needed), so nothing of the real user's files is
// read or written. Shared by the test programs and the fuzz targets.
inline void pointUserFoldersInto(const std::filesystem::path& home) {
    const std::pair<const char*, const char*> variables[] = {{"HOME", ""},
                                                             {"XDG_DATA_HOME", ".local/share"},
                                                             {"XDG_CONFIG_HOME", ".config"},
                                                             {"XDG_CACHE_HOME", ".cache"},
                                                             {"XDG_STATE_HOME", ".local/state"}};
    for (const auto& [name, relative] : variables) {
        const std::filesystem::path folder = home / relative;
        std::filesystem::create_directories(folder);
        setenv(name, folder.c_str(), 1);
    }
}

} // namespace testsupport
