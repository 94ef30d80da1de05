// The repository's README as a newcomer reads it: its folder table names the folders the repository
// has, no more and no fewer, and it points to the manual.

#include <gtest/gtest.h>

#include <filesystem>
#include <fnmatch.h>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = CALVANE_SOURCE_DIR;

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every `folder/` in the first column of the table under "## Layout".
std::set<std::string> tableFolders(const std::string& readme) {
    std::set<std::string> folders;
    const auto section = readme.find("\n## Layout\n");
    if (section == std::string::npos) return folders;
    std::istringstream lines(readme.substr(section + 1));
    std::string line;
    std::getline(lines, line); // the heading
    while (std::getline(lines, line) && line.rfind("## ", 0) != 0) {
        if (line.rfind("| `", 0) != 0) continue;
        const std::string cell = line.substr(1, line.find('|', 1) - 1);
        for (auto at = cell.find('`'); at != std::string::npos; at = cell.find('`', at + 1)) {
            const auto end = cell.find('`', at + 1);
            if (end == std::string::npos) break;
            const std::string name = cell.substr(at + 1, end - at - 1);
            if (!name.empty() && name.back() == '/') folders.insert(name.substr(0, name.size() - 1));
            at = end;
        }
    }
    return folders;
}

// Top-level folders the repository holds: not hidden and not build output (the "/name/" patterns of
// .gitignore).
std::set<std::string> repositoryFolders() {
    std::vector<std::string> ignored;
    std::istringstream patterns(fileText(kSource / ".gitignore"));
    for (std::string line; std::getline(patterns, line);)
        if (line.size() > 2 && line.front() == '/' && line.back() == '/')
            ignored.push_back(line.substr(1, line.size() - 2));
    std::set<std::string> folders;
    for (const auto& entry : fs::directory_iterator(kSource)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory() || name.front() == '.') continue;
        bool isOutput = false;
        for (const std::string& pattern : ignored)
            isOutput = isOutput || fnmatch(pattern.c_str(), name.c_str(), 0) == 0;
        if (!isOutput) folders.insert(name);
    }
    return folders;
}

TEST(Readme, FolderTableMatchesTheRepository) {
    const std::set<std::string> listed = tableFolders(fileText(kSource / "README.md"));
    ASSERT_FALSE(listed.empty()) << "no folder table under ## Layout";
    for (const std::string& folder : listed)
        EXPECT_TRUE(fs::is_directory(kSource / folder))
            << "the README lists " << folder << "/, which does not exist";
    for (const std::string& folder : repositoryFolders()) {
        bool covered = false;
        for (const std::string& entry : listed)
            covered = covered || entry == folder || entry.rfind(folder + "/", 0) == 0;
        EXPECT_TRUE(covered) << "the README's folder table leaves out " << folder << "/";
    }
}

TEST(Readme, PointsToTheManual) {
    const std::string readme = fileText(kSource / "README.md");
    const std::string manual = "resources/Docs+PNGs/Calvane.html";
    EXPECT_NE(readme.find(manual), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(kSource / manual));
}

} // namespace
