#include "FuzzEnvironment.h"

#include "FuzzCheck.h"
#include "Platform.h"
#include "UserFolders.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#ifndef CALVANE_FUZZ_RESOURCES_DIR
#error "CALVANE_FUZZ_RESOURCES_DIR names the source tree's resource folder"
#endif

namespace fuzzing {

namespace {
std::string home;
std::string inputName;

void removeHome() {
    if (home.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
}
} // namespace

const char* currentInputName() {
    return inputName.c_str();
}
void setCurrentInputName(const char* name) {
    inputName = name != nullptr ? name : "";
}

void setUpFuzzEnvironment(bool factoryContent) {
    if (!home.empty()) return;
    std::string pattern = (std::filesystem::temp_directory_path() / "calvane-fuzz-XXXXXX").string();
    FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr, "cannot create a temporary home");
    home = pattern;
    std::atexit(removeHome);
    testsupport::pointUserFoldersInto(home);
    if (factoryContent) {
        Platform::setResourceDirectory(CALVANE_FUZZ_RESOURCES_DIR);
    } else {
        const std::filesystem::path empty = std::filesystem::path(home) / "resources";
        std::filesystem::create_directories(empty);
        Platform::setResourceDirectory(empty.string());
    }
}

const std::string& fuzzHome() {
    return home;
}

std::string writeScratchFile(const std::string& name, const void* data, std::size_t size) {
    const std::string path = (std::filesystem::path(home) / name).string();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    FUZZ_CHECK(file.good(), "cannot write a scratch file");
    return path;
}

} // namespace fuzzing
