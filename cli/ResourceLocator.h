#pragma once

#include <optional>
#include <string>
#include <vector>

// Finds the plug-in's resource folder (the one holding Presets/) for a program that does not live in the
// bundle. The rule, relative to the folder holding the program's own file:
//   ../Calvane.vst/Contents/Resources          the build tree (build/cli/ beside build/Calvane.vst/), and an
//                                              installation that puts the bundle in the prefix
//   ../lib/vst/Calvane.vst/Contents/Resources  the bundle in the prefix's VST folder (prefix/bin beside
//                                              prefix/lib/vst)
// The first candidate that has a Presets folder wins.
class ResourceLocator {
public:
    // The candidates for a program file, in the order they are tried; none when the path has no folder.
    static std::vector<std::string> candidates(const std::string& programPath);
    static std::optional<std::string> find(const std::string& programPath);
    // The running program's own file, symbolic links resolved; empty when it cannot be told.
    static std::string runningProgramPath();
    static bool hasPresetsFolder(const std::string& folder);
};
