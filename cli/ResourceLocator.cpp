#include "ResourceLocator.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::vector<std::string> ResourceLocator::candidates(const std::string& programPath) {
    const fs::path programFolder = fs::path(programPath).parent_path();
    if (programFolder.empty()) return {};
    const fs::path prefix = programFolder.parent_path();
    return {(prefix / "Calvane.vst" / "Contents" / "Resources").string(),
            (prefix / "lib" / "vst" / "Calvane.vst" / "Contents" / "Resources").string()};
}

std::optional<std::string> ResourceLocator::find(const std::string& programPath) {
    for (const std::string& folder : candidates(programPath))
        if (hasPresetsFolder(folder)) return folder;
    return std::nullopt;
}

std::string ResourceLocator::runningProgramPath() {
    std::error_code error;
    const fs::path path = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

bool ResourceLocator::hasPresetsFolder(const std::string& folder) {
    std::error_code error;
    return fs::is_directory(fs::path(folder) / "Presets", error);
}
