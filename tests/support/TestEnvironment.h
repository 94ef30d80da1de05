#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// The temporary folder that HOME points at for this test binary (created before any test runs,
// removed after the last one).
const std::filesystem::path& temporaryHome();

// A fresh, empty folder below the temporary home.
std::filesystem::path makeTemporaryFolder(const std::string& hint);

// Where the build keeps its outputs (the plug-in bundle, resources); empty when unknown.
std::filesystem::path buildDirectory();

void setUpTemporaryHome();
void removeTemporaryHome();

} // namespace testsupport
