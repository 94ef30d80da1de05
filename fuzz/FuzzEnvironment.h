#pragma once

#include <string>

namespace fuzzing {

// Once per process, before any plug-in code runs: HOME and the XDG folders point into a fresh temporary
// folder (removed at exit), so no input reads or writes the real user's presets, themes or preferences.
// The resource folder is the source tree's, so instances load the factory presets and themes; with
// factoryContent false it is an empty folder, so an instance builds in a fraction of the time and can be
// made afresh for every input.
void setUpFuzzEnvironment(bool factoryContent = true);

// The temporary home made by setUpFuzzEnvironment.
const std::string& fuzzHome();

// Writes the bytes to a file of that name in the temporary home and returns its path.
std::string writeScratchFile(const std::string& name, const void* data, std::size_t size);

} // namespace fuzzing
