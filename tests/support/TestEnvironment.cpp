/*
 * Gives the test process its own home folder and hands out numbered folders below it.
 * setUpTemporaryHome has to run first, because it fills the shared path that makeTemporaryFolder
 * and removeTemporaryHome work on.
 */
#include "TestEnvironment.h"

#include "UserFolders.h"

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {
namespace {
std::filesystem::path home;
std::atomic<int> folderCounter{0};
} // namespace

const std::filesystem::path& temporaryHome() {
    return home;
}

void setUpTemporaryHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "calvane-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary home");
    home = pattern;
    pointUserFoldersInto(home);
}

void removeTemporaryHome() {
    if (home.empty() || std::getenv("CALVANE_KEEP_TEST_HOME") != nullptr) return;
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
}

std::filesystem::path makeTemporaryFolder(const std::string& hint) {
    // The counter keeps two folders with the same hint apart.
    const std::filesystem::path folder = home / "tmp" / (hint + "-" + std::to_string(++folderCounter));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

std::filesystem::path buildDirectory() {
    const char* dir = std::getenv("CALVANE_BUILD_DIR");
    return dir != nullptr ? std::filesystem::path(dir) : std::filesystem::path();
}

} // namespace testsupport
