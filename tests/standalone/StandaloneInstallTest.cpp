// scripts/install.sh as a user runs it, into a fresh home whose name holds a blank and a "$": the program
// lands in ~/.local/bin and runs from there on the resources of the installed bundle, its icon in the
// user's icon theme, and a menu entry that names it by its absolute path, quoted as the desktop entry
// format wants.

#include "ChildProcess.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> desktopEntry(const fs::path& path) {
    std::map<std::string, std::string> keys;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    keys["[group]"] = line;
    while (std::getline(in, line))
        if (const auto equals = line.find('='); equals != std::string::npos)
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    return keys;
}

// The program an Exec value starts: the key's string escapes undone, then the one quoted argument's.
std::string execProgram(const std::string& value) {
    std::string unescaped;
    for (std::size_t i = 0; i < value.size(); ++i)
        unescaped += value[i] == '\\' && i + 1 < value.size() ? value[++i] : value[i];
    if (unescaped.size() < 2 || unescaped.front() != '"' || unescaped.back() != '"') return unescaped;
    std::string program;
    for (std::size_t i = 1; i + 1 < unescaped.size(); ++i)
        program += unescaped[i] == '\\' && i + 2 < unescaped.size() ? unescaped[++i] : unescaped[i];
    return program;
}

// Width and height from a PNG's header.
std::pair<int, int> pngSize(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    if (std::string(reinterpret_cast<char*>(header + 1), 3) != "PNG") return {0, 0};
    const auto word = [&](int at) {
        return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
    };
    return {word(16), word(20)};
}

TEST(StandaloneInstall, PutsTheProgramItsIconAndAMenuEntryInTheUsersFolders) {
    const fs::path home = testsupport::makeTemporaryFolder("install") / "a home $1";
    fs::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("CALVANE_NO_SYSTEM_LINK", "1", 1); // nothing outside the home
    const ChildProcess::Result installed = ChildProcess::run(
        "/bin/bash", {CALVANE_SOURCE_DIR "/scripts/install.sh", testsupport::buildDirectory().string()});
    ASSERT_EQ(installed.exitCode, 0) << installed.err;

    const fs::path program = home / ".local/bin/calvane";
    struct stat status {};
    ASSERT_EQ(stat(program.c_str(), &status), 0);
    EXPECT_NE(status.st_mode & S_IXUSR, 0u);
    // Run from there, it finds the factory presets in the bundle installed beside the plug-ins.
    const ChildProcess::Result listed = ChildProcess::run(program.string(), {"--list-presets"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(listed.err, "");
    EXPECT_NE(listed.out.find("Dub: Dub Delay\n"), std::string::npos) << listed.out;

    std::map<std::string, std::string> entry =
        desktopEntry(home / ".local/share/applications/calvane.desktop");
    EXPECT_EQ(entry["[group]"], "[Desktop Entry]");
    EXPECT_EQ(entry["Type"], "Application");
    EXPECT_EQ(entry["Name"], "Calvane");
    EXPECT_EQ(entry["Categories"], "AudioVideo;Audio;");
    EXPECT_EQ(entry["Terminal"], "false");
    EXPECT_EQ(entry["StartupWMClass"], "Calvane") << "the window's class";
    EXPECT_EQ(execProgram(entry["Exec"]), program.string()) << entry["Exec"];
    EXPECT_EQ(entry["Icon"], "calvane");
    for (const int size : {48, 128, 256}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        EXPECT_EQ(pngSize(home / ".local/share/icons/hicolor" / folder / "apps/calvane.png"),
                  std::make_pair(size, size))
            << folder;
    }
}

} // namespace
